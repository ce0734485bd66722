// Row panels of the table screens: one class per table, each a row of text cells (PEG prompts)
// with its table's column layout and one setter per column that cuts, formats and shows a
// value. A screen creates a row with new and adds it to a list or window, which places it.
// GUI thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gui/PegPictures.h"
#include "platform/gui/PegPrompt.h"

class PegFont;

// What every row shares: the row prompt (white, dark cyan with the focus), its cells, and the
// last text given to each column.
class TableRow : public PegPrompt {
 public:
  const PEGCHAR* GetCellText(int column) const;
  const std::wstring& GetStored(int column) const { return m_Stored[size_t(column)]; }
  PegPrompt* Cell(int column) const { return m_Cells[size_t(column)]; }

 protected:
  TableRow(const PegRect& rect, uint16_t id, uint16_t style = 0xA081);
  PegPrompt* AddCell(const PegRect& rect, uint16_t id, uint16_t style, PegFont* font = nullptr);
  // Cuts the text to `cut` characters, stores it for the column and hands it to the cell.
  void Put(int column, const PEGCHAR* text, size_t cut);
  void DrawCell(int column);
  // Put and DrawCell of one column.
  void Show(int column, const PEGCHAR* text, size_t cut);
  // Cells 0.. side by side from each edge to the next (`gap` pixels short of it), from the top
  // to `bottom`, in one style.
  void AddCells(std::initializer_list<int> edges, int bottom, uint16_t style, int gap = 0);

  std::vector<PegPrompt*> m_Cells;
  std::vector<std::wstring> m_Stored;
};

class CanStationRow : public TableRow {
 public:
  explicit CanStationRow(uint16_t id);
  // Column 1..12; a null text is ignored.
  void SetText(int column, const PEGCHAR* text);
  void SetText1(const PEGCHAR* t) { SetText(1, t); }
  void SetText2(const PEGCHAR* t) { SetText(2, t); }
  void SetText3(const PEGCHAR* t) { SetText(3, t); }
  void SetText4(const PEGCHAR* t) { SetText(4, t); }
  void SetText5(const PEGCHAR* t) { SetText(5, t); }
  void SetText6(const PEGCHAR* t) { SetText(6, t); }
  void SetText7(const PEGCHAR* t) { SetText(7, t); }
  void SetText8(const PEGCHAR* t) { SetText(8, t); }
  void SetText9(const PEGCHAR* t) { SetText(9, t); }
  void SetText10(const PEGCHAR* t) { SetText(10, t); }
  void SetText11(const PEGCHAR* t) { SetText(11, t); }
  void SetText12(const PEGCHAR* t) { SetText(12, t); }
  void Refresh();
};

class FileListRow : public TableRow {
 public:
  explicit FileListRow(uint16_t id);
  void SetName(const PEGCHAR* text);
  void SetSize(const PEGCHAR* text);
  void SetDate(const PEGCHAR* text);
  const PEGCHAR* GetName() const { return GetStored(0).c_str(); }
  uint64_t GetSizeValue() const;
  // Kind picture 0 folder, 1 "..", 2 file, 3 "."; mark picture 0 unmarked, 1 marked.
  void SetIcon2(int index);
  void SetIcon1(int index);
  int GetIcon2() const { return m_Kind->Index(); }
  int GetIcon1() const { return m_Mark->Index(); }

 private:
  void SetColumn(int column, const PEGCHAR* text);
  void FitName();
  PegPicture* m_Kind;
  PegPicture* m_Mark;
};

class PlcDebugLineRow : public TableRow {
 public:
  explicit PlcDebugLineRow(uint16_t id);
  void SetText(const PEGCHAR* text);
  void SetLineNumber(int32_t number);
  // -1 or unknown: blank on white; 0 "RUN" on green; 1-3 "STEP" on yellow.
  void SetRunState(int32_t state);
  void Redraw();
};

