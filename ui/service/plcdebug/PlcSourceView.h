// The PLC debugger's view of one listing: 18 rows of program text on black with a cursor row on
// the current line, the breakpoint and run marks of each line, comments, axis letters and
// address letters in their colours, and, when switched on, a watch row under each line that
// watches operands. It keeps each listing's position when the shown listing changes and brings
// a halted line into sight. Not a window: it draws inside its parent's rectangle. GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/service/plcdebug/PlcFileListing.h"
#include "ui/service/ServicePlcMachine.h"

class PegThing;

class PlcSourceView {
  ServicePlcMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr int32_t kRows = 18;
  static constexpr int32_t kRowHeight = 25;

  PlcSourceView(int width, int height, int left, int top, PegThing* parent, std::vector<PlcFileListing>* listings, ServicePlcMachine& machine);
  virtual ~PlcSourceView() = default;

  // Clears to black, takes the letters of the shown listing's channel and draws.
  void Redraw();
  // Every 10th call while the watch rows are on: draws again with the values read now.
  void OnTimer();
  // True when the current line moved (the caller redraws).
  bool LineUp();
  bool LineDown();
  bool PageUp();
  bool PageDown();
  // The next or previous listing (wrapping), at the position it was left at.
  void NextFile();
  void PreviousFile();
  void SelectFile(int32_t index);
  void GotoLine(int32_t line);
  void ToggleWatchRows();
  // Shows line `line` of listing `file`: the next line by scrolling one line, any other on row
  // line mod 18. A listing that does not exist is ignored.
  void ShowExecution(int32_t file, int32_t line);
  void ResetFollow();
  // The listing of the program, -1 when none.
  int32_t FindListing(int32_t slot, int32_t channel) const;

  int32_t GetCurrentFile() const { return m_CurrentFile; }
  int32_t GetCurrentLine() const { return m_CurrentLine; }
  int32_t GetCursorRow() const { return m_CursorRow; }
  bool IsShowingWatchRows() const { return m_ShowWatchRows; }
  // Characters a row holds: 717 pixels of cells as wide as "C".
  int32_t RowLimit() const;
  // Colour of character i of a row text of n characters (the comment is found from the text).
  uint8_t CharColour(const char* text, int32_t n, int32_t i) const;
  static bool IsAddressLetter(char c);
  // A row text as the row shows it: a text longer than `limit` ends in "..." at the limit.
  static std::string RowText(const char* text, int32_t limit);

 private:
  PlcFileListing* Shown() const;
  int32_t ListingCount() const { return m_Listings ? static_cast<int32_t>(m_Listings->size()) : 0; }
  // Display rows of a line of the shown listing: 2 for a line that watches while watch rows are on.
  int32_t RowsOf(int32_t line) const;
  void LoadAxisLetters();
  void ClearArea();
  void Draw();
  // The first line drawn and whether only its watch row shows.
  int32_t FirstVisibleLine(bool* watchRowOnly);
  void DrawMarks(int32_t row, const PlcListingLine& line);
  void DrawTextLine(int32_t row, const char* text, uint8_t background);
  void DrawRowKind(int32_t row, int picture);
  void SavePosition();
  void RestorePosition();
  bool HasListings() const { return ListingCount() > 0; }

  char m_Letters[16] = {};
  int m_Width, m_Height, m_Left, m_Top;
  int32_t m_CurrentFile = 0;
  int32_t m_LastShownFile = -2, m_LastShownLine = -2, m_LastShownRow = -2;
  int32_t m_CursorRow = 0;
  int32_t m_CurrentLine = 0;
  bool m_ShowWatchRows = false;
  PegThing* m_Parent;
  std::vector<PlcFileListing>* m_Listings;
  static inline int32_t s_TimerTicks = 0;
};
