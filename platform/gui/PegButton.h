// Buttons: the text button (one or more caption lines split at a separator character, clicked
// signal 4 on Enter or Space), the radio button (one of the radio buttons of a parent is
// selected: signals 10 selected, 11 deselected) and the check box (signals 8 ticked, 9 cleared).
// AF_ENABLED in the style lets a button take the focus and act; BF_SELECTED marks one that is on.
#pragma once

#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"

class PegTextButton : public PegThing, public PegTextThing {
 public:
  PegTextButton(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0,
                uint16_t style = gui::AF_ENABLED | gui::TJ_CENTER, PEGCHAR lineSeparator = 0);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void Style(uint16_t style) override;
  using PegThing::Style;
  void SetLineSeparator(PEGCHAR separator) { m_separator = separator; }

 protected:
  void FocusChanged(bool gained) override;

 private:
  PEGCHAR m_separator;
};

class PegRadioButton : public PegThing, public PegTextThing {
 public:
  PegRadioButton(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0, uint16_t style = gui::AF_ENABLED);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void Style(uint16_t style) override;
  using PegThing::Style;
  // Turns the button on (the parent's other radio buttons off) or off, with their signals.
  void SetSelected(bool selected = true);
  bool IsSelected() const { return m_style & gui::BF_SELECTED; }

 protected:
  void FocusChanged(bool gained) override;
};

class PegCheckBox : public PegThing, public PegTextThing {
 public:
  PegCheckBox(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0, uint16_t style = gui::AF_ENABLED);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void Style(uint16_t style) override;
  using PegThing::Style;
  void SetSelected(bool selected = true);
  bool IsSelected() const { return m_style & gui::BF_SELECTED; }

 protected:
  void FocusChanged(bool gained) override;
};

// A button that shows a picture (the picture belongs to the caller); clicked signal 4 on Enter
// or Space while enabled.
class PegBitmapButton : public PegThing {
 public:
  PegBitmapButton(const PegRect& rect, const PegBitmap* bitmap, uint16_t id = 0, uint16_t style = gui::AF_ENABLED);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void Style(uint16_t style) override;
  using PegThing::Style;
  void SetBitmap(const PegBitmap* bitmap);
  const PegBitmap* GetBitmap() const { return m_bitmap; }

 protected:
  void FocusChanged(bool gained) override;

 private:
  const PegBitmap* m_bitmap;
};
