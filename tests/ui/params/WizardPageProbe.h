// Tests' view of the configuration wizard pages' widgets, which are private to them: each
// accessor forwards to the page's own (its controls and fields by id, the box of a control, its
// rows and order fields).
#pragma once

#include <cstdint>

#include "ui/params/WizardAxisZeroPage.h"
#include "ui/params/WizardBitFunctionsPage.h"
#include "ui/params/WizardCanModulesPage.h"
#include "ui/params/WizardCyclePage.h"
#include "ui/params/WizardDigitalBusPage.h"
#include "ui/params/WizardDisplayPage.h"
#include "ui/params/WizardDrivePage.h"
#include "ui/params/WizardFeedbackDataPage.h"
#include "ui/params/WizardGeneralDataPage.h"
#include "ui/params/WizardLubricationPage.h"
#include "ui/params/WizardSpindlePage.h"

class WizardPageProbe {
 public:
  template <class Page>
  static auto Control(const Page* p, int32_t i) { return p->Control(i); }
  template <class Page>
  static auto Field(const Page* p, int32_t i) { return p->Field(i); }
  // The box that control `id` stands in.
  template <class Page>
  static auto BoxOf(const Page* p, int32_t id) { return p->BoxOf(uint16_t(id)); }
  template <class Page>
  static auto GetBox(const Page* p, int32_t i) { return p->GetBox(i); }
  template <class Page>
  static auto Button(const Page* p, int32_t i) { return p->Button(i); }
  template <class Page>
  static auto OrderField(const Page* p, int32_t i) { return p->OrderField(i); }
  template <class Page>
  static auto OrderLabel(const Page* p, int32_t i) { return p->OrderLabel(i); }
  template <class Page>
  static auto RequiredToCycle(const Page* p) { return p->RequiredToCycle(); }
  template <class Page>
  static auto RapidAccelField(const Page* p) { return p->RapidAccelField(); }
  template <class Page>
  static auto SlotField(const Page* p, int32_t i) { return p->SlotField(i); }
  template <class Page>
  static auto AxisField(const Page* p, int32_t i) { return p->AxisField(i); }
  template <class Page>
  static auto RowLabel(const Page* p, int32_t i) { return p->RowLabel(i); }
};
