// Buttons: the text button (one or more caption lines split at a separator character, clicked
// signal 4 on Enter or Space), the radio button (one of the radio buttons of a parent is
// selected: signals 10 selected, 11 deselected) and the check box (signals 8 ticked, 9 cleared).
// AF_ENABLED in the style lets a button take the focus and act; BF_SELECTED marks one that is on.
#pragma once

#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"

// What every button shares: the focus and a tab stop while AF_ENABLED is in the style, a redraw
// when the focus comes or goes, and Enter or Space pressing it.
class PegButton : public PegThing {
 public:
  SIGNED Message(const PegMessage& mesg) override;
  void Style(uint16_t style) override;
  using PegThing::Style;
  bool IsSelected() const { return m_style & gui::BF_SELECTED; }

 protected:
  PegButton(const PegRect& rect, uint16_t id, uint16_t style, UCHAR type, uint16_t signals);
  // Enter or Space while enabled.
  virtual void Pressed() = 0;
  void FocusChanged(bool gained) override;
  // Sets or clears BF_SELECTED, redraws and sends the new state's signal.
  void ApplySelected(bool selected, int signalOn, int signalOff);
};

class PegTextButton : public PegButton, public PegTextThing {
 public:
  PegTextButton(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0,
                uint16_t style = gui::AF_ENABLED | gui::TJ_CENTER, PEGCHAR lineSeparator = 0);
  void Draw() override;
  void SetLineSeparator(PEGCHAR separator) { m_separator = separator; }

 protected:
  void Pressed() override;

 private:
  PEGCHAR m_separator;
};

class PegRadioButton : public PegButton, public PegTextThing {
 public:
  PegRadioButton(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0, uint16_t style = gui::AF_ENABLED);
  void Draw() override;
  // Turns the button on (the parent's other radio buttons off) or off, with their signals.
  void SetSelected(bool selected = true);

 protected:
  void Pressed() override;
};

class PegCheckBox : public PegButton, public PegTextThing {
 public:
  PegCheckBox(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0, uint16_t style = gui::AF_ENABLED);
  void Draw() override;
  void SetSelected(bool selected = true);

 protected:
  void Pressed() override;
};

// A button that shows a picture (the picture belongs to the caller); clicked signal 4 on Enter
// or Space while enabled.
class PegBitmapButton : public PegButton {
 public:
  PegBitmapButton(const PegRect& rect, const PegBitmap* bitmap, uint16_t id = 0, uint16_t style = gui::AF_ENABLED);
  void Draw() override;
  void SetBitmap(const PegBitmap* bitmap);
  const PegBitmap* GetBitmap() const { return m_bitmap; }

 protected:
  void Pressed() override;

 private:
  const PegBitmap* m_bitmap;
};
