// The ISO program editor: one part-program file as wrapped lines of a fixed-pitch grid with
// syntax colours, typed into, marked, copied and pasted line by line, searched, and saved in
// one piece (the old file stays whole until the new one is complete). At most two run at once
// (the frame's editor slots). Mode 11 is read-only: the operator chooses the line from which an
// interrupted program restarts, and the editor hands it to the main menu when it closes:
// 0x4025 with the 0-based line, or -1 when it was left without a choice.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "macros/MacroForm.h"
#include "platform/gui/gui.h"
#include "ui/program/SimulationOpener.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"

class PegPrompt;
struct ScreenArgs;
class PegProgressBar;
class PegVScroll;

class IsoEditorScreen : public PegWindow, public SimulationOpener {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
  ProgramChannelMachine& m_Channels;  // and what it reads of the channels' axes
  friend class IsoEditorProbe;  // the tests' way to the save

 public:
  static constexpr uint16_t kMsgMacroChosen = 0x4008;  // the macro selection screen's answer
  static constexpr uint16_t kMsgMacroLine = 0x4009;    // the program macro window is done
  static constexpr uint16_t kMsgTemplate = 0x4026;     // the command list's answer
  static constexpr uint16_t kMsgMemoLines = 0x4030;    // the manual screen has recorded
  static constexpr int32_t kMaxChars = 299;  // characters of a stored line before its line feed
  static constexpr int32_t kTextLineTooLong = 3900;  // a file line does not fit: not opened
  static constexpr int32_t kTextZeroByte = 3901;     // a file line holds a zero byte: not opened

