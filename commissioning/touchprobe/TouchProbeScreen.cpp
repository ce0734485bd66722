#include "commissioning/touchprobe/TouchProbeScreen.h"

#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "core/GENM_Module.h"
#include "core/ParamValue.h"
#include "commissioning/JobThread.h"
#include "commissioning/TravelLimits.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MainFrame.h"

using namespace gui;

namespace {
constexpr int32_t kTouchedLine = 4011, kCloseLine = 4012, kNoContactLine = 4013, kInterruptedLine = 4014,
                  kPastLimitLine = 4015, kLimitLine = 4016, kNotReadyLine = 4017, kBatteryLine = 4018;
}  // namespace

namespace {

JobSlot g_ProbeJob("Touch Probe", 32768);

constexpr int32_t kTitle = 232;     // "Touching"
constexpr int32_t kQuestion = 506;  // "Press a JOG key to indicate"
constexpr UCHAR kPaleYellow = 195;
constexpr UCHAR kGreen = 82;

struct Bit {
  int32_t byte, bit;
};

// The key bits as one PLC cycle left them: the panel's input bytes 18-20 and flag bytes 19-24,
// read between two ticks, so that keys that came in the same cycle are tested in their order (read
// bit by bit, a tick within the poll could show a later key without an earlier one beside it).
class KeyImage {
 public:
  explicit KeyImage(CommissioningPlc& plc) {
    krn::SchedulerGuard rt;
    for (int32_t k = 0; k < kInputs; ++k) m_Input[k] = plc.InputByte(kFirstInput + k);
    for (int32_t k = 0; k < kFlags; ++k) m_Flag[k] = plc.FlagByte(kFirstFlag + k);
  }
  bool In(Bit b) const { return Get(m_Input, b.byte - kFirstInput, kInputs, b.bit); }
  bool Flag(Bit b) const { return Get(m_Flag, b.byte - kFirstFlag, kFlags, b.bit); }

 private:
  static constexpr int32_t kFirstInput = 18, kInputs = 3, kFirstFlag = 19, kFlags = 6;
  static bool Get(const uint8_t* bytes, int32_t index, int32_t count, int32_t bit) {
    return index >= 0 && index < count && ((bytes[index] >> bit) & 1) != 0;
  }
  uint8_t m_Input[kInputs];
  uint8_t m_Flag[kFlags];
};

// The jog keys of the machine keyboard and the PLC program's requests, in the order they are
// tested: which bits, which channel axis and sign slot, and which way.
struct Key {
  Bit input;
  Bit flag;
  bool flagFirst;  // the lathe layout tests some flags before their key
  int32_t channelAxis;
  int32_t slot;
  int32_t sign;
};
// Keyboard types 0 and 2: X, Y, Z and C on channel axes 0-3.
constexpr Key kMillKeys[] = {
    {{20, 0}, {23, 0}, false, 0, 0, 1},  {{19, 1}, {23, 2}, false, 1, 1, 1},  {{19, 0}, {23, 4}, false, 2, 2, 1},
    {{18, 7}, {24, 0}, false, 3, 3, 1},  {{20, 2}, {23, 1}, false, 0, 0, -1}, {{20, 6}, {23, 3}, false, 1, 1, -1},
    {{20, 5}, {23, 5}, false, 2, 2, -1}, {{20, 4}, {24, 1}, false, 3, 3, -1},
};
// Keyboard types 1 and 4 (lathe): the X keys probe channel axis 1, the Z keys axis 0, the C keys
// axis 2; the Y keys are not used.
constexpr Key kLatheKeys[] = {
    {{20, 0}, {23, 0}, true, 1, 1, 1},   {{19, 0}, {23, 4}, true, 0, 0, 1},   {{18, 7}, {24, 0}, false, 2, 2, 1},
    {{20, 2}, {23, 1}, true, 1, 1, -1},  {{20, 5}, {23, 5}, true, 0, 0, -1},  {{20, 4}, {24, 1}, false, 2, 2, -1},
};
constexpr Bit kPresetPlus{19, 7}, kPresetMinus{19, 6};
constexpr Bit kReverseFlags{16, 0};  // flag 16 bit a reverses machine axis a

bool Pressed(const KeyImage& image, const Key& k) { return image.In(k.input) || image.Flag(k.flag); }

}  // namespace

