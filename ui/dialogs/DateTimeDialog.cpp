#include "ui/dialogs/DateTimeDialog.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr uint16_t kBottomId = 2;
constexpr uint16_t kMiddleId = 3;
constexpr uint16_t kTopId = 4;
constexpr UCHAR kPaleYellow = 195;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The fields of the date (day, month, year; an empty one keeps its part) and of the time (hour,
// minutes, seconds; an empty one is 0), top to bottom.
constexpr NumberField Part(int32_t caption, double min, double max, int32_t empty) {
  return {.caption = caption, .min = min, .max = max, .kind = NumberField::Kind::Whole, .emptyMeans = empty};
}
constexpr NumberField kDateFields[3] = {Part(3105, 1, 31, kEmptyKeeps), Part(3106, 1, 12, kEmptyKeeps),
                                        Part(3107, 2007, 2100, kEmptyKeeps)};
constexpr NumberField kTimeFields[3] = {Part(3158, 0, 23, kEmptyIsZero), Part(3120, 0, 59, kEmptyIsZero),
                                        Part(3121, 0, 59, kEmptyIsZero)};
constexpr DateTimeDialog::Part kDateParts[3] = {&SYSTEMTIME::wDay, &SYSTEMTIME::wMonth, &SYSTEMTIME::wYear};
constexpr DateTimeDialog::Part kTimeParts[3] = {&SYSTEMTIME::wHour, &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond};
const NumberFieldTable kDateTable("DateTimeDialog date", kDateFields);
const NumberFieldTable kTimeTable("DateTimeDialog time", kTimeFields);

std::wstring_view TextOf(const EditField* f) {
  const PEGCHAR* t = f->DataGet();
  return t ? std::wstring_view(t) : std::wstring_view();
}

// A field's number replaces its part of the record; an empty field keeps the part (`emptyIs`
// below 0) or gives `emptyIs`.
void Take(WORD& part, const NumberField& rule, const EditField* field, int emptyIs) {
  const NumberCheck c = CheckNumber(rule, TextOf(field));
  if (c.Accepted()) part = WORD(c.value);
  else if (c.verdict == NumberCheck::Verdict::Empty && emptyIs >= 0) part = WORD(emptyIs);
}

}  // namespace

DateTimeDialog::DateTimeDialog(int x, int y, int32_t mode, PegThing* owner)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED), m_Owner(owner) {
  Add(new PegTitle(nullptr, 0), false);
  m_BottomField = new EditField(PegRect(x + 235, y + 125, x + 324, y + 154), nullptr, kBottomId, this);
  m_MiddleField = new EditField(PegRect(x + 235, y + 90, x + 324, y + 119), nullptr, kMiddleId, this);
  m_TopField = new EditField(PegRect(x + 235, y + 55, x + 324, y + 84), nullptr, kTopId, this);
  m_BottomLabel = new PegPrompt(PegRect(x + 75, y + 125, x + 234, y + 154), nullptr, 5, 0x81);
  m_MiddleLabel = new PegPrompt(PegRect(x + 75, y + 90, x + 234, y + 119), nullptr, 6, 0x81);
  m_TopLabel = new PegPrompt(PegRect(x + 75, y + 55, x + 234, y + 84), nullptr, 7, 0x81);
  // Each added in front of the ones before: the top field takes the focus first, and Enter moves
  // from the top field down.
  for (PegThing* child : {static_cast<PegThing*>(m_BottomField), static_cast<PegThing*>(m_MiddleField),
                          static_cast<PegThing*>(m_TopField), static_cast<PegThing*>(m_BottomLabel),
                          static_cast<PegThing*>(m_MiddleLabel), static_cast<PegThing*>(m_TopLabel)}) {
    if (child->Type() == TYPE_PROMPT) child->SetColor(0, kPaleYellow);
    Add(child, false);
  }
  SetMode(mode);
}

DateTimeDialog::~DateTimeDialog() = default;

void DateTimeDialog::SetTexts(int titleId, int topId, int middleId, int bottomId) {
  Title()->DataSet(PegTextThing::LookupString(titleId));
  m_TopLabel->DataSet(PegTextThing::LookupString(topId));
  m_MiddleLabel->DataSet(PegTextThing::LookupString(middleId));
  m_BottomLabel->DataSet(PegTextThing::LookupString(bottomId));
}

