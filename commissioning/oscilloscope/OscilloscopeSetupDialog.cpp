/*
 * Edits the settings record through a set of fields that stay apart from it until the confirm key.
 * The constructor leaves the scale fields empty; they are filled when the dialog is shown. On
 * confirm every scale is checked before the first value is stored, so one refused field leaves the
 * whole record unchanged. Captions, colours, control ids and both control arrays share the trace
 * index, so a change of order in one must be made in all.
 */
#include "commissioning/oscilloscope/OscilloscopeSetupDialog.h"

#include <cwchar>

#include "ui/frame/MainFrame.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 3580;  // "Setup Oscilloscope"
constexpr int32_t kCaptions[OSCILLOSCOPE_TRACES] = {3111, 3115, 3116, 3109, 3113, 3108, 3110, 3114, 3118, 3112};
// Nine rows only: the constructor places the tenth itself, its check box at 470 and its field at
// 472.
constexpr int16_t kTops[9] = {109, 149, 190, 230, 270, 310, 350, 390, 430};
constexpr UCHAR kLegend[OSCILLOSCOPE_TRACES] = {9, 51, PegColorCyan, 75, 189, PegColorWhite, PegColorDarkRed, 82, 34,
                                               PegColorDarkMagenta};
constexpr uint16_t kFirstScaleId = 40;  // scale field k has id 40 + k
constexpr uint16_t kFirstCheckId = 20;
// A trace's scale; an empty field is 0.
constexpr NumberField kScale{.caption = 3117, .min = -99999999, .max = 99999999, .emptyMeans = kEmptyIsZero};
const NumberFieldTable kNumberFields("OscilloscopeSetupDialog", {&kScale});

// Turns a place within the dialog into screen coordinates: with the dialog at (100, 50), a left
// edge of 75 and a top of 109 become 175 and 159.
PegRect At(int x, int y, int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); }

}  // namespace

OscilloscopeSetupDialog::OscilloscopeSetupDialog(int x, int y, OscilloscopeSettings* settings)
    : SetupDialog(PegRect(x, y, x + 718, y + 518), {.escCancels = true}), m_Settings(settings) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  struct Header {
    int32_t text;
    int l, r;
  } headers[] = {{3119, 74, 409}, {3117, 410, 529}};
  for (const Header& h : headers) {
    auto* p = new PegPrompt(At(x, y, h.l, 64, h.r, 93), PegTextThing::LookupString(h.text), 0, FF_NONE | TJ_LEFT);
    p->SetColor(0, 82);
    p->SetFont(&Font13);
    Add(p, false);
  }
  const bool technician = g_MainFrame.GetAccessLevel() == 2;
  for (int32_t k = 0; k < OSCILLOSCOPE_TRACES; ++k) {
    const int top = k < 9 ? kTops[k] : 470;
    const int right = k == TRACE_TORQUE ? 400 : 410;
    m_Checks[k] = new PegCheckBox(At(x, y, 75, top, right, top + 24), PegTextThing::LookupString(kCaptions[k]),
                                  uint16_t(kFirstCheckId + k));
    if (k != TRACE_TORQUE) m_Checks[k]->SetFont(&Font13);
    const int fieldTop = k < 9 ? kTops[k] : 472;
    m_Scales[k] = new EditField(At(x, y, 410, fieldTop, 529, fieldTop + 24), L"", uint16_t(kFirstScaleId + k), this);
    Add(m_Checks[k], false);
    Add(m_Scales[k], false);
  }
  // The interpolator's row is the Technician's: it shows its values at every other level.
  if (!technician) {
    // Clears only the enabled bit and keeps the other style bits. The locked row is still loaded
    // and stored with the rest.
    m_Checks[TRACE_INTERPOLATOR]->Style(uint16_t(m_Checks[TRACE_INTERPOLATOR]->Style() & ~AF_ENABLED));
    m_Scales[TRACE_INTERPOLATOR]->DisableEdit();
  }
}

