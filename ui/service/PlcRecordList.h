// The PLC record test screens (M functions, timers): a row a record with its index, its value and
// its state bit under three column headings, renewed on the frame's refresh; soft key 1 sets the
// selected record to a value typed in (the entry dialog titled with the value's caption), soft
// key 2 resets it. The rows are built when the screen is shown. GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/gui.h"
#include "ui/service/ServiceMachine.h"
#include "ui/service/TestScreenFrame.h"

class IoValueRow;
class PegVertList;
struct NumberField;

// What tells one record screen from another.
struct PlcRecordKind {
  struct Heading {
    uint16_t id;
    int left, right, text;
  };
  int32_t title, firstKey;
  uint16_t timerId;
  int32_t count;
  uint16_t listId;
  bool listFirst;  // the list added before the headings
  Heading headings[3];
  const NumberField* entry;
  int32_t maxLength;  // of the entry, terminator included
  int32_t (*value)(ServiceMachine& machine, int32_t record);  // shown as a whole number
  bool (*on)(ServiceMachine& machine, int32_t record);        // its state, "ON" or "OFF"
  void (*set)(ServiceMachine& machine, int32_t record, int32_t value);
  void (*reset)(ServiceMachine& machine, int32_t record);
};

class PlcRecordList {
 public:
  PlcRecordList(ServiceMachine& machine, const PlcRecordKind& kind);

  // The headings and the list onto `screen`.
  void AddTo(PegWindow& screen);
  // A row a record, the first one selected.
  void Fill();
  void Refresh();
  // The selected record, -1 when no row is selected.
  int32_t Selected() const;
  void SetSelected(PegThing* screen, PegThing* owner);
  void ResetSelected();
  // Record `record` set to `value`, as the set key does with a typed value.
  void Preset(int32_t record, int32_t value) { m_Kind.set(m_Machine, record, value); }

  PegVertList* List() const { return m_List; }
  IoValueRow* Row(int i) const { return m_Rows[size_t(i)]; }

 private:
  // The record's value and state into its row.
  void Show(IoValueRow* row, int32_t record);

  ServiceMachine& m_Machine;
  const PlcRecordKind& m_Kind;
  PegVertList* m_List = nullptr;
  std::vector<IoValueRow*> m_Rows;
};

template <class Kind>
class PlcRecordScreen : public TestScreenFrame<Kind> {
 public:
  PlcRecordScreen(int x, int y, PegThing* owner, ServiceMachine& machine, const PlcRecordKind& kind)
      : TestScreenFrame<Kind>(x, y, owner, kind.title, kind.firstKey, kind.timerId), m_Records(machine, kind) {
    m_Records.AddTo(*this);
  }
  void SetSelected() { m_Records.SetSelected(this, this->Owner()); }
  void ResetSelected() { m_Records.ResetSelected(); }

  PegVertList* List() const { return m_Records.List(); }
  IoValueRow* Row(int i) const { return m_Records.Row(i); }

 protected:
  PlcRecordList& Records() { return m_Records; }
  void OnShow() override { m_Records.Fill(); }
  void Refresh() override { m_Records.Refresh(); }
  bool OnKey(int32_t key) override {
    if (key == gui::KEY_F1) SetSelected();
    else if (key == gui::KEY_F1 + 1) ResetSelected();
    else return false;
    return true;
  }

 private:
  PlcRecordList m_Records;
};
