// Tests' view of the main menu's widgets, which are private to it.
#pragma once

#include "ui/menu/ServiceScreen.h"

class ServiceScreenProbe {
 public:
  static PegAnimationWindow* Animation(const ServiceScreen* s) { return s->m_Animation; }
};
