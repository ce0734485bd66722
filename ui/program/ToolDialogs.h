// Two small modal dialogs about tools. ToolTypeInfoDialog shows the picture of the tool
// orientation codes (Q0-Q8 of the turning tools, Q21-Q38 of the grooving and boring tools); Esc
// and the confirm key close it. ToolColorScreen edits the nine tool numbers of the main frame's
// tool colour table beside the fixed colours the graphic views draw those tools in; the confirm
// key stores them and saves the table's file, Esc in a field leaves both. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/frame/MainFrame.h"

class EditField;

class ToolTypeInfoDialog : public PegDecoratedWindow {
 public:
  static constexpr int kPictureWidth = 670;
  static constexpr int kPictureHeight = 300;

  ToolTypeInfoDialog(int x, int y);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  // The picture's top-left corner on the screen: fixed, where the tool data editor's dialog has it.
  static PegPoint PictureCorner() { return PegPoint{65, 160}; }

 private:
  void DrawPicture();
};

class ToolColorScreen : public PegDecoratedWindow {
 public:
  ToolColorScreen();
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

 private:
  friend class ToolScreensProbe;  // the tests' view of the widgets
  void LoadValues();
  bool StoreValues();
  void DrawSwatches();

  EditField* m_Fields[MainFrame::kToolColors];
  PegPrompt* m_Header;
  MainFrame::ToolColorTable m_Table;
};
