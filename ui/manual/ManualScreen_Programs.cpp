// What the manual screen builds or runs as ISO text: the machining macro of a cycle key with its
// return to the start position (MACRO_MANUAL.TXT), the recall of a fixed sub-program
// (MANUAL_PNNNN.ISO), MDI lines and their outcome, single words executed at once, and the ISO
// memo lines the program editor takes (memo keys and the PLC's memo requests).
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "macros/MacroForm.h"
#include "macros/MacroFormCatalogue.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/MdiListScreen.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ReturnMoves.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/manual/ManualScreen.h"
#include "ui/widgets/NumberEntry.h"

namespace {

constexpr const char* kMacroFile = "C:\\TEMP\\MACRO_MANUAL.TXT";
constexpr UCHAR kYellow = 51;
constexpr UCHAR kPanel = 168;
constexpr uint32_t kHandshakeMs = 500;

// The parameter form of the macro last chosen with a cycle key (one manual screen at a time).
std::unique_ptr<MacroForm> s_MacroForm;
// The radius typed for G2/G3 memo lines, kept between lines.
char s_ArcRadiusText[18] = {};
// The radius of a memorised arc, written into its line as typed.
constexpr NumberField kArcRadius{.caption = 1086, .min = -99999999, .max = 99999999};
const NumberFieldTable kNumberFields("ManualScreen arc radius", {&kArcRadius});


// Writes the lines into a new file; false when it cannot be opened or a write fails.
bool WriteLines(const char* path, const std::string& text) {
  FILE* f = krn::fopen(path, "w");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

}  // namespace

// ---- Machining macro from a cycle key -----------------------------------------------------------

bool ManualScreen::LoadCycleForm(int32_t g) {
  if (!s_MacroForm) s_MacroForm = NewMacroForm();
  ResetMacroForm(s_MacroForm.get());
  return g_MacroFormCatalogue.GetForm(s_MacroForm.get(), g);
}

void ManualScreen::OpenCycleMacro(int32_t key) {
  if (m_MacroScreenOpen) {
    g_MainFrame.ShowMessageBox(1072, 417, this, nullptr);
    return;
  }
  const int32_t g = m_Machine.GetCycleGNumberForKey(key);
  if (g == 0 || !LoadCycleForm(g)) return;
  LeaveHandwheelForOperation(44);
  if (screens::LiveCount("program.macro_window") != 0) {
    SetManualCommand(0);
    ForgetJogSelection();
    return;
  }
  if (g_ManualMacroGNumber != g) {
    g_ManualMacroGNumber = g;
    g_ManualMacroText[0] = '\0';
  }
  MacroScreenArgs macro;
  macro.line = g_ManualMacroText;
  macro.form = s_MacroForm.get();
  ScreenArgs args = ChildArgs(&macro);
  args.values[0] = 0;  // the manual screen's kind of caller
  m_MacroScreen = screens::Open("program.macro_window", args);
  m_MacroScreenOpen = 1;
}

// What a screen the manual screen opens gets: the main window as its parent, this screen as its
// opener, and the object it shows.
ScreenArgs ManualScreen::ChildArgs(void* service) {
  ScreenArgs args;
  args.parent = m_MainWindow;
  args.opener = this;
  args.service = service;
  return args;
}

// A composed program handed to the manual cycle comes back as 0x4036 when the screen goes.
void ManualScreen::OpenMacroSelection() {
  m_SlowLoop = 1;
  m_ModalChildOpen = 1;
  if (!s_MacroForm) s_MacroForm = NewMacroForm();
  MacroScreenArgs macro;
  macro.form = s_MacroForm.get();
  const ScreenArgs args = ChildArgs(&macro);
  PegPresentationManager::Watch self(this);  // the screen may be closed while the list runs
  screens::Run("program.macro_selection", args, nullptr);
  if (!self.Get()) return;
  m_ModalChildOpen = 0;
  m_SlowLoop = 0;
  if (!m_CycleThreadRunning) return;
  g_MainFrame.ShowScreen(this);
  ResumePage();
}

bool ManualScreen::WriteManualMacroFile() {
  const std::string lines = BuildReturnLines(m_Machine, m_Iso, m_Channel, MissingAxis::EmptyLine);
  return WriteLines(kMacroFile, std::string(g_ManualMacroText) + "G80\n" + lines);
}

bool ManualScreen::WriteManualCallFile() {
  std::snprintf(m_RecallFileName, sizeof m_RecallFileName, "%s%s", "C:\\ISO\\TORCALL", "\\MANUAL_PNNNN.ISO");
  char text[64];
  std::snprintf(text, sizeof text, "M98 P%ld\nM30\n", long(m_RecallProgramNumber));
  return WriteLines(m_RecallFileName, text);
}

// The jog axis is the probe's preset axis, unless manual mode has none selected.
void ManualScreen::OpenTouchProbe() {
  ScreenArgs args;
  args.opener = this;
  args.values[0] = m_Channel;
  args.values[1] = m_Control.m_NoJogAxis ? 0 : m_Control.MachineAxisOfShown(m_Control.m_JogAxis) + 1;
  screens::Run("commissioning.touch_probe", args, nullptr);
}

// ---- MDI ------------------------------------------------------------------------------------------

// A line started while another still runs is not taken by the channel: it never runs, and the
// operator is told so (the list had closed without a word).
void ManualScreen::OpenMdiList() {
  g_MainFrame.GetMdiHistory().TakeRefusedCommand();  // one of a list that went before its end
  const std::optional<SIGNED> result =
      RunModal([&] { return m_MdiScreen = new MdiListScreen(100, 130, m_MainWindow, m_Dialogs); },
               ModalBack::FrontWithKeys);
  if (!result) return;
  m_MdiScreen = nullptr;
  ForgetJogSelection();
  SetManualCommand(0);
  ShowPageSoftKeys();
  const std::string refused = g_MainFrame.GetMdiHistory().TakeRefusedCommand();
  if (refused.empty()) return;
  std::wstring text;
  for (char c : refused) text += wchar_t(static_cast<unsigned char>(c));
  text += L": not run, the line before still runs";
  m_ModalChildOpen = 1;
  PegPresentationManager::Watch self(this);
  g_MainFrame.ShowMessageBox(1123, 424, this, text.c_str());
  if (!self.Get()) return;
  m_ModalChildOpen = 0;
}

void ManualScreen::ShowChannelState(const wchar_t* text, UCHAR back, UCHAR fore) {
  if (!m_PendingMText) return;
  DrawGuard guard(this);
  m_PendingMText->SetColor(0, back);
  m_PendingMText->SetColor(2, fore);
  m_PendingMText->DataSet(text);
  if (m_PendingMText->IsVisible()) m_PendingMText->Draw();
}

// Each worker turn: a pending M function or a posted line blocks the keys and is shown; when both
// are over, a line that failed is reported once. Every line that ends is told to the GUI thread,
// which files the MDI history's pending line by its end: a line that ran between two turns is
// filed too.
void ManualScreen::MonitorChannelRequests() {
  const int32_t end = m_Iso.GetImmediateLineEnd(m_Channel);
  if (end != m_LineEndSeen) {
    m_LineEndSeen = end;
    m_LineEnd = end;
    PostToSelf(MSG_MDI_OUTCOME);
  }
  const int32_t m = m_Iso.GetPendingMFunction(m_Channel);
  int32_t state = m_Iso.GetImmediateLineState(m_Channel);
  if (m == 0 && state != 0) {
    m_RequestBusy = true;
    m_Control.SetMFunctionPending(true);
    m_IdleShown = false;
    ShowChannelState(L"MDI", kYellow, PegColorBlack);
    if (IsStopKeyPressed())
      for (int32_t a = 0; a < m_Iso.GetAxisCount(m_Channel) && a < 8; ++a)
        if (m_Iso.GetMachineAxis(m_Channel, a) >= 0) m_Machine.StopAxis(m_Iso.GetMachineAxis(m_Channel, a));
  }
  if (m != 0 && (m_IdleShown || double(m) != m_LastMShown)) {
    m_RequestBusy = true;
    m_Control.SetMFunctionPending(true);
    m_IdleShown = false;
    m_LastMShown = m;
    if (GetManualCommand() == 4) LeaveHandwheelForOperation(4);
    wchar_t text[kTextSize];
    std::swprintf(text, kTextSize, L"M%02.0f", double(m));
    ShowChannelState(text, kYellow, PegColorBlack);
  }
  state = m_Iso.GetImmediateLineState(m_Channel);
  if (m != 0 || state >= 1 || !m_RequestBusy) return;
  m_RequestBusy = false;
  m_Control.SetMFunctionPending(false);
  m_IdleShown = true;
  SetManualCommand(0);
  ForgetJogSelection();
  ShowChannelState(L" ", kPanel, kYellow);
  if (state != 0) {
    // The refusal's reason, as the message line has it ("X > 500.000"), follows the text.
    const std::string reason = m_Iso.GetImmediateRefusal(m_Channel);
    m_Iso.ClearImmediateLineState(m_Channel);
    RunBoxOnGuiThread(1123, 424, std::wstring(reason.begin(), reason.end()));
  }
}

// GUI thread: the history files or drops its pending line when the line that ended is its own.
void ManualScreen::OnMdiOutcome() { g_MainFrame.GetMdiHistory().FileLineEnd(m_LineEnd); }

// ---- One word at once -------------------------------------------------------------------------------

// The line is compiled on the graphic channel as a copy of this one, and its first word is carried
// out on this channel (the spindle speed and tool keys).
bool ManualScreen::ExecuteWordNow(const char* line) {
  std::snprintf(m_LastWordLine, sizeof m_LastWordLine, "%s", line);
  BlockWord words[BLOCK_WORDS];
  bool done = m_Iso.CompileImmediateWords(CH_GRAPHIC, m_Channel, line, words);
  if (done) done = m_Iso.ExecuteImmediateWord(m_Channel, words) == 0;
  if (!done) {
    m_ModalChildOpen = 1;
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBox(1123, 424, this, nullptr);
    if (!self.Get()) return false;
    m_ModalChildOpen = 0;
    return false;
  }
  ForgetJogSelection();
  SetManualCommand(0);
  return true;
}

// ---- ISO memo -----------------------------------------------------------------------------------

void ManualScreen::TakeIsoMemoSnapshot() {
  std::lock_guard<std::mutex> lock(m_MemoLock);
  for (int32_t a = 0; a < 8; ++a) {
    m_MemoSnapshot[a] = a < m_Iso.GetAxisCount(m_Channel) ? ActualPosition(a) : 0.0;
    m_MemoLetters[a] = char(m_Iso.GetAxisLetter(m_Channel, a));
  }
}

// Kind 0: the moved axes; 1, 2: the same after "G0 " or "G1 "; 3, 4: "G2 "/"G3 " with the first
// two axes under the plane's letters and the typed radius.
bool ManualScreen::BuildIsoMemoLine(int32_t kind, char* out, size_t size) {
  static const char* const kPrefix[5] = {"", "G0 ", "G1 ", "G2 ", "G3 "};
  const bool arc = kind == 3 || kind == 4;
  const int32_t count = arc ? 2 : (m_Iso.GetAxisCount(m_Channel) < 8 ? m_Iso.GetAxisCount(m_Channel) : 8);
  std::string line;
  for (int32_t a = 0; a < count; ++a) {
    const int32_t machine = m_Iso.GetMachineAxis(m_Channel, a);
    const bool shown = a < kRows && a < m_AxisCount && m_AxisVisible[a] != 0 && m_AxisVisible[a] <= 1;
    if (!shown || machine < 0 || m_Machine.GetAxisParam(machine, axs::FOLLOWING_ALARM) == 0.0)
      continue;
    const double p = ActualPosition(a);
    if (!arc && p == Snapshot(a)) continue;
    char letter = char(m_Iso.GetAxisLetter(m_Channel, a));
    if (arc) {
      // From the channel: this runs on a key, outside the worker's snapshot and its lock.
      const int32_t planeAxis = a == 0 ? m_Iso.GetPlaneAxis1(m_Channel) : m_Iso.GetPlaneAxis2(m_Channel);
      const char c = planeAxis >= 0 && planeAxis <= 7 ? char(m_Iso.GetAxisLetter(m_Channel, planeAxis)) : 0;
      letter = c ? c : ' ';
    }
    char word[64];
    std::snprintf(word, sizeof word, "%s%c%.6f", line.empty() ? kPrefix[kind] : " ", letter,
                  AxisParam(machine, axp::DIAMETER) != 0.0 ? 2.0 * p : p);
    line += word;
  }
  if (line.empty()) return false;
  if (arc) line += std::string(" R") + s_ArcRadiusText;
  line += "\n";
  std::snprintf(out, size, "%s", line.c_str());
  return true;
}

void ManualScreen::AppendIsoMemoLine(int32_t kind) {
  char line[301];
  if (kind < 0 || kind > 4 || !BuildIsoMemoLine(kind, line, sizeof line)) return;
  PegPresentationManager::Watch self(this);  // the box of a line without memory may see the screen closed
  g_MainFrame.AppendProgramLine(line, this);
  if (!self.Get()) return;
  m_IsoLinesMemorised = 1;
}

bool ManualScreen::AskMemoRadius() {
  char before[sizeof s_ArcRadiusText];
  std::memcpy(before, s_ArcRadiusText, sizeof before);
  const std::optional<SIGNED> result = RunModal([&] {
    auto* dialog = new TextEntryDialog(200, 175, s_ArcRadiusText, sizeof s_ArcRadiusText, m_MainWindow, this, 1086, 17);
    dialog->SetNumber(kArcRadius);
    return dialog;
  }, ModalBack::FrontWithKeys, false);
  if (result != gui::ID_OK) return false;
  // The radius goes into the program line as typed: it must be a number.
  double radius = 0.0;
  if (TakeNumber(kArcRadius, std::string_view(s_ArcRadiusText), radius, this)) return true;
  std::memcpy(s_ArcRadiusText, before, sizeof before);
  return false;
}

// A screen whose worker ended while the radius was asked is closing: no line then.
bool ManualScreen::AskArcRadius() { return AskMemoRadius() && m_CycleThreadRunning; }

double ManualScreen::Snapshot(int32_t axis) {
  std::lock_guard<std::mutex> lock(m_MemoLock);
  return m_MemoSnapshot[axis];
}

// Worker: a line for the program-line list, handed to the GUI thread, which owns the list.
void ManualScreen::QueuePlcLine(const char* line) {
  {
    std::lock_guard<std::mutex> lock(m_MemoLock);
    m_PlcLines.emplace_back(line);
  }
  PostToSelf(MSG_PLC_LINES);
}

void ManualScreen::FlushPlcLines() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(m_MemoLock);
    lines.swap(m_PlcLines);
  }
  PegPresentationManager::Watch self(this);  // the box of a line without memory may see the screen closed
  for (const std::string& line : lines) {
    g_MainFrame.AppendProgramLine(line.c_str(), this);
    if (!self.Get()) return;
    m_IsoLinesMemorised = 1;
  }
}

