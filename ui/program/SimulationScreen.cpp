// The simulation screen's window: construction and teardown, the title and the soft keys, the
// message and key handling, the redraw and the bitmap of the screen.
#include "ui/program/SimulationScreen.h"

#include <cstdio>
#include <cstring>


#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegProgressBar.h"
#include "platform/gui/PegScreen.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/SimulationOpener.h"

std::atomic<uint8_t> SimulationPathDrawn{0};
std::atomic<uint8_t> SimulationMode2Drawn{0};
std::atomic<int32_t> SimulationScreen::s_Instances{0};

namespace {
constexpr int32_t kTitleGraphics = 640;  // "Graphics "
constexpr int32_t kBlank = 651;
constexpr int32_t kHighlight = 653;
constexpr int32_t kKey3D = 127;
constexpr int32_t kKeyGrid = 137;
constexpr int32_t kKeyOptions = 138;
constexpr int32_t kKeyRealSimulation = 139;
constexpr int32_t kKeySimulation = 140;
constexpr int32_t kKeyIncreaseF = 128;
constexpr int32_t kKeyReduceF = 132;
constexpr int32_t kKeyMaxFeed = 135;
constexpr int32_t kKeyTrack = 129;
constexpr int32_t kKeyRedraw = 133;
constexpr int32_t kKeyStartProfile = 3622;
constexpr int32_t kKeyStopProfile = 3623;
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextCheckFileName = 360;
constexpr int32_t kTextFileOpeningError = 359;
constexpr int32_t kKeyScreenBitmap = 613;
constexpr int32_t kKeyShift = 0x10;
constexpr int32_t kPathMax = 255;
constexpr UCHAR kGridColour = PegColorDarkGray;

// A plane key's caption: the letters of two view axes joined by a hyphen.
std::wstring PlaneCaption(char a, char b) {
  std::wstring s;
  s += static_cast<wchar_t>(static_cast<unsigned char>(a));
  s += L'-';
  s += static_cast<wchar_t>(static_cast<unsigned char>(b));
  return s;
}
}  // namespace

SimulationScreen::SavedView SimulationScreen::s_SavedView;

SimulationScreen::SimulationScreen(int x, int y, PegThing* parent, SimulationOpener* opener,
                                   const std::deque<char*>* lines, int32_t firstLine,
                                   int32_t lastLine, const char* name, const char* path,
                                   int32_t mode, ProgramMachine& machine, ProgramChannelMachine& channels)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE), m_Machine(machine), m_Channels(channels),
      m_Parent(parent),
      m_Opener(opener),
      m_Mode(mode),
      m_TriadView(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0),
      m_MainView(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0),
      m_GridView(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0),
      m_Viewport(this, 800, 495, machine, channels),
      m_Path(path ? path : ""),
      m_FirstLine(firstLine),
      m_LastLine(lastLine),
      m_Lines(lines) {
  m_Progress = new PegProgressBar(PegRect(x + 200, y + 232, x + 599, y + 261), 0x1102, 0, 100, 10);
  Add(m_Progress, false);
  Remove(m_Progress, false);
  for (int32_t& o : m_UsedOrigins) o = -1;
  InitClient();
  SetColor(0, PegColorBlack);
  RemoveStatus(0x18);
  m_TriadView.SetScreenOrigin(730, y + 60);
  m_TriadView.RotateZ(45);
  m_TriadView.RotateX(45);
  m_MainView.SetScreenOrigin(400, y + 247);
  m_GridView.SetScreenOrigin(400, y + 247);
  if (m_LastLine < m_FirstLine && m_LastLine != -1) std::swap(m_FirstLine, m_LastLine);
  m_NameText = name ? name : "";
  for (const char* c = m_NameText.c_str(); *c; ++c)
    m_Name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  ++s_Instances;
}

SimulationScreen::~SimulationScreen() {
  // No thread may outlive the screen it draws on.
  m_Simulating = 0;
  m_Viewport.SetAnimation(0);
  StopDrawCycle();
  KillTimer(21);
  KillTimer(22);
  WaitSimulationThread();
  m_PathList.clear();
  if (!m_ReusePath) g_MainFrame.StartDeleteDrawMemory();
  if (m_Mode == 0) {
    if (m_CloseAfterError && m_Opener)
      if (auto* owner = dynamic_cast<PegThing*>(m_Opener))
        MessageQueue()->Push(PegMessage(kMsgSimulationGotoLine, owner));
    m_MainView.GetMatrix(s_SavedView.main);
    m_TriadView.GetMatrix(s_SavedView.triad);
    m_GridView.GetMatrix(s_SavedView.grid);
    s_SavedView.viewMode = m_ViewMode;
    s_SavedView.grid_ = m_Grid;
  }
  if (!m_Hosted && m_Opener) m_Opener->ForgetSimulationScreen();
  if (m_Progress->Parent()) Remove(m_Progress, false);
  delete m_Progress;
  if (m_Mode != 2) SimulationPathDrawn = 0;
  --s_Instances;
}