  // Slot 1 or 2 of the frame's editor slots; the open mode is the file manager's.
  IsoEditorScreen(int x, int y, PegThing* parent, const char* path, int32_t slot, int32_t mode, ProgramMachine& machine, ProgramChannelMachine& channels);
  ~IsoEditorScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  static int32_t GetInstanceCount() { return s_InstanceCount; }
  PegThing* GetParentWindow() const { return m_Parent; }
  // Mode 11: the main menu's second pass of a restart (set by the frame before the first show).
  void SetSecondPass(uint8_t flag) { m_SecondPass = flag; }
  uint8_t GetSecondPass() const { return m_SecondPass; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetSlot() const { return m_Slot; }
  int32_t GetMode() const { return m_Mode; }
  void SetGotoLine(int32_t line) override { m_GotoLine = line; }
  // Whether a line calls a machining macro (or, with `cannedFirst`, a canned cycle, found
  // anywhere in the line); keeps the G number found (GetMacroG), -1 when it has no form.
  bool IsMacroCallLine(const char* text, bool cannedFirst);
  using SimulationOpener::IsMacroCallLine;
  int32_t GetMacroG() const { return m_MacroG; }
  // The simulation screen opened on this text (F8) is gone.
  void ForgetSimulationScreen() override;
  PegThing* GetSimulationScreen() const { return m_Simulation; }
  // The syntax check on the graphic channel has been started and has not ended.
  bool IsChecking() const { return m_CheckRequested != 0; }
  // A program macro window opened here has not answered yet: keys but F11 wait for it.
  bool IsMacroPending() const { return m_MacroPending != 0; }

  // The stored text (tests and the screens that read it); a pending new last line is not in it
  // until a key commits it.
  int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
  // Index of the last line, the pending one included.
  int32_t GetLastLine() const { return m_LastLine; }
  bool OnPendingLine() const { return m_OnStoredLine == 0; }
  const char* GetLine(int32_t index) const;
  int32_t GetCursorLine() const { return m_CurLine; }
  int32_t GetCursorColumn() const { return m_Col; }
  int32_t GetCursorRow() const { return m_Row; }
  int32_t GetByteCount() const { return m_ByteCount; }
  bool IsModified() const { return m_Modified != 0; }
  int32_t GetColumns() const { return m_Columns; }
  int32_t GetRows() const { return m_Rows; }
  int32_t GetCellWidth() const { return m_CellWidth; }
  int32_t GetCellHeight() const { return m_CellHeight; }
  // Top-left pixel of the cell of column c, row r of the text area.
  PegPoint CellOrigin(int32_t c, int32_t r) const;

  // Tests: line blocks that may still be taken before the editor runs out of memory (-1: no limit).
  static void FailAllocationsAfter(int32_t n) { s_AllocsLeft = n; }

  // Palette indexes of the syntax colours.
  static constexpr UCHAR kAxisInk = 9;        // red
  static constexpr UCHAR kAddressInk = 199;   // violet
  static constexpr UCHAR kCommentInk = 82;    // green
  static constexpr UCHAR kMarkPaper = 82;     // behind a marked line

  // The colour records of the cells (a marked line's text and cursor have their own).
  static const PegColor CursorColor;
  static const PegColor MarkedCursorColor;
  static const PegColor TextColor;
  static const PegColor MarkedTextColor;
  static const PegColor AxisColor;
  static const PegColor AddressColor;
  static const PegColor CommentColor;

 private:
  // ---- Text store and editing (IsoEditorScreen_Text.cpp) ----
  char* AllocLine(const char* text);
  void CommitLine();
  void CommitPendingNow();
  void LoadCursorLine();
  void OpenPendingLine();
  void SyncLastLine();
  int32_t TextLines() const { return m_LastLine + 1; }
  const char* LineText(int32_t line) const;  // a stored line, or the pending one
  bool ReplaceLine(int32_t index, const char* text);
  bool AppendLine(const char* text);
  bool InsertLine(const char* text, int32_t index);
  void EraseLine(int32_t index);
  void EraseLines(int32_t first, int32_t last);
  static constexpr int32_t kReadWhole = 0;
  static constexpr int32_t kReadRefused = -1;
  int32_t ReadProgram(FILE* f, const std::function<bool(const std::string&, size_t)>& store, int32_t* why) const;
  void ShowRefusedLine(int32_t why, int32_t line);
  bool LoadFile();
  bool SaveFile();
  bool FileExists() const;
  void ShowOutOfMemory();
  char ToStored(char c) const;
  void TypeChar(char c);
  bool AutoBlank(char c);
  void InsertChar(char c);
  void NewLine();
  void DeleteChar();
  void DeleteCharBefore();
  void Backspace();
  void EraseChar(int32_t at, bool back);
  void DeleteLines();
  void MarkBlock();
  void CopyOrPaste();
  void CopyBlock();
  void PasteLines();
  void Search();
  void SearchString();
  void GotoLine();
  int32_t Length(int32_t line) const;  // bytes with the line feed
  bool ReplaceCursorLine(const char* text);

  // ---- Display and cursor (IsoEditorScreen_Display.cpp) ----
  int32_t RowsOf(int32_t line) const;
  int32_t Pos() const { return m_RowInLine * m_Columns + m_Col; }
  void SetPos(int32_t pos);
  void ClampColumn();
  void MoveCursorKey(int key);
  void ComputeBottomLine();
  void PageUp();
  void PageDown();
  void GoHome();
  void GoEnd();
  void NextWord();
  void PreviousWord();
  void KeepCursorVisible();
  void PlaceOnBottomRow() { PlaceAtRow(m_Rows - 1); }
  void PlaceAtRow(int32_t row);
  int32_t RowOfLine(int32_t line) const;
  void ComputeRow();
  void Redraw();
  void DrawTextArea();
  void ClearTextArea();
  int32_t DrawLine(int32_t line, int32_t row);
  void DrawChar(int32_t column, int32_t row, char c, const PegColor& color);
  void DrawUp();
  void DrawDown();
  void UpdateScrollBar();
  void DrawCursorCell(bool inverse);
  PegColor SelectColor(int32_t index, const char* text, int32_t line) const;
  void CommentBounds(const char* text);
  void StartBlink();
  void StopBlink();
  void ShowStatus();
  void SoftKeys();

  // ---- Syntax check (IsoEditorScreen_Check.cpp) ----
  void StartCheck();
  void OnCheckProgress(int32_t code, int32_t value);
  std::wstring ErrorLineText();
  void ShowProgressBar();
  void HideProgressBar();
  void EndCheckWithoutMove();

  // ---- Insertions from other windows (IsoEditorScreen_Insert.cpp) ----
  bool AtEmptyLineStart() const;
  MacroForm* Form();
  void ShiftMarksFrom(int32_t index, int32_t by);
  ScreenArgs MacroArgs(MacroScreenArgs& macro);
  void OpenMacroWindow();
  void OpenMacroForKey(int key);
  void EditLineMacro();
  void OnMacroChosen(int32_t answer);
  void OnMacroLine();
  void ChooseTemplate();
  void OnTemplate(int32_t answer);
  void OpenMemo();
  void OnMemoLines();
  void ImportProgram();

  // ---- Screen (IsoEditorScreen.cpp) ----
  void OnShow();
  void OnKey(int key, int32_t modifiers);
  bool MoveKey(int key);
  void OnLineChoiceKey(int key);
  void ChooseRestartLine();
  void SaveAndExit();
  void EscapeKey();
  void AskName();
  void OnNameAnswer(int32_t answer);
  void OnOverwriteAnswer(int32_t answer);
  void SaveNow();
  void Close();
  void DeriveNamePart();
  void OpenSimulation();

  static std::atomic<int32_t> s_InstanceCount;
  static int32_t s_AllocsLeft;
  PegThing* m_Parent;
  std::string m_Path;
  std::string m_LastSavedPath;
  std::string m_UntitledPath;
  char m_NamePart[256] = {};
  int32_t m_Slot;
  int32_t m_Mode;
  uint16_t m_TimerId = 0;
  uint8_t m_SecondPass = 0;
  uint8_t m_CloseAfter = 0;
  uint8_t m_EscExit = 0;     // the pending save question came from Esc: its cancel closes
  uint8_t m_ConfirmOpen = 0;
  uint8_t m_Modified = 0;
  uint8_t m_Closing = 0;
  uint8_t m_BlinkPhase = 1;
  uint8_t m_Marking = 0;
  bool m_Shown = false;
  PegThing* m_Simulation = nullptr;
  uint8_t m_OwnSimulation = 0;  // the simulation screen opened here is still open
  uint8_t m_CheckRequested = 0;
  uint8_t m_CheckRunning = 0;  // every key is ignored meanwhile
  uint8_t m_ErrorHere = 0;     // the error lies in this text: the cursor goes to it
  int32_t m_MacroG = -1;
  std::unique_ptr<MacroForm> m_Form;  // the macro whose call is being written
  char m_MacroLine[301] = {};         // the call line exchanged with the program macro window
  char m_TemplateLine[301] = {};      // the command list's template
  uint8_t m_MacroPending = 0;         // the program macro window is open
  uint8_t m_MacroInsert = 0;          // 1: its line goes above the cursor line; 0: replaces it
  uint8_t m_ManualOpen = 0;           // the manual screen opened for "Memo" is open
  PegProgressBar* m_ProgressBar = nullptr;

  std::deque<char*> m_Lines;
  int32_t m_CurLine = 0;
  int32_t m_LastLine = 0;
  // The cursor line as edited: a copy of the stored line, or the pending new last line that
  // is not in the store yet (then m_OnStoredLine is 0 and m_CharCount counts what it holds).
  char m_EditBuf[kMaxChars + 2] = {'\n'};
  int32_t m_EditLen = 1;    // with the line feed
  int32_t m_CharCount = 0;  // before the line feed
  uint8_t m_OnStoredLine = 0;
  uint8_t m_LineDirty = 0;  // a pending line is committed only when set
  int32_t m_ExtraRows = 0;  // rows of the cursor line below its first
  int32_t m_ByteCount = 0;
  int32_t m_BlockStart = -1;
  int32_t m_BlockEnd = -1;
  int32_t m_BlockStartRow = -1;  // screen rows on which the marked lines begin
  int32_t m_BlockEndRow = -1;
  char m_FindText[301] = {};
  int32_t m_GotoLine = 0;

  int32_t m_CellWidth = 13;
  int32_t m_CellHeight = 25;
  int32_t m_Columns = 58;
  int32_t m_Rows = 17;
  int32_t m_RowInLine = 0;
  int32_t m_Col = 0;
  int32_t m_Row = 0;        // screen row of the cursor
  int32_t m_TopLine = 0;    // first line of the view
  int32_t m_TopSkip = 0;    // rows of the first line above the view
  int32_t m_BottomLine = 0; // last line of the view, 0 while the text fits on one page
  char m_EndGlyph = ';';      // drawn in the cell of every line feed
  char m_CursorChar = ';';    // under the cursor, as drawn
  int32_t m_CommentStart = -1;  // "(" and the last ")" after it in the line being drawn
  int32_t m_CommentEnd = -1;
  char m_AxisLetters[8] = {};
  char m_CentreLetters[8] = {};

  PegPrompt* m_BytesField = nullptr;
  PegPrompt* m_LineField = nullptr;
  PegPrompt* m_CountField = nullptr;
  PegPrompt* m_PathField = nullptr;
  PegVScroll* m_ScrollBar = nullptr;
};