void OscilloscopeSetupDialog::FormatScale(double value) {
  // Three decimals are what the field keeps: 1.23456 is shown as 1.235, and StoreFields reads that
  // text back. A value near 1e308 needs more than 300 characters; swprintf then returns a negative
  // count and the last element is zeroed so that the text still ends.
  const int n = std::swprintf(m_Text, 301, L"%.3f", value);
  if (n < 0) m_Text[300] = 0;
}

void OscilloscopeSetupDialog::LoadFields() {
  for (int32_t k = 0; k < OSCILLOSCOPE_TRACES; ++k) {
    m_Checks[k]->SetSelected(m_Settings->enabled[k].load() != 0);
    FormatScale(m_Settings->scale[k].load());
    m_Scales[k]->DataSet(m_Text);
    m_Scales[k]->Invalidate();
  }
}

double OscilloscopeSetupDialog::ParseScale(const PEGCHAR* text) {
  return CheckNumber(kScale, std::wstring_view(text ? text : L"")).value;
}

// The first scale that holds no number: refused, named by its trace, given the focus.
bool OscilloscopeSetupDialog::ScalesAreNumbers() {
  for (int32_t k = 0; k < OSCILLOSCOPE_TRACES; ++k) {
    const PEGCHAR* text = m_Scales[k]->DataGet();
    if (CheckNumber(kScale, std::wstring_view(text ? text : L"")).verdict != NumberCheck::Verdict::Refused) continue;
    // The dialog may go while the refusal is on show. The watch tells whether it still exists, and
    // m_Scales is read only then.
    PegPresentationManager::Watch self(this);
    ShowRefusal(kScale, nullptr, PegTextThing::LookupString(kCaptions[k]));
    if (self.Get()) g_MainFrame.FocusObject(m_Scales[k]);
    return false;
  }
  return true;
}

void OscilloscopeSetupDialog::StoreFields() {
  for (int32_t k = 0; k < OSCILLOSCOPE_TRACES; ++k) {
    m_Settings->enabled[k] = m_Checks[k]->IsSelected() ? 1 : 0;
    m_Settings->scale[k] = ParseScale(m_Scales[k]->DataGet());
  }
}

void OscilloscopeSetupDialog::DrawLegend() {
  // PEG clips drawing to the invalidated area, so this comes before BeginDraw; without it the
  // lines could be missing.
  Invalidate();
  BeginDraw();
  for (int32_t k = 0; k < OSCILLOSCOPE_TRACES; ++k) {
    // Runs near the middle of each check box: row 0 is at 120 beside a box from 109 to 133, row 9
    // at 480 beside one from 470 to 494.
    const int row = mReal.wTop + 120 + 40 * k;
    Line(mReal.wLeft + 550, row, mReal.wLeft + 700, row, PegColor(kLegend[k], kLegend[k]), 5);
  }
  EndDraw();
}

void OscilloscopeSetupDialog::Shown() {
  SetupDialog::Shown();
  LoadFields();
  // Queued, not drawn here: SetupDialog::Message calls Shown before the window itself handles
  // MSG_SHOW, and the legend must come after that.
  MessageQueue()->Push(PegMessage(kDrawLegend, this));
}

bool OscilloscopeSetupDialog::Confirm() {
  if (!ScalesAreNumbers()) return false;
  StoreFields();
  return true;
}

// The torque's field keeps its colour, as it always had.
EditField* OscilloscopeSetupDialog::FocusField(uint16_t id) {
  // Signed, so that the ids of other controls fall out of range: field id 43 gives trace 3, check
  // box id 25 gives -15 and so null.
  const int32_t k = id - kFirstScaleId;
  return k >= 0 && k < OSCILLOSCOPE_TRACES && k != TRACE_TORQUE ? m_Scales[k] : nullptr;
}

SIGNED OscilloscopeSetupDialog::Message(const PegMessage& mesg) {
  if (mesg.wType != kDrawLegend) return SetupDialog::Message(mesg);
  DrawLegend();
  return 0;
}
