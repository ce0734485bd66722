// A group box: a captioned frame around controls. It passes its children's signals on to its
// own parent, so a window hears the controls of its groups.
#pragma once

#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"

class PegGroup : public PegThing, public PegTextThing {
 public:
  PegGroup(const PegRect& rect, const PEGCHAR* text = nullptr, uint16_t style = gui::AF_ENABLED);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  // Inside the etched frame: a control wider than its group stops at the frame, which stays drawn.
  PegRect ChildArea() const override;
  // Enables or disables the group and its buttons (radio buttons, check boxes, text buttons);
  // redrawn when visible.
  void Enable(bool enable = true);
  // The tab order of a group is the order of its children; kept for callers that rebuild it.
  void SetDefaultTabLinks() {}
};