void DateTimeDialog::SetMode(int32_t mode) {
  if (mode == 0) {
    m_Mode = mode;
    SetTexts(3581, 3105, 3106, 3107);
    ReadDate();
  } else if (mode == 1) {
    m_Mode = mode;
    SetTexts(3586, 3158, 3120, 3121);
    ReadTime();
  }
}

void DateTimeDialog::ShowFields(const Part (&parts)[3]) {
  GetLocalTime(&m_Record);
  EditField* fields[3] = {m_TopField, m_MiddleField, m_BottomField};
  for (int i = 0; i < 3; ++i) {
    fields[i]->DataSet(std::to_wstring(m_Record.*parts[i]).c_str());
    if (fields[i]->IsVisible()) fields[i]->Draw();
  }
}

void DateTimeDialog::ReadDate() { ShowFields(kDateParts); }

void DateTimeDialog::ReadTime() { ShowFields(kTimeParts); }

// Now, with the record's three parts of the mode (top to bottom) and over them each field's number;
// an empty field keeps its part (`emptyIs` below 0) or gives `emptyIs`.
SYSTEMTIME DateTimeDialog::Wanted(const Part (&parts)[3], const NumberField (&rules)[3], int emptyIs) const {
  SYSTEMTIME wanted;
  GetLocalTime(&wanted);
  const EditField* fields[3] = {m_TopField, m_MiddleField, m_BottomField};
  for (const Part part : parts) wanted.*part = m_Record.*part;
  for (int i = 0; i < 3; ++i) Take(wanted.*parts[i], rules[i], fields[i], emptyIs);
  return wanted;
}

// The first field that holds no number in its range: refused (named, given the focus). A number
// outside the range was taken by its low 16 bits or left out without a word.
bool DateTimeDialog::FieldsInRange() {
  const NumberField* rules = m_Mode == 0 ? kDateFields : kTimeFields;
  EditField* fields[3] = {m_TopField, m_MiddleField, m_BottomField};
  for (int i = 0; i < 3; ++i) {
    if (CheckNumber(rules[i], TextOf(fields[i])).verdict != NumberCheck::Verdict::Refused) continue;
    PegPresentationManager::Watch self(this);
    ShowRefusal(rules[i], nullptr);
    if (self.Get()) Presentation()->SetFocus(fields[i]);
    return false;
  }
  return true;
}

// The date the operator saw, with the fields that lie in range, and the time of day as it is now.
bool DateTimeDialog::ApplyDate() {
  const SYSTEMTIME wanted = Wanted(kDateParts, kDateFields, -1);
  if (wanted.wDay > DaysInMonth(wanted.wMonth, wanted.wYear)) return false;
  return SetClock(wanted);
}

// The time the operator typed, on today's date as it is now.
bool DateTimeDialog::ApplyTime() {
  SYSTEMTIME wanted = Wanted(kTimeParts, kTimeFields, 0);
  wanted.wMilliseconds = 0;
  return SetClock(wanted);
}

bool DateTimeDialog::SetClock(const SYSTEMTIME& wanted) {
  if (!SetLocalTime(&wanted)) return false;
  m_Record = wanted;
  return true;
}

// A clock that would not take the value: the box, then the dialog closes cancelled.
bool DateTimeDialog::Confirm() {
  if ((m_Mode == 0 || m_Mode == 1) && !FieldsInRange()) return false;
  if (m_Mode == 0 ? ApplyDate() : m_Mode == 1 ? ApplyTime() : true) return true;
  PegPresentationManager::Watch self(this);  // the dialog may be closed while the box runs
  g_MainFrame.ShowMessageBoxNoReturn(1123, 374, PegTextThing::LookupString(651));
  if (self.Get()) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
  return false;
}

SIGNED DateTimeDialog::Message(const PegMessage& mesg) {
  if (HighlightFocus(mesg, {{kBottomId, m_BottomField}, {kMiddleId, m_MiddleField}, {kTopId, m_TopField}})) return 0;
  return EntryDialogMessage(*this, mesg, [this] { return Confirm(); });
}
