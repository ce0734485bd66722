/*
 * Builds the form, fills it from the caller's setup record and writes the record back when the
 * operator confirms. LoadFields runs at the end of the constructor. Confirm first lets
 * RefusedField look through the fields in use and calls StoreFields only when none is refused, so
 * a refused entry leaves the whole record untouched. Row 0 stands for the trigger throughout, rows
 * 1 to 9 for the channels at index 0 to 8.
 */
#include "commissioning/oscilloscope/IoAnalyzerSetupDialog.h"

#include <cstdlib>
#include <cwchar>

#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 3571;  // "Set Data"
constexpr uint16_t kFirstId = 50;  // the 22 fields: ids 50 .. 71
constexpr uint16_t kStartId = 80, kStopId = 81;

PegRect At(int x, int y, int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); }

// A signal's bit number, the trigger's level (0 falling edge, any other rising) and the pre- or
// post-trigger time in ms (cut toward zero); an empty field is 0.
constexpr NumberField kBitNumber{.name = L"I O F", .min = 0, .max = 9999, .kind = NumberField::Kind::Whole,
                                 .emptyMeans = kEmptyIsZero};
constexpr NumberField kLevel{.name = L"Status", .min = -2147483648.0, .max = 2147483647.0,
                             .kind = NumberField::Kind::Whole, .emptyMeans = kEmptyIsZero};
constexpr NumberField kPrePost{.name = L"ms", .min = -2147483648.0, .max = 2147483647.0,
                               .emptyMeans = kEmptyIsZero};
const NumberFieldTable kNumberFields("IoAnalyzerSetupDialog", {&kBitNumber, &kLevel, &kPrePost});

const PEGCHAR* Text(EditField* f) { return f->DataGet(); }

std::wstring_view TextOf(EditField* f) {
  const PEGCHAR* t = f->DataGet();
  return t ? std::wstring_view(t) : std::wstring_view();
}

int32_t WholeOf(EditField* f, const NumberField& rule) {
  // The cast below cuts toward zero, so 7.9 and -7.9 become 7 and -7. The limits of all three
  // rules fit an int32_t, which keeps the cast defined for a number in range.
  double v = 0.0;
  StoreNumber(rule, TextOf(f), v);
  return static_cast<int32_t>(v);
}

bool IsArea(const PEGCHAR* id) {
  return id && (std::wcscmp(id, L"I") == 0 || std::wcscmp(id, L"O") == 0 || std::wcscmp(id, L"F") == 0);
}

void Show(EditField* f, const wchar_t* text) {
  f->DataSet(text);
  f->Invalidate();
}

}  // namespace

IoAnalyzerSetupDialog::IoAnalyzerSetupDialog(int x, int y, IoAnalyzerSetup* setup)
    : SetupDialog(PegRect(x, y, x + 518, y + 353), {}), m_Setup(setup) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  struct Label {
    int32_t text;
    int l, t, r, b;
  } labels[] = {{398, 40, 35, 119, 64},   {3082, 125, 35, 204, 64},  {326, 230, 35, 394, 64},
                {3124, 400, 35, 479, 64}, {3101, 230, 250, 480, 279}};
  for (const Label& l : labels) {
    auto* p = new PegPrompt(At(x, y, l.l, l.t, l.r, l.b), PegTextThing::LookupString(l.text), 0, FF_NONE | TJ_LEFT);
    p->SetColor(0, 195);
    p->SetFont(&Font13);
    Add(p, false);
  }
  uint16_t id = kFirstId;
  // Ids follow the order of the calls: 50 to 52 for the trigger row, 53 and 54 for row 1 up to 69
  // and 70 for row 9, and 71 for the time. Adding or moving a call shifts them, and FocusField
  // counts on 22 in a row.
  auto field = [&](int l, int t, int r, int b) {
    auto* f = new EditField(At(x, y, l, t, r, b), L"", id++, this);
    Add(f, false);
    return f;
  };
  // The trigger row first in the TAB order, then rows 1-9, the reading mode and the time.
  m_Id[0] = field(230, 75, 309, 99);
  m_Number[0] = field(315, 75, 394, 99);
  m_Status = field(400, 75, 479, 99);
  for (int32_t k = 1; k <= 9; ++k) {
    const int top = 75 + 30 * (k - 1);
    m_Id[k] = field(40, top, 119, top + 24);
    m_Number[k] = field(125, top, 204, top + 24);
  }
  auto* group = new PegGroup(At(x, y, 230, 115, 481, 220), PegTextThing::LookupString(327));
  m_Start = new RadioButtonItem(At(x, y, 245, 140, 472, 159), PegTextThing::LookupString(500), kStartId, 0,
                                uint16_t(AF_ENABLED | BF_SELECTED), this);
  m_Stop = new RadioButtonItem(At(x, y, 245, 180, 472, 199), PegTextThing::LookupString(501), kStopId, this);
  group->Add(m_Start, false);
  group->Add(m_Stop, false);
  Add(group, false);
  m_PrePost = field(230, 285, 480, 309);
  LoadFields();
}

