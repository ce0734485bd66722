// What the two variables screens share: one row per variable (number and value), every row
// rewritten by the screen's timer every 40 ms, soft key 1 or Enter edits the selected variable
// through the text entry dialog and stores the typed number when the field's rule takes it. Each
// screen says where its values come from, how the edit starts and where a value goes. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gui/gui.h"
#include "ui/widgets/ListScreen.h"

struct NumberField;
class VariableRow;

class VariableListScreen : public ListScreen {
 public:
  // The screen's title and soft keys as the main frame registers them.
  struct Keys {
    int32_t title;
    int32_t key[8];
  };

  SIGNED Message(const PegMessage& mesg) override;

  // For the tests and the benchmark.
  VariableRow* GetRow(int32_t index) const;
  void RefreshValues();

 protected:
  VariableListScreen(const PegRect& frame, const PegRect& list, uint16_t listId, PegThing* parent, uint16_t timerId,
                     const Keys& keys, const NumberField& value, int32_t entryLength);

  // The fills of the headings: the title band and the column heads.
  static constexpr UCHAR kTitleFill = 82;
  static constexpr UCHAR kColumnFill = 195;
  // One row per variable `first`.. `first + count - 1`, the first selected.
  void FillList(int32_t first, int32_t count);
  void StartTimer();

  // The value cell's text of the variable of row `index`.
  virtual std::wstring ValueText(int32_t index) const = 0;
  // The text the edit of row `index` starts with.
  virtual void PrepareValueText(int32_t index, char* out, size_t size) const = 0;
  // Stores a taken number into the variable of row `index`.
  virtual void StoreValue(int32_t index, double value) = 0;
  // A key of the screen's own; false hands it to the keys every list screen shares.
  virtual bool ScreenKey(int32_t) { return false; }

 private:
  // The title and soft keys in the main frame.
  void Register();
  void EditSelected();
  void ApplyValue();

  PegThing* m_Parent;
  uint16_t m_TimerId;
  Keys m_Keys;
  const NumberField& m_Value;
  int32_t m_EntryLength;
  char m_ValueText[304] = {};
};
