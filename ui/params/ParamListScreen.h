// The parameter list: the raw editor of one parameter file (of one axis for the AXIS file). It
// shows the parameters 0..count-1 as fifteen rows of number, mark, description and value over a
// working copy; confirmed entries change only the copy until "Update|Memory", a copy to another
// axis, an axis change or a save on leaving writes it into the parameter store, applies it
// between two stops of the spindles and (the last two) saves the file. Descriptions come from
// the language texts and, for general 0-199 and user 1500-1699 and 1900-1999, from the PLC's
// description file C:\PLC\SYS-MSC. Opened at (0, 35) by the main menu and the axis test screen,
// one at a time. GUI thread; every question and entry is a modal dialog whose result comes back
// as a message to the screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/gui.h"
#include "ui/params/ParamStore.h"
#include "ui/widgets/ListScreen.h"
#include "ui/params/ParamsMachine.h"

class ParamListRow;

struct NumberField;

class ParamListScreen : public ListScreen {
  ParamsMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr int32_t kRows = 15;
  static constexpr int32_t kMaxCount = 2000;
  static constexpr int32_t kDescriptions = 500;
  static constexpr size_t kDescriptionChars = 50;
  // The message that carries a dialog's result (1002 confirmed) back to the screen.
  static constexpr uint16_t MSG_DIALOG_RESULT = 39;

  // (x, y, parent, parameter count, file code, title text id, first and last description text
  // ids, axis + 1 or 0 for a list without axis).
  ParamListScreen(int x, int y, PegThing* parent, int32_t count, int32_t file, int32_t title, int32_t first,
                  int32_t last, int32_t axisPlus1, ParamsMachine& machine, ParamStore& store = CncParamStore());
  ~ParamListScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  // The opener's flag, cleared when the screen goes.
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  // What the screen holds and shows (tests, openers).
  int32_t GetFile() const { return m_File; }
  int32_t GetAxisArgument() const { return m_Axis; }
  int32_t GetCount() const { return m_Count; }
  int32_t GetTitleId() const { return m_Title; }
  int32_t GetFirstIndex() const { return m_FirstIndex; }
  int32_t GetSelectedRow() const { return m_SelectedRow; }
  int32_t GetSelectedParameter() const { return m_FirstIndex + m_SelectedRow; }
  double GetWorkingValue(int32_t k) const { return k >= 0 && k < m_Count && m_Values ? m_Values[k] : 0.0; }
  bool IsModified() const { return m_Modified; }
  bool IsMarked(int32_t k) const { return k >= 0 && k < kMaxCount && m_Marks[k] == L'*'; }
  int32_t GetMarkedCount() const { return m_MarkedCount; }
  // The oscilloscope screen this list opened is still open.
  bool IsScopeOpen() const { return s_ScopeOwner == this && s_ScopeOpen != 0; }
  ParamListRow* GetRow(int32_t row) const;
  // The axis caption ("Axis 0 (X)"), empty on a list without axis; shown only with an axis.
  const std::wstring& GetAxisCaption() const { return m_AxisCaption; }
  bool IsAxisCaptionShown() const;
  const std::wstring& GetTitleSuffix() const { return m_TitleSuffix; }
  std::wstring GetPositionText() const;
  // The SYS-MSC text of parameter k, empty when the file has none.
  std::wstring GetSysMscText(int32_t k) const;

 private:
  struct SysMscEntry {
    int32_t number = -1;
    std::wstring text;
  };

  bool HasAxis() const { return m_Axis > 0; }
  int32_t StoreIndex() const { return m_Axis - 1; }
  void BuildChildren(int x, int y);
  void ReadValues();
  void LoadSysMscDescriptions();
  const SysMscEntry* FindSysMsc(int32_t k) const;
  std::wstring Description(int32_t k) const;
  void FillTable();
  void SelectRow();
  void UpdatePositionText();
  void SetAxis(int32_t axis);
  void ForwardTitle();

  void HandleKey(int32_t key);
  bool HandleAxisKey(int32_t key);
  void MoveDown();
  void MoveUp();
  void PageDown();
  void PageUp();
  void Leave();
  void OnDialogResult(int32_t result);

  // Runs a dialog modally, shows the screen again and posts the result to it.
  void RunDialog(PegThing* dialog);
  void AskConfirmation(int32_t title, int32_t question);
  void AskEntry(char* text, size_t size, int32_t title, int32_t limit);
  // The selected parameter as the operator reads it: its number and its description, the
  // number once ("General parameter 0", not "0 General parameter 0").
  std::wstring SelectedName();

  void EditSelectedValue();
  bool ApplyEnteredValue();
  // The rule of parameter k's value entry: its range where the machine holds it to one, else any
  // finite number.
  const NumberField& ValueRule(int32_t k) const;
  void UpdateMemory();
  void ApplyBetweenSpindleStops();
  void SaveToFileAndMemory();
  void ToggleLineMark();
  void MarkAllLines();
  void AskCopyAxis();
  void CopyMarkedToAxis();
  void AskSearchNumber();
  void GoToParameter();
  void OpenOscilloscope();
  void ChangeAxis();

  static std::atomic<int32_t> s_InstanceCount;

  ParamStore& m_Store;
  PegThing* m_Parent;
  int32_t m_Count;
  int32_t m_File;
  int32_t m_Title;
  int32_t m_FirstText;
  int32_t m_LastText;
  int32_t m_Axis = 0;
  std::unique_ptr<double[]> m_Values;
  PEGCHAR m_Marks[kMaxCount] = {};
  int32_t m_MarkedCount = 0;
  SysMscEntry m_SysMsc[kDescriptions];
  int32_t m_FirstIndex = 0;
  int32_t m_SelectedRow = 0;

  bool m_Modified = false;
  bool m_PendingEdit = false;
  bool m_PendingUpdate = false;
  bool m_PendingCopy = false;
  bool m_PendingSearch = false;
  bool m_LeaveRequested = false;
  // The oscilloscope's opener flag, cleared by that screen when it goes: class-wide, so that a
  // scope outliving its list writes into storage that still exists.
  static inline uint8_t s_ScopeOpen = 0;
  static inline const ParamListScreen* s_ScopeOwner = nullptr;
  PegThing* m_Scope = nullptr;
  uint8_t* m_OpenFlag = nullptr;

  char m_ValueText[301] = {};
  char m_AxisText[301] = {};
  char m_SearchText[301] = {};
  std::wstring m_TitleSuffix;
  std::wstring m_AxisCaption;
  std::wstring m_Current, m_Total;

  PegPrompt* m_Caption = nullptr;
  PegPrompt* m_Position = nullptr;
  PegPrompt* m_Slash = nullptr;
  PegPrompt* m_CountText = nullptr;
};