class ThreadTableRow : public TableRow {
 public:
  explicit ThreadTableRow(uint16_t id);
  void SetText1(const PEGCHAR* t) { Set(0, t); }
  void SetText2(const PEGCHAR* t) { Set(1, t); }
  void SetText3(const PEGCHAR* t) { Set(2, t); }
  void SetText4(const PEGCHAR* t) { Set(3, t); }

 private:
  void Set(int column, const PEGCHAR* text);
};

class OriginTableRow : public TableRow {
 public:
  explicit OriginTableRow(uint16_t id);
  void SetName(const PEGCHAR* text);
  // Axes 0-7; any other axis is ignored.
  void SetAxisText(int axis, const PEGCHAR* text);
  void SetAxisValue(int axis, double value);
  double GetAxisValue(int axis) const;
};

class DriveParamRow : public TableRow {
 public:
  explicit DriveParamRow(uint16_t id);
  void SetNumber(uint16_t number);
  uint16_t GetNumber() const { return m_Number; }
  void SetName(const PEGCHAR* text);
  const PEGCHAR* GetName() const { return GetStored(1).c_str(); }
  void SetValue(int32_t value);
  int32_t GetValue() const;

 private:
  uint16_t m_Number = 0;
};

class AlarmHistoryRow : public TableRow {
 public:
  AlarmHistoryRow(uint16_t id, UCHAR background);
  void SetDate(const PEGCHAR* text);
  void SetTime(const PEGCHAR* text);
  // 65 characters or more: the first 61 and "...".
  void SetText(const PEGCHAR* text);
  // The text cell as shown.
  const PEGCHAR* GetText() const { return GetCellText(2); }
  void SetKind(const PEGCHAR* text);
  const PEGCHAR* GetKind() const { return m_Kind.c_str(); }

 private:
  std::wstring m_Kind;
};

class IoValueRow : public TableRow {
 public:
  explicit IoValueRow(uint16_t id);
  void SetNumberText(const PEGCHAR* text);
  void SetNameText(const PEGCHAR* text);
  void SetState(int32_t flag);
  int32_t GetNameValue() const;
  int32_t GetNumberValue() const;
  int32_t IsStateOn() const;
};

class ToolTableRow : public TableRow {
 public:
  explicit ToolTableRow(uint16_t id);
  void SetText1(const PEGCHAR* t) { Set(1, t, 300); }  // description
  void SetText2(const PEGCHAR* t) { Set(0, t, 16); }   // number
  void SetText3(const PEGCHAR* t) { Set(2, t, 16); }
  void SetText4(const PEGCHAR* t) { Set(3, t, 16); }
  void SetText5(const PEGCHAR* t) { Set(4, t, 16); }
  void SetText6(const PEGCHAR* t) { Set(5, t, 16); }
  void SetText7(const PEGCHAR* t) { Set(6, t, 16); }
  void SetText8(const PEGCHAR* t) { Set(7, t, 16); }
  void ToggleSelected();
  bool IsSelected() const { return m_Selected; }

 private:
  void Set(int column, const PEGCHAR* text, size_t cut);
  bool m_Selected = false;
};

class VariableRow : public TableRow {
 public:
  explicit VariableRow(uint16_t id);
  void SetNumberText(const PEGCHAR* text);
  void SetValueText(const PEGCHAR* text);
};

// A row of the parameter list: number, mark, description and value, left, centred, left and
// right in columns 60, 20, 530 and 165 pixels wide.
class ParamListRow : public TableRow {
 public:
  static constexpr int kHeight = 27;
  explicit ParamListRow(uint16_t id);
  // The four cells at once (an empty row: four empty texts); drawn when shown.
  void SetTexts(const PEGCHAR* number, const PEGCHAR* mark, const PEGCHAR* description, const PEGCHAR* value);
  const PEGCHAR* GetNumber() const { return GetCellText(0); }
  const PEGCHAR* GetMark() const { return GetCellText(1); }
  const PEGCHAR* GetDescription() const { return GetCellText(2); }
  const PEGCHAR* GetValue() const { return GetCellText(3); }
};