TouchProbeScreen::TouchProbeScreen(int x, int y, PegThing* /*owner*/, int32_t channel, CommissioningControl& control,
                                   CommissioningAxes& axes, CommissioningChannel& channelView, CommissioningPlc& plc)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 349), FF_RAISED),
      m_Control(control),
      m_Axes(axes),
      m_Channel(channelView),
      m_Plc(plc),
      m_Thread(g_ProbeJob, control.Services()),
      m_ChannelNumber(channel),
      m_KeyboardType(static_cast<int32_t>(g_MainFrame.GetMachineType())) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  auto prompt = [&](uint16_t id, int l, int t, int r, int b, const wchar_t* text, UCHAR colour) {
    auto* p = new PegPrompt(PegRect(x + l, y + t, x + r, y + b), text, id, FF_NONE | TJ_CENTER | TT_COPY);
    p->SetColor(0, colour);
    Add(p, false);
    return p;
  };
  m_Question = prompt(10, 10, 30, 389, 59, PegTextThing::LookupString(kQuestion), kPaleYellow);
  prompt(9, 10, 60, 389, 89, L"the axes and the direction to touch:", kPaleYellow);
  prompt(8, 10, 90, 389, 119, L"X+, X-, Y+, Y-, Z+, Z-, C+, C-", kPaleYellow);
  m_Lines[kAxis] = prompt(5, 130, 180, 199, 209, L"", kGreen);
  m_Lines[kSign] = prompt(4, 200, 180, 269, 209, L"", kPaleYellow);
  m_Lines[kStatus1] = prompt(3, 10, 270, 389, 299, L"", kPaleYellow);
  m_Lines[kStatus2] = prompt(2, 10, 300, 389, 329, L"", kPaleYellow);
  ++s_Instances;
}

// The cycle reads this dialog: it has ended before the dialog goes.
TouchProbeScreen::~TouchProbeScreen() {
  m_CycleActive = 0;
  m_Thread.Join();
  --s_Instances;
}

int32_t TouchProbeScreen::GetDirectionSign(int32_t axis) {
  if (axis < 0 || axis > 7) return 1;
  return m_Plc.Flag(PlcBit{kReverseFlags.byte, kReverseFlags.bit + axis}) ? -1 : 1;
}

SIGNED TouchProbeScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
      SIGNED r = PegDecoratedWindow::Message(mesg);
      m_CycleActive = 1;
      StartCycleThread();
      return r;
    }
    case MSG_KEY:
      if (mesg.iData == KEY_ESC || mesg.iData == 658) m_CycleActive = 0;
      return 0;
    case kTextMessage:
      ShowPending();
      return 0;
    case kEndMessage:
      m_Thread.Join();
      ShowPending();
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

// A thread that cannot be created: the dialog closes at once, nothing has moved.
void TouchProbeScreen::StartCycleThread() {
  if (m_Thread.Start(&TouchProbeScreen::ThreadEntry, this)) return;
  m_CycleActive = 0;
  MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
}

void TouchProbeScreen::Show(std::initializer_list<std::pair<Line, std::wstring>> lines) {
  {
    std::lock_guard<std::mutex> lock(m_TextLock);
    for (const auto& [line, text] : lines) {
      m_Pending[line] = text;
      m_PendingSet[line] = true;
    }
  }
  MessageQueue()->Push(PegMessage(kTextMessage, this));
}

void TouchProbeScreen::ShowPending() {
  std::lock_guard<std::mutex> lock(m_TextLock);
  for (int k = 0; k < kLines; ++k) {
    if (!m_PendingSet[k]) continue;
    m_PendingSet[k] = false;
    m_Lines[k]->DataSet(m_Pending[k].c_str());
    m_Lines[k]->Invalidate();
    m_Lines[k]->Draw();
  }
}

// ---- The cycle, on the "Touch Probe" thread --------------------------------------------------------

unsigned TouchProbeScreen::ThreadEntry(void* dialog) {
  static_cast<TouchProbeScreen*>(dialog)->RunCycle();
  _endthreadex(0);
}

bool TouchProbeScreen::KeyChoice(Choice* choice, const int32_t signs[8]) {
  const Key* keys = nullptr;
  size_t count = 0;
  if (m_KeyboardType == 0 || m_KeyboardType == 2) {
    keys = kMillKeys;
    count = std::size(kMillKeys);
  } else if (m_KeyboardType == 1 || m_KeyboardType == 4) {
    keys = kLatheKeys;
    count = std::size(kLatheKeys);
  }
  const KeyImage image(m_Plc);
  for (size_t k = 0; k < count; ++k) {
    if (!Pressed(image, keys[k])) continue;
    const int32_t m = m_Channel.MachineAxisOf(m_ChannelNumber, keys[k].channelAxis);
    const int32_t p = TruncToInt32(m_Axes.AxisParam(m, axp::JOG_REDIRECT));
    choice->axis = p > 0 ? p - 1 : m;
    choice->direction = keys[k].sign * signs[keys[k].slot];
    return true;
  }
  if (m_PresetAxis == -1) return false;
  if (image.Flag(kPresetPlus) || image.Flag(kPresetMinus)) {
    choice->axis = m_PresetAxis;
    choice->direction = (image.Flag(kPresetPlus) ? 1 : -1) * GetDirectionSign(m_PresetAxis);
    return true;
  }
  return false;
}

