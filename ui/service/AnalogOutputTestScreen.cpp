#include "ui/service/AnalogOutputTestScreen.h"

#include <cmath>
#include <cwchar>

#include "ui/service/ServiceMachine.h"
#include "core/RealTimeConvert.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

namespace {

constexpr double kMaxVolts = 10.0;
// A row's volts: a number, which the screen then holds to -10 .. 10 V (shown as held). A row
// without text is 0 V, the rest state of the output (shown as "0"); the refusal says so.
constexpr NumberField kVolts{.caption = 3103, .min = -999999999, .max = 999999999, .emptyMeans = kEmptyIsZero};
const NumberFieldTable kNumberFields("AnalogOutputTestScreen", {&kVolts});
constexpr uint16_t kFirstFieldId = 10;   // row k: field 10 - k
constexpr uint16_t kFirstLetterId = 18;  // row k: letter 18 - k

int RowTop(int row) { return 90 + 35 * row; }

// The row of a voltage field's id (3-10), -1 for any other id.
int RowOfField(int id) { return id >= kFirstFieldId - 7 && id <= kFirstFieldId ? kFirstFieldId - id : -1; }

}  // namespace

AnalogOutputTestScreen::AnalogOutputTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<AnalogOutputTestScreen>(x, y, owner, 3414, 1366, 0), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  auto* heading = new PegPrompt(PegRect(ox + 340, oy + 55, ox + 499, oy + 84), PegTextThing::LookupString(3103), 2,
                                gui::FF_THIN | gui::TJ_CENTER);
  heading->SetColor(0, 82);
  Add(heading);
  for (int k = 0; k < 8; ++k) {
    m_Field[k] = new EditField(PegRect(ox + 340, oy + RowTop(k), ox + 499, oy + RowTop(k) + 29), nullptr,
                               uint16_t(kFirstFieldId - k), this);
    // Behind the others in row order: the tab order runs from the top row down.
    AddToEnd(m_Field[k]);
  }
  for (int k = 0; k < 8; ++k) {
    m_LetterText[k][0] = wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(k)));
    m_Letter[k] = new PegPrompt(PegRect(ox + 300, oy + RowTop(k), ox + 339, oy + RowTop(k) + 29), m_LetterText[k],
                                uint16_t(kFirstLetterId - k), gui::FF_THIN | gui::TJ_CENTER);
    m_Letter[k]->SetColor(0, 195);
    Add(m_Letter[k]);
  }
  for (EditField* f : m_Field) f->SetFont(&Font13);
  ForceOutputOff();
}

// Before the frame's count goes down: a screen that is gone leaves no test output behind.
AnalogOutputTestScreen::~AnalogOutputTestScreen() { ReleaseOutputs(); }

SIGNED AnalogOutputTestScreen::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_CHILD_ESC) {
    Close();
    return 0;
  }
  // Enter in a field comes as Tab: the window moves the focus to the next field down.
  if (mesg.wType == gui::MSG_KEY && mesg.iData == gui::KEY_TAB) return PegWindow::Message(mesg);
  if (gui::IsSignal(mesg.wType)) {
    const int signal = (mesg.wType - gui::MSG_SIGNAL_FIRST) % 16;
    const int row = RowOfField((mesg.wType - gui::MSG_SIGNAL_FIRST) / 16);
    if (row >= 0 && (signal == gui::SIGNAL_FOCUS || signal == gui::SIGNAL_FOCUS_LOST)) {
      m_Field[row]->SetBackColor(signal == gui::SIGNAL_FOCUS ? PegColorDarkCyan : PegColorWhite);
      return 0;
    }
  }
  return TestScreenFrame<AnalogOutputTestScreen>::Message(mesg);
}

// Esc reaching the screen itself does nothing: only Esc in a field (its own message) closes.
bool AnalogOutputTestScreen::OnKey(int32_t key) {
  switch (key) {
    case gui::KEY_F1: ResetVolts(); return true;
    case gui::KEY_F1 + 1: SetVolts(); return true;
    case gui::KEY_ESC: return true;
    default: return false;
  }
}

void AnalogOutputTestScreen::ShowVolts(int row, double volts) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%3.3f", volts);
  m_Field[row]->DataSet(text);
  m_Field[row]->Draw();
}

bool AnalogOutputTestScreen::ReadVoltFields(double volts[8]) {
  // Every row is checked before a field is changed: a text that is no number is refused, named
  // by its row, and nothing is set. The field's rule decides what an empty row is.
  NumberCheck checked[8];
  for (int k = 0; k < 8; ++k) {
    const PEGCHAR* text = m_Field[k]->DataGet();
    checked[k] = CheckNumber(kVolts, std::wstring_view(text ? text : L""));
    if (checked[k].verdict != NumberCheck::Verdict::Refused) continue;
    PegPresentationManager::Watch self(this);
    ShowRefusal(kVolts, this, kVolts.Name() + L" " + m_LetterText[k]);
    if (self.Get()) g_MainFrame.FocusObject(m_Field[k]);
    return false;
  }
  for (int k = 0; k < 8; ++k) {
    EditField* f = m_Field[k];
    if (checked[k].verdict == NumberCheck::Verdict::Empty) {
      volts[k] = 0.0;
      f->DataSet(L"0");
      f->Draw();
      continue;
    }
    double v = checked[k].value;
    if (v > kMaxVolts) v = kMaxVolts;
    else if (v < -kMaxVolts) v = -kMaxVolts;
    else if (v != 0.0) {
      volts[k] = v;  // shown as typed
      continue;
    }
    volts[k] = v;
    ShowVolts(k, v);
  }
  return true;
}

int32_t AnalogOutputTestScreen::VoltsToSetPoint(double volts) { return SaturateInt(volts * 32767.0 / kMaxVolts); }

// The test mode goes on before the words: a cycle in between outputs what the words held.
void AnalogOutputTestScreen::SetVolts() {
  double volts[8];
  if (!ReadVoltFields(volts)) return;
  ServiceMachine& plc = m_Machine;
  plc.SetFlagBit(plcbit::kAltSetPoint.byte, plcbit::kAltSetPoint.bit, 1);
  for (int k = 0; k < 8; ++k) plc.SetTemporary(PLC_U_ANALOG_TEST + k, VoltsToSetPoint(volts[k]));
}

void AnalogOutputTestScreen::ResetVolts() {
  for (int k = 0; k < 8; ++k) m_Machine.SetTemporary(PLC_U_ANALOG_TEST + k, 0);
  for (EditField* f : m_Field) {
    f->DataSet(nullptr);
    f->Draw();
  }
}

void AnalogOutputTestScreen::ForceOutputOff() {
  m_Machine.ForceOutputBit(1, plcbit::kPowerOutput.byte, plcbit::kPowerOutput.bit, 0);
}

// The words go to 0 before the test mode goes off, so a cycle in between outputs 0 V.
void AnalogOutputTestScreen::ReleaseOutputs() {
  ServiceMachine& plc = m_Machine;
  for (int k = 0; k < 8; ++k) plc.SetTemporary(PLC_U_ANALOG_TEST + k, 0);
  plc.SetFlagBit(plcbit::kAltSetPoint.byte, plcbit::kAltSetPoint.bit, 0);
  plc.ForceOutputBit(0, plcbit::kPowerOutput.byte, plcbit::kPowerOutput.bit, 0);
}
