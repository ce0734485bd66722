// "Select Macro": the operator picks a machining macro by family (the caller's form is filled
// with it and the screen ends with 1002; Esc ends with 1003), keeps the list of active macros
// (the main frame's, saved in C:\PAR\MANUAL_LIST_ACTIVE.BIN after each change), edits each
// entry's call line in the "MACRO COMPOSED" dialog and composes the list into one program
// (C:\TEMP\PROGRAM_LIST_ACTIVE), which it shows, saves under C:\ISO\TORMACRO or hands to the
// manual cycle (C:\TEMP\MACRO_MANUAL.TXT, then 0x4036 to the owner when the screen goes). Once
// the owner is closed nothing goes into its form: Enter on a macro does nothing then.
// Run modally at (0, 35). GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "macros/MacroForm.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegWindow.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"

class PegPrompt;
class PegTextButton;
class PegVertList;

class MacroSelectionScreen : public PegDecoratedWindow {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
  ProgramChannelMachine& m_Channels;  // and what it reads of the channels' axes
 public:
  static constexpr uint16_t kMsgRestore = 0x4024;
  static constexpr uint16_t kMsgRunProgram = 0x4036;
  static constexpr int32_t kEmptyId = 1100;  // "EMPTY" and "Macro not activated"
  static constexpr uint16_t kMacroListId = 3;
  static constexpr uint16_t kActiveListId = 8;

  MacroSelectionScreen(int x, int y, PegThing* callerParent, PegThing* owner, MacroForm* form, ProgramMachine& machine, ProgramChannelMachine& channels);
  ~MacroSelectionScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  void SetManualMacroFlag(uint8_t* flag) { m_ManualFlag = flag; }

  // Active list (the main frame's).
  void AddToActiveList();
  void RemoveFromActiveList();
  void ClearActiveList();
  void DuplicateInActiveList();
  void RestoreActiveList();

  // Composition.
  static int32_t GetMacroKind(int32_t g);
  static int32_t GetCallDigit(const char* line);
  static bool InsertCallNumber(int32_t n, std::string& line);
  bool ComposeProgram();
  const std::deque<char*>& GetProgramLines() const { return m_ProgramLines; }
  const std::string& GetProgramPath() const { return m_ProgramPath; }

  // For the tests.
  int32_t GetIconMacro() const { return m_IconMacro; }
  const PegBitmap* GetIcon() const { return m_Icon; }
  bool IsChanged() const { return m_Changed; }

 private:
  friend class MacroSelectionScreenProbe;  // the tests' view of the widgets
  PegTextButton* FamilyButton(uint16_t id) const;
  PegVertList* MacroList() const { return m_MacroList; }
  PegVertList* ActiveList() const { return m_ActiveList; }
  void BuildFamilies();
  void FillMacroList(int32_t family);
  PegVertList* NewList(uint16_t id, int top, int bottom);
  void SetSoftKeys();
  void LoadMacroIcon(int32_t g);
  void ShowMacroIcon();
  void OnEnter();
  void EditActiveEntry(int32_t index);
  void EditActiveMacroByKey(int32_t code, bool direct);
  bool OnKey(int32_t key);
  bool OnSignal(const PegMessage& mesg);
  void AfterDialog();

  PegPrompt* NewItem(const PEGCHAR* text, int32_t id);
  void EraseActiveEntry(PegThing* item);
  void RemoveEmptyItem();
  void RebuildActiveList();
  void SaveActiveList();

  bool ProgramCurrent();
  void AddProgramLine(const std::string& text);
  void ClearProgramLines();
  bool WriteProgramLines(const char* path);
  bool WriteProgramListActive();
  void AddReturnMoves();
  void WriteSubProgram(int32_t n, const char* line);
  void CopySubPrograms(const std::string& folder);
  void SaveComposedProgram();
  void ShowGraphics();
  void ExecuteCycle();
  void ComposeFailed(int32_t title, int32_t text);

  int m_X, m_Y;
  // The caller's form, none once the caller is closed (the screen may outlive it).
  MacroForm* Form() const { return m_OwnerAlive.Lost() ? nullptr : m_Form; }

  PegThing* m_CallerParent;
  PegThing* m_Owner;
  PegPresentationManager::Watch m_OwnerAlive;
  MacroForm* m_Form;
  int32_t m_Application = 0;
  double m_MachineType = 0;
  int32_t m_Family = 0;  // id of the family button whose list is shown, 0 none
  bool m_MacroListCurrent = false;
  bool m_ActiveListCurrent = false;
  int32_t m_SelectedMacro = -1;
  int32_t m_SelectedActive = -1;
  PegThing* m_SelectedMacroItem = nullptr;
  PegThing* m_SelectedActiveItem = nullptr;
  int32_t m_IconMacro = -1;
  PegBitmap* m_Icon = nullptr;
  bool m_Changed = false;
  bool m_Executed = false;
  uint8_t* m_ManualFlag = nullptr;
  char m_SaveName[102] = {};
  std::string m_ProgramPath;
  std::deque<char*> m_ProgramLines;
  int32_t m_SubProgramMax = 0;

  PegTextButton* m_Families[4] = {};  // ids 4, 5, 6, 7
  PegVertList* m_MacroList = nullptr;
  PegVertList* m_ActiveList = nullptr;
};