void ManualScreen::AppendMLine() {
  char line[301];
  std::snprintf(line, sizeof line, "M1 V%ld\n", long(m_Machine.GetTemporary(46)));
  QueuePlcLine(line);
}

// One PLC handshake on flag byte 22: the request's rising edge acts once and is acknowledged; the
// acknowledge falls with the request once the request has been answered for 500 ms.
bool ManualScreen::ServiceHandshake(TimedFlag& flag, int32_t requestBit, int32_t ackBit) {
  const uint32_t now = uint32_t(m_Machine.GetTimeMs());
  if (!flag.set) {
    if (!Flag(22, requestBit)) return false;
    flag.set = 1;
    flag.startMs = now;
    SetFlag(22, ackBit, 1);
    return true;
  }
  if (now - flag.startMs > kHandshakeMs && !Flag(22, requestBit)) {
    flag.set = 0;
    flag.startMs = 0;
    SetFlag(22, requestBit, 0);
    SetFlag(22, ackBit, 0);
  }
  return false;
}

void ManualScreen::ServicePlcMemoRequest() {
  if (m_PlcMemoRequest2.set) return;
  const bool wasSet = m_PlcMemoRequest1.set;
  if (ServiceHandshake(m_PlcMemoRequest1, 0, 2)) {
    char line[301];
    if (BuildIsoMemoLine(0, line, sizeof line)) QueuePlcLine(line);
  }
  if (wasSet && !m_PlcMemoRequest1.set) TakeIsoMemoSnapshot();
}

void ManualScreen::ServicePlcMLineRequest() {
  if (m_PlcMemoRequest1.set) return;
  if (ServiceHandshake(m_PlcMemoRequest2, 1, 3)) AppendMLine();
}

// The messages of this half that the screen's handler hands on; false for any other.
bool ManualScreen::OnSecondHalfMessage(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_MDI_OUTCOME: OnMdiOutcome(); return true;
    case MSG_PLC_LINES: FlushPlcLines(); return true;
    default: return false;
  }
}