void SimulationScreen::PostToSelf(uint16_t type, int16_t param, int32_t data) {
  MessageQueue()->Push(PegMessage(type, this, param, data));
}

void SimulationScreen::SetTitle() {
  g_MainFrame.ForwardToMainWindow(kTitleGraphics, m_Name.c_str());
}

void SimulationScreen::Draw() {
  gui::Screen()->BeginDraw(this);
  PegWindow::Draw();
  DrawTriad();
  gui::Screen()->EndDraw();
  SetTitle();
  // The kit has painted the window's background over the picture: it is drawn again once the
  // kit's drawing is over (a drawing thread must not wait for this bracket).
  if (!m_RepaintPosted) {
    m_RepaintPosted = 1;
    PostToSelf(kMsgRepaint);
  }
}

void SimulationScreen::Redraw() {
  SetTitle();
  if (m_Simulating) return;
  // A drawing under way starts again on the cleared picture.
  StopDrawCycle();
  m_Viewport.Clear();
  if (m_ViewMode != 0 && m_Grid) m_Viewport.DrawGridLabelled2(m_GridView, m_MainView, kGridColour);
  if (m_PathList.empty()) {
    m_Viewport.DrawZeroMarker(m_MainView);
    DrawTriad();
  } else {
    StartDrawCycle();
  }
}

void SimulationScreen::UpdateSoftKeys() {
  int32_t ids[8] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
  bool planes = false;
  if (m_Simulating) {
    ids[0] = kKeyIncreaseF;
    ids[1] = kKeyReduceF;
    ids[2] = kKeyMaxFeed;
  } else if (m_RealSimulation) {
    ids[0] = kKeyTrack;
    ids[1] = kKeyRedraw;
    ids[2] = kKeyStartProfile;
    ids[3] = kKeyStopProfile;
  } else {
    ids[0] = kKey3D;
    ids[4] = kKeyGrid;
    ids[5] = kKeyOptions;
    ids[6] = kKeyRealSimulation;
    ids[7] = kKeySimulation;
    planes = true;
  }
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(ids[k], k);
  if (planes) {
    g_MainFrame.SetSoftKeyString(PlaneCaption(m_AxisLetters[0], m_AxisLetters[1]).c_str(), 1);
    if (!m_TwoAxis) {
      g_MainFrame.SetSoftKeyString(PlaneCaption(m_AxisLetters[0], m_AxisLetters[2]).c_str(), 2);
      g_MainFrame.SetSoftKeyString(PlaneCaption(m_AxisLetters[1], m_AxisLetters[2]).c_str(), 3);
    }
  }
  if (m_RealSimulation && m_ProfileRecording) {
    // The recording shows on its key in the highlight colour, with its caption kept.
    g_MainFrame.SetSoftKeyText(kHighlight, 2);
    g_MainFrame.SetSoftKeyString(PegTextThing::LookupString(kKeyStartProfile), 2);
  }
}

SIGNED SimulationScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW: {
      SIGNED r = PegWindow::Message(mesg);
      if (!m_Hosted) {
        g_MainFrame.RegisterScreen(this, kTitleGraphics, kKey3D, kBlank, kBlank, kBlank, kKeyGrid,
                                   kKeyOptions, kKeyRealSimulation, kKeySimulation);
      } else {
        const int32_t ids[8] = {kKey3D, kBlank, kBlank, kBlank, kKeyGrid,
                                kKeyOptions, kKeyRealSimulation, kKeySimulation};
        for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(ids[k], k);
      }
      if (!m_Lines || !m_Lines->empty()) PostToSelf(kMsgPrepare);
      return r;
    }
    case gui::MSG_CLOSE:
      if (m_Hosted) {
        // The host ends its modal run and closes this screen with it.
        if (m_Host)
          MessageQueue()->Push(PegMessage(kMsgHostClose, m_Host, 1003, 1003));
        else if (auto* owner = dynamic_cast<PegThing*>(m_Opener))
          MessageQueue()->Push(PegMessage(kMsgHostClose, owner, 1003, 1003));
        else if (m_Parent)
          MessageQueue()->Push(PegMessage(kMsgHostClose, m_Parent, 1003, 1003));
        return 0;
      }
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_CURRENT:
      UpdateSoftKeys();
      Redraw();
      return 0;
    case gui::MSG_TIMER:
      if (mesg.iData == 21) ShowSimulationPanel();
      if (mesg.iData == 22) RealSimulationStep();
      return 0;
    case kMsgPrepare:
      OnPrepare();
      return 0;
    case kMsgRepaint:
      m_RepaintPosted = 0;
      if (!m_Preparing && !m_Simulating) Redraw();
      return 0;
    case kMsgProgress:
      OnPrepareProgress(mesg);
      return 0;
    case kMsgSimulationEnded:
      OnSimulationEnded();
      return 0;
    case kMsgDrawEnded:
      OnDrawEnded(mesg.iData == 1);
      return 0;
    case gui::MSG_KEY:
      if (!m_Preparing) OnKey(mesg.iData, mesg.lData);
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

