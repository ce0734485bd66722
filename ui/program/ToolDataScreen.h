// The tool data editor: one tool of the opener's copy of the tool table at a time, in six
// groups (general data, status bits, tool type, twin tool, usage check, spindle overload), with
// Next/Previous (no wrap), the cutting data calculation, the discharge of the wear offsets, the
// tool copy and reset, and the tool type picture on turning machines. It writes only into the
// opener's copy and its two flag arguments (the touched bytes of the tools shown or copied to,
// and the modified byte when a record differs from the copy at opening); the live table and the
// files are the opener's. Run modally: the confirm key stores and ends with 1002, Esc in a field
// ends with 1003 without storing the tool on screen. GUI thread.
#pragma once

#include <cstdint>
#include <optional>

#include "core/ToolRecord.h"
#include "platform/gui/gui.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"

class EditField;
class CheckBoxItem;
class TabFocusGroup;

class ToolDataScreen : public PegDecoratedWindow {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
  ProgramChannelMachine& m_Channels;  // and what it reads of the channels' axes
 public:
  ToolDataScreen(int x, int y, PegThing* mainWindow, ToolRecord* tools, int32_t toolIndex, uint8_t* modified,
                 PegThing* opener, uint8_t* touched, ProgramMachine& machine, ProgramChannelMachine& channels);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  void ShowTool(int32_t index);
  // False, with the first refused field named and given the focus, when a field holds what is
  // no number in its range: nothing of the tool is stored then.
  bool StoreTool(int32_t index);
  void CheckChanges();
  void ComputeSpeedAndFeed();
  void DischargeOffsets();
  void CopyTool();
  void ResetTool(int32_t index);
  void ShowToolTypeInfo();

  int32_t GetToolIndex() const { return m_Current; }
  ToolRecord* GetTools() const { return m_Tools; }
 private:
  friend class ToolScreensProbe;  // the tests' view of the widgets
  // The field with that control id (null when the machine kind removed it).
  EditField* Field(uint16_t id) const;
  enum class Kind : uint8_t { Text, Int, Real, Real2, Olen1, Olen2 };
  struct Slot {
    uint16_t id;
    Kind kind;
    int32_t ToolRecord::*integer;
    double ToolRecord::*real;
    EditField* field;
  };
  void Build(int x, int y);
  bool OnKey(int key);
  // Up or Down from a status box: the nearest control above or below in the window.
  void MoveVertically(bool down);
  void StepTool(int step);
  void SetSoftKeys();
  bool Diameter(bool fourth) const;
  bool LengthZShown() const;
  void SetFieldText(EditField* field, const char* text);
  // The field's number; none (refused with the message, the field given the focus) for a text
  // that is no number in its range. An empty field is 0.
  std::optional<double> FieldValue(uint16_t id);
  // The first numeric field whose text is refused, shown as such; null when all are numbers.
  EditField* RefuseFirstBadField();

  Slot m_Slots[29] = {};
  int m_SlotCount = 0;
  CheckBoxItem* m_Status[8] = {};
  TabFocusGroup* m_TypeGroup = nullptr;
  PegPrompt* m_LengthCaption = nullptr;
  PegPrompt* m_LengthZCaption = nullptr;
  PegPrompt* m_Number = nullptr;
  ToolRecord* m_Tools;
  ToolRecord m_Snapshot[TOOL_RECORDS];
  PegThing* m_MainWindow;
  PegThing* m_Opener;
  uint8_t m_TurningMode = 0;
  int32_t m_LastCopyDestination = 0;
  int32_t m_Current = 0;
  PEGCHAR m_LengthText[30] = {};
  PEGCHAR m_NumberText[16] = {};
  uint8_t* m_Modified;
  uint8_t* m_Touched;
};