// ---- Record to widgets ---------------------------------------------------------------------------

void IoAnalyzerSetupDialog::LoadChannel(int32_t row, const IoAnalyzerChannel& c) {
  wchar_t text[32];
  if (c.letter == L'I' || c.letter == L'O' || c.letter == L'F') {
    text[0] = c.letter;
    text[1] = 0;
    Show(m_Id[row], text);
  }
  if (c.number != -1) {
    std::swprintf(text, 32, L"%ld", static_cast<long>(c.number));
    Show(m_Number[row], text);
  }
}

void IoAnalyzerSetupDialog::LoadFields() {
  for (int32_t row = 1; row <= 9; ++row) LoadChannel(row, Entry(row));
  const IoAnalyzerChannel& t = m_Setup->trigger;
  LoadChannel(0, t);
  wchar_t text[32];
  if (t.triggerLevel != -1) {
    std::swprintf(text, 32, L"%ld", static_cast<long>(t.triggerLevel));
    Show(m_Status, text);
  }
  // Any other value leaves the buttons alone; after construction that means the start button,
  // created selected, stays chosen.
  if (t.startReading == 1) m_Start->SetSelected(true);
  if (t.startReading == 0) m_Stop->SetSelected(true);
  std::swprintf(text, 32, L"%d", static_cast<int>(m_Setup->prePostMs));
  Show(m_PrePost, text);
}

// ---- Widgets to record ---------------------------------------------------------------------------

// Exactly "I", "O" or "F" names an area; anything else (a lower-case letter, a blank more, two
// letters) turns the channel off.
void IoAnalyzerSetupDialog::StoreChannel(int32_t row, IoAnalyzerChannel& c) {
  const PEGCHAR* id = Text(m_Id[row]);
  if (!IsArea(id)) {
    // A blank letter and -1 are what LoadChannel and LoadFields show as empty fields. Whatever was
    // typed beside an area that is off is dropped.
    c.letter = L' ';
    c.number = -1;
    if (row == 0) c.triggerLevel = -1;
    return;
  }
  c.letter = id[0];
  c.number = WholeOf(m_Number[row], kBitNumber);
  if (row == 0) c.triggerLevel = WholeOf(m_Status, kLevel);
}

// The first field in use that holds no number in its range: refused, named, given the focus.
EditField* IoAnalyzerSetupDialog::RefusedField() {
  for (int32_t row = 0; row <= 9; ++row) {
    // A row that is off is not checked, because StoreChannel discards its number: 12000 beside an
    // empty area passes, beside "I" it is refused as above 9999.
    if (!IsArea(Text(m_Id[row]))) continue;
    if (CheckNumber(kBitNumber, TextOf(m_Number[row])).verdict == NumberCheck::Verdict::Refused) {
      ShowRefusal(kBitNumber, nullptr, std::wstring(Text(m_Id[row])));
      return m_Number[row];
    }
    if (row == 0 && CheckNumber(kLevel, TextOf(m_Status)).verdict == NumberCheck::Verdict::Refused) {
      ShowRefusal(kLevel, nullptr);
      return m_Status;
    }
  }
  // The time has no area letter to switch it off and is stored on every confirm, so it is checked
  // whenever the rows pass.
  if (CheckNumber(kPrePost, TextOf(m_PrePost)).verdict == NumberCheck::Verdict::Refused) {
    ShowRefusal(kPrePost, nullptr);
    return m_PrePost;
  }
  return nullptr;
}

void IoAnalyzerSetupDialog::StoreFields() {
  for (int32_t row = 1; row <= 9; ++row) StoreChannel(row, Entry(row));
  StoreChannel(0, m_Setup->trigger);
  if (m_Start->IsSelected()) m_Setup->trigger.startReading = 1;
  if (m_Stop->IsSelected()) m_Setup->trigger.startReading = 0;
  m_Setup->prePostMs = WholeOf(m_PrePost, kPrePost);
}

bool IoAnalyzerSetupDialog::Confirm() {
  // The dialog may be gone once the refusal has been shown, so the watch is asked before the
  // field, a child of the dialog, is given the focus.
  PegPresentationManager::Watch self(this);
  if (EditField* refused = RefusedField()) {
    if (self.Get()) g_MainFrame.FocusObject(refused);
    return false;
  }
  StoreFields();
  return true;
}

EditField* IoAnalyzerSetupDialog::FocusField(uint16_t id) {
  // Only ids 50 to 71 are looked up; the radio buttons (80 and 81) give null, as does a found
  // object that is not an EditField.
  return id >= kFirstId && id < kFirstId + 22 ? dynamic_cast<EditField*>(Find(id)) : nullptr;
}