// `whole`: the drawing reached its end (not stopped by a view key or a new drawing).
void SimulationScreen::OnDrawEnded(bool whole) {
  if (m_RealSimulation && !IsDrawing()) SetTimer(22, gui::TICKS_PER_SECOND / 25, gui::TICKS_PER_SECOND / 25);
  // Opened from the automatic screen, the screen follows the machine once the path is drawn.
  // (until it has started: a drawing begun meanwhile refuses the key, and its end asks again).
  if (whole && m_Mode == 2 && m_AutoRealSimulation) PostToSelf(gui::MSG_KEY, 656, 0);
}

void SimulationScreen::OnKey(int32_t key, int32_t flags) {
  const bool drawing = IsDrawing();
  auto byMode = [&](auto replaying, auto real) {
    if (m_Simulating)
      replaying();
    else if (m_RealSimulation)
      real();
    else
      OnViewKey(key, flags);
  };
  switch (key) {
    case gui::KEY_ESC:
      if (!m_OptionsShown) return;
      if (drawing) {
        StopDrawCycle();
      } else if (m_RealSimulation) {
        EndRealSimulation();
        UpdateSoftKeys();
      } else if (m_Simulating) {
        EndSimulation();
      } else if (m_IdleCloseAllowed) {
        if (SimulationPathDrawn == 0) m_ReusePath = 0;
        PostToSelf(gui::MSG_CLOSE);
      }
      return;
    case 658:
      if ((flags & kKeyShift) == 0 && !drawing && !Busy()) PostToSelf(gui::MSG_CLOSE);
      return;
    case kKeyScreenBitmap:
      if (!drawing && !Busy()) SaveBitmap();
      return;
    case 659:
    case 660:
      if (Busy() || m_Mode == 2) return;
      StopDrawCycle();
      if (m_Hosted) return;
      if (key == 659)
        g_MainFrame.SetMainMenuSoftKeys();
      else
        g_MainFrame.SwitchToNextScreen(this);
      return;
    // The replay's feed keys, the real simulation's own, otherwise the view's.
    case 650: byMode([this] { IncreaseFeedPercent(); }, [this] { m_TrackShown ^= 1; }); return;
    case 651: byMode([this] { ReduceFeedPercent(); }, [this] { m_RedrawRequest = 1; }); return;
    case 652: byMode([this] { MaxFeedPercent(); }, [this] { StartProfileRecording(); }); return;
    case 653:
      if (m_RealSimulation)
        StopProfileRecording();
      else if (!m_Simulating)
        OnViewKey(key, flags);
      return;
    case 654:
    case 655:
      // The grid on or off, drawn again; or the path prepared again.
      if (Busy()) return;
      StopDrawCycle();
      if (key == 655) {
        PostToSelf(kMsgPrepare);
        return;
      }
      m_Grid ^= 1;
      Redraw();
      return;
    case 656:
      if (!m_PathList.empty() && !drawing && !Busy()) StartRealSimulation();
      return;
    case 657:
      if (!m_PathList.empty() && !Busy()) StartSimulation();
      return;
    default:
      if (!Busy()) OnViewKey(key, flags);
      return;
  }
}

// The program file with ".BMP" appended, next to the program.
void SimulationScreen::SaveBitmap() {
  if (m_Path.size() + 4 >= kPathMax) {
    g_MainFrame.ShowMessageBoxNoReturn(kTitleWarning, kTextCheckFileName, L"");
    return;
  }
  char name[kPathMax + 1];
  std::snprintf(name, sizeof name, "%s.BMP", m_Path.c_str());
  // A file that could not be written is said so, not reported as written.
  const bool ok = g_MainFrame.SaveScreenBitmap(name);
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  if (ok)
    g_MainFrame.ShowFilesWritten(kBlank, this, {name});
  else
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextFileOpeningError, this, L"");
  if (!self.Get()) return;
  UpdateSoftKeys();  // the plane keys' captions are not registered: showing again blanked them
  Redraw();
}

PegThing* OpenSimulationFromEditor(PegThing* parent, PegThing* editor,
                                   const std::deque<char*>* lines, int32_t firstLine,
                                   int32_t lastLine, const char* path) {
  if (SimulationScreen::GetInstanceCount() != 0) return nullptr;
  if (g_MainFrame.CheckWindowLimit(editor)) return nullptr;
  ScreenArgs args;
  args.parent = parent;
  args.opener = editor;
  args.path = path;
  args.service = const_cast<std::deque<char*>*>(lines);
  args.values[0] = firstLine;
  args.values[1] = lastLine;
  args.values[2] = 0;
  args.values[3] = 0;
  return screens::Open("program.simulation", args);
}