// Polls the keys until one is pressed; false when stopped (Esc, confirm), on an emergency or on
// the program's stop.
bool TouchProbeScreen::WaitForChoice(Choice* choice) {
  int32_t signs[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  const int32_t axes = TruncToInt32(m_Axes.GeneralParam(gen::CHANNEL1_AXES));
  for (int32_t n = 0; n < axes && n < 8; ++n)
    signs[n] = GetDirectionSign(TruncToInt32(m_Axes.GeneralParam(gen::At(gen::CHANNEL1_AXIS_FIRST, n))));
  while (m_CycleActive.load()) {
    if (m_Control.IsEmergency() == 1 || krn::IsStopRequested()) return false;
    if (KeyChoice(choice, signs)) return true;
    krn::WaitForTicksOrStop(1);
  }
  return false;
}

// An axis without its following-error or in-position threshold, or one not displayed, is not
// probed: that answers 1 (interrupted) without a move.
int32_t TouchProbeScreen::CheckAndProbe(const Choice& c) {
  CommissioningAxes& axes = m_Axes;
  if (axes.AxisSetting(c.axis, axs::FOLLOWING_ALARM) == 0.0) return 1;
  if (axes.AxisSetting(c.axis, axs::IN_POSITION) == 0.0) return 1;
  if (m_Axes.AxisParam(c.axis, axp::DISPLAY_ENABLE) == 0.0) return 1;
  // The search goes at most its travel (AXIS 33) in the probing direction.
  const double at = axes.GetAxisPosition(c.axis);
  const double travel = c.direction * m_Axes.AxisParam(c.axis, axp::JOG_TRAVEL);
  if (const auto r = TravelLimits(m_Axes).CheckTravel(c.axis, at, at + travel)) {
    wchar_t text[120];
    std::swprintf(text, 120, PegTextThing::LookupString(kLimitLine), wint_t(static_cast<unsigned char>(axes.GetAxisLetter(r->axis))),
                  r->reach, r->limit);
    m_LimitText = text;
    return kPastLimit;
  }
  return m_Channel.TouchProbeMove(c.axis, c.direction);
}

// The probing move ends with the axis commanded to the contact less the offset of the probing
// direction (AXIS 130 towards +, AXIS 131 towards -): the contact is that position given it back.
double TouchProbeScreen::ContactPoint(const Choice& c) {
  const double at = m_Axes.GetAxisPosition(c.axis);
  return c.direction == 1 ? at + m_Axes.AxisParam(c.axis, axp::PROBE_OFFSET_PLUS)
                          : at - m_Axes.AxisParam(c.axis, axp::PROBE_OFFSET_MINUS);
}

void TouchProbeScreen::RunCycle() {
  Choice choice;
  if (WaitForChoice(&choice)) {
    wchar_t letter[2] = {wchar_t(static_cast<unsigned char>(m_Axes.GetAxisLetter(choice.axis))), 0};
    Show({{kAxis, letter},
          {kSign, choice.direction == 1 ? L"+" : L"-"},
          {kStatus1, L"Touching in progress..."},
          {kStatus2, L"Press STOP to cancel"}});
    static const wchar_t* const kErrors[5] = {nullptr, L"ERROR: Touching INTERRUPTED!", L"ERROR: probe NOT READY!",
                                              L"ERROR:probe with LOW BATTERY!", L"ERROR: probe NOT TOUCHED!"};
    static constexpr int32_t kReasons[5] = {0, kInterruptedLine, kNotReadyLine, kBatteryLine, kNoContactLine};
    const int32_t result = CheckAndProbe(choice);
    if (result == 0) {
      // Where it touched stays on show: the axis was put off the contact by the probe's offset.
      wchar_t text[80];
      std::swprintf(text, 80, PegTextThing::LookupString(kTouchedLine), letter[0], ContactPoint(choice));
      Show({{kStatus1, text}, {kStatus2, PegTextThing::LookupString(kCloseLine)}});
    } else if (result == kPastLimit) {
      Show({{kStatus1, PegTextThing::LookupString(kPastLimitLine)}, {kStatus2, m_LimitText}});
    } else if (result >= 1 && result <= GENM_Module::kProbeNoContact) {
      Show({{kStatus1, kErrors[result]}, {kStatus2, PegTextThing::LookupString(kReasons[result])}});
    }
  }
  // An error stays on show until Esc, confirm, an emergency or the program's stop.
  while (m_CycleActive.load() && m_Control.IsEmergency() != 1 && !krn::IsStopRequested())
    krn::WaitForTicksOrStop(1);
  MessageQueue()->Push(PegMessage(kEndMessage, this));
}
