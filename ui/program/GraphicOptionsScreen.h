// The graphic options dialog of the simulation screen: which moves the path drawing shows
// (rapid, work, macro moves, programmed or worked profile, tool outline, origins) and which tools
// are drawn in a colour of their own. Run modally; confirm (F9) stores the options and the tool
// colour table (and writes its file), Esc in any control leaves both as they were. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/graphics/GraphicOptions.h"

class CheckBoxItem;
class EditField;
class RadioButtonItem;

class GraphicOptionsScreen : public PegDecoratedWindow {
 public:
  GraphicOptionsScreen(int x, int y, GraphicOptions* options);
  SIGNED Message(const PegMessage& mesg) override;

  static constexpr uint16_t kMsgDrawSamples = 16420;
  // A tool field's text as a tool number: leading blanks, a sign and digits, clamped to 32 bits;
  // anything else 0.
  static int32_t ToolNumberOf(const PEGCHAR* text);

 private:
  void AddChoiceGroups(int x, int y);
  void SelectFromOptions();
  void LoadToolColors();
  bool Store();
  void DrawSamples();

  GraphicOptions* m_Options;
  MainFrame::ToolColorTable m_Colors;
  CheckBoxItem* m_ColorEnabled = nullptr;
  EditField* m_Tools[MainFrame::kToolColors] = {};
  RadioButtonItem* m_OriginNo = nullptr;
  RadioButtonItem* m_OriginYes = nullptr;
  RadioButtonItem* m_NoMacro = nullptr;
  RadioButtonItem* m_AllMovements = nullptr;
  RadioButtonItem* m_FinishedDrawing = nullptr;
  CheckBoxItem* m_DrawTool = nullptr;
  RadioButtonItem* m_Programmed = nullptr;
  RadioButtonItem* m_Worked = nullptr;
  RadioButtonItem* m_OnlyRapid = nullptr;
  RadioButtonItem* m_OnlyWork = nullptr;
  RadioButtonItem* m_RapidWork = nullptr;

  friend class GraphicOptionsProbe;
};
