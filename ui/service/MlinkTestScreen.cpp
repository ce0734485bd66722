/*
 * Shows the state of the drive network as numbers and as a small animated picture. The constructor
 * builds the timing, station and master fields and the picture, then writes the parts that do not
 * change. Each refresh copies the status record into m_Status once and takes the rows, the timings
 * and the animation from that copy, so CopyStatus has to run first. OnKey restarts or disconnects
 * the network from two function keys. The pictures are drawn in memory by the functions at the top
 * and shared by all instances.
 */
#include "ui/service/MlinkTestScreen.h"

#include <array>
#include <cwchar>

#include "ui/service/ServiceSystemMachine.h"
#include "io/mlink/MLINK_Module.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPictures.h"
#include "platform/kernel/kernel.h"

using namespace gui;

namespace {

constexpr UCHAR kPaleYellow = 195;
constexpr UCHAR kGreen = 82;
constexpr uint16_t kFieldStyle = FF_THIN | TJ_CENTER | TT_COPY;
// Divided by kRefreshesPerPicture, counter values 50 to 199 give pictures 2 to 7; the end value
// itself is not shown.
constexpr int32_t kTrafficStart = 50, kTrafficEnd = 200;  // pictures 2..7, 25 refreshes each
constexpr int32_t kFaultEnd = 50;                         // pictures 0 and 1
constexpr int32_t kRefreshesPerPicture = 25;

// ---- The network pictures: the controller on the left linked to four drives ------------------

constexpr int kW = 180, kH = 50, kLinkY = 25;
using Image = std::array<UCHAR, kW * kH>;

// Both corners are inclusive, and pixels outside the image are dropped, so a shape may reach over
// the edge without writing past the array.
void Fill(Image& p, int l, int t, int r, int b, UCHAR c) {
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x)
      if (x >= 0 && x < kW && y >= 0 && y < kH) p[size_t(y * kW + x)] = c;
}

// The base of all eight pictures; only the colour of the link differs.
Image Network(UCHAR link) {
  Image p;
  p.fill(PegColorLightGray);
  Fill(p, 4, 12, 30, 38, PegColorDarkBlue);  // controller
  // Four boxes 19 wide at 28 apart, from x = 70, 98, 126 and 154.
  for (int d = 0; d < 4; ++d) Fill(p, 70 + 28 * d, 30, 88 + 28 * d, 46, PegColorDarkGray);  // drives
  Fill(p, 31, kLinkY - 1, 175, kLinkY + 1, link);
  // A stub 3 wide from the link down to row 29, directly above the drive's top edge at 30.
  for (int d = 0; d < 4; ++d) Fill(p, 78 + 28 * d, kLinkY, 80 + 28 * d, 29, link);
  return p;
}

// Picture 1: the broken link, a spark at the break and a no-entry sign above it.
Image Broken() {
  Image p = Network(PegColorRed);
  // Cuts a gap of 9 columns, 48 to 56, into the link by painting the background colour over it. It
  // must come before the spark, which crosses the same place.
  Fill(p, 48, kLinkY - 2, 56, kLinkY + 2, PegColorLightGray);
  // A diagonal of single pixels from (48, 29) up to (56, 21), centred on the gap.
  for (int k = -4; k <= 4; ++k) Fill(p, 52 + k, kLinkY - k, 52 + k, kLinkY - k, PegColorYellow);
  for (int y = 0; y < 20; ++y)
    for (int x = 42; x < 62; ++x) {
      const int dx = x - 52, dy = y - 10;
      // 81 is 9 squared: a disc of radius 9 around (52, 10). Inside it a white bar covers 2 rows
      // and 6 columns to each side of the centre, so 5 by 13 pixels.
      if (dx * dx + dy * dy <= 81) p[size_t(y * kW + x)] = dy * dy <= 4 && dx * dx <= 36 ? PegColorWhite : PegColorRed;
    }
  return p;
}

// Pictures 2..7: an arrow out to the drives above the link and one back below it, a step further each.
Image Traffic(int step) {
  Image p = Network(PegColorBlack);
  // Steps run from 0 to 5, so the outgoing arrow moves from x = 36 to 146 and the returning one
  // from 160 to 50.
  const int out = 36 + 22 * step, back = 160 - 22 * step;
  for (int k = 0; k < 6; ++k) {
    Fill(p, out - 8, kLinkY - 8, out, kLinkY - 7, PegColorYellow);
    Fill(p, out - k, kLinkY - 11 + k / 2, out - k, kLinkY - 4 - k / 2, PegColorYellow);
    Fill(p, back, kLinkY + 6, back + 8, kLinkY + 7, PegColorYellow);
    Fill(p, back + k, kLinkY + 3 + k / 2, back + k, kLinkY + 10 - k / 2, PegColorYellow);
  }
  return p;
}

// The bitmaps hold pointers into images of the same object, so it must not be copied or moved once
// built.
struct NetworkPictures {
  std::array<Image, 8> images;
  std::array<PegBitmap, 8> bitmaps;
  NetworkPictures() {
    images[0] = Network(PegColorBlack);
    images[1] = Broken();
    for (int k = 2; k < 8; ++k) images[size_t(k)] = Traffic(k - 2);
    for (size_t k = 0; k < 8; ++k) {
      bitmaps[k].uFlags = BMF_RAW;
      bitmaps[k].wWidth = kW;
      bitmaps[k].wHeight = kH;
      bitmaps[k].pStart = images[k].data();
    }
  }
};

const PegBitmap* NetworkPicture(int k) {
  // Built on the first call and kept until the program ends, so the pointers handed to a picture
  // widget outlive every screen. k must be 0 to 7.
  static NetworkPictures pictures;
  return &pictures.bitmaps[size_t(k)];
}

// Takes absolute corners. PegColorNone leaves the prompt's own colour, and small selects Font13.
// The style includes TT_COPY, so callers may pass local buffers to the field later.
PegPrompt* Field(PegThing* screen, int l, int t, int r, int b, const PEGCHAR* text, UCHAR colour, bool small) {
  auto* p = new PegPrompt(PegRect(l, t, r, b), text, 0, kFieldStyle);
  if (colour != PegColorNone) p->SetColor(0, colour);
  if (small) p->SetFont(&Font13);
  screen->Add(p, false);
  return p;
}

}  // namespace

MlinkTestScreen::MlinkTestScreen(int x, int y, PegThing* owner, ServiceSystemMachine& machine)
    : TestScreenFrame<MlinkTestScreen>(x, y, owner, 3424, 3014, kTimer), m_Machine(machine) {
  BuildTiming(x, y);
  BuildStations(x, y);
  BuildMaster(x, y);
  m_Picture = new PegPicture(PegRect(x + 545, y + 376, x + 724, y + 425), 8);
  for (int k = 0; k < 8; ++k) m_Picture->SetPicture(k, NetworkPicture(k));
  Add(m_Picture, false);
  // Has to follow the three Build calls, because it writes into the fields they create.
  FillFixedParts();
}

void MlinkTestScreen::BuildTiming(int x, int y) {
  struct Cell {
    int32_t caption;
    int left, right, top;
    int timing;  // -1: the network type
  } const cells[] = {{3166, 50, 249, 25, -1},          {3064, 305, 444, 25, IRQ_DELAY},
                     {3073, 305, 444, 85, IRQ_DELAY_MAX}, {3159, 455, 594, 25, CYCLE},
                     {3162, 455, 594, 85, CYCLE_MAX},     {3161, 605, 744, 25, LATENCY},
                     {3163, 605, 744, 85, LATENCY_MAX}};
  // Each entry makes two fields, a caption 30 high and its value directly below. The value's
  // pointer goes to m_Timing under the entry's index, or to m_Type for -1.
  for (const Cell& c : cells) {
    Field(this, x + c.left, y + c.top, x + c.right, y + c.top + 29, PegTextThing::LookupString(c.caption), kPaleYellow,
          true);
    PegPrompt* value = Field(this, x + c.left, y + c.top + 30, x + c.right, y + c.top + 59, L"", PegColorNone, false);
    if (c.timing < 0)
      m_Type = value;
    else
      m_Timing[c.timing] = value;
  }
}

void MlinkTestScreen::BuildStations(int x, int y) {
  Field(this, x + 50, y + 160, x + 249, y + 189, PegTextThing::LookupString(573), kGreen, false);
  Field(this, x + 255, y + 160, x + 454, y + 189, PegTextThing::LookupString(515), kGreen, false);
  for (int32_t r = 0; r < kRows; ++r) {
    const int top = y + 195 + 35 * r;
    m_Axis[r] = Field(this, x + 10, top, x + 49, top + 29, L"", kPaleYellow, false);
    m_Watchdog[r] = Field(this, x + 50, top, x + 249, top + 29, L"", PegColorNone, false);
    m_Timeout[r] = Field(this, x + 255, top, x + 454, top + 29, L"", PegColorNone, false);
  }
}

void MlinkTestScreen::BuildMaster(int x, int y) {
  static const wchar_t* const kCaptions[6] = {L"Ver", L"C_MOD", L"C_TIME", L"t_mcyc", L"t-cyc", L"BYTE"};
  for (int32_t j = 0; j < 6; ++j) {
    const int top = y + 160 + 35 * j;
    Field(this, x + 465, top, x + 544, top + 29, kCaptions[j], kPaleYellow, false);
    m_MasterValue[j] = Field(this, x + 545, top, x + 744, top + 29, L"", PegColorNone, false);
  }
}

// The text is always stored but drawn only when the field is visible, so this also works from the
// constructor, before the screen is shown.
void MlinkTestScreen::Show(PegPrompt* field, const wchar_t* text) {
  field->DataSet(text);
  if (field->IsVisible()) field->Draw();
}

// The real-time cycle rewrites the record once per network cycle: one copy of one cycle.
void MlinkTestScreen::CopyStatus() {
  // Without a configured network m_Status keeps what it held. The check stands before the guard,
  // so the scheduler is held for little more than the copy.
  if (!m_Machine.IsMLinkConfigured()) return;
  krn::SchedulerGuard rt;
  m_Status = m_Machine.MLinkStatus();
}

void MlinkTestScreen::FillFixedParts() {
  CopyStatus();
  if (m_Machine.IsMLinkConfigured()) {
    for (int32_t r = 0; r < m_Status.stationCount && r < kRows; ++r) {
      // The letter follows the axis number in the station's record, not the row. Rows past the
      // station count keep their empty letter.
      const wchar_t letter[2] = {wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(m_Status.station[r].axis))), 0};
      Show(m_Axis[r], letter);
    }
  }
  const uint32_t flags = m_Machine.GetMLinkFlags();
  // Bit 0 is tested first and wins if both are set; with neither set the type stays blank.
  if (flags & 1)
    Show(m_Type, L"Mechatrolink 1");
  else if (flags & 2)
    Show(m_Type, L"Mechatrolink 2");
  const MLinkMasterSettings m = m_Machine.GetMLinkMasterSettings();
  // The order must match kCaptions in BuildMaster, as both are walked with the same index.
  const long values[6] = {m.version, m.mode, m.time, m.cycle, m.stationBytes, m.frameBytes};
  wchar_t text[32];
  for (int32_t j = 0; j < 6; ++j) {
    // The first three are shown in hexadecimal and the rest in decimal: 26 appears as 0x1A or as
    // 26.
    std::swprintf(text, 32, j < 3 ? L"0x%02lX" : L"%ld", values[j]);
    Show(m_MasterValue[j], text);
  }
}

void MlinkTestScreen::Animate() {
  if (m_Status.faultWord == 0) {
    // The two phase flags detect a change of state, so that the counter is set to the start of its
    // own range once and then runs on. Without the reset, a counter left from the other state
    // would select that state's pictures.
    if (!m_TrafficPhase) {
      m_TrafficPhase = true;
      m_Counter = kTrafficStart;
      m_FaultPhase = false;
    }
    // The step comes before the test: the first refresh of the phase gives 51, and after 199 the
    // counter returns to 50.
    if (++m_Counter >= kTrafficEnd) m_Counter = kTrafficStart;
  } else {
    if (!m_FaultPhase) {
      m_FaultPhase = true;
      m_Counter = 0;
      m_TrafficPhase = false;
    }
    // Runs through 0 to 49, so pictures 0 and 1 alternate and the link seems to flash between
    // whole and broken.
    if (++m_Counter >= kFaultEnd) m_Counter = 0;
  }
  m_Picture->Select(m_Counter / kRefreshesPerPicture);
}

void MlinkTestScreen::Refresh() {
  CopyStatus();
  wchar_t text[32];
  // Limits the rows to the fields that exist, whatever the record's station count says.
  const int32_t rows = m_Status.stationCount < kRows ? m_Status.stationCount : kRows;
  for (int32_t r = 0; r < rows; ++r) {
    std::swprintf(text, 32, L"%ld", long(m_Status.station[r].wdtErrors));
    Show(m_Watchdog[r], text);
  }
  for (int32_t r = 0; r < rows; ++r) {
    std::swprintf(text, 32, L"%ld", long(m_Status.station[r].timeouts));
    Show(m_Timeout[r], text);
  }
  // These go to four consecutive cells from CYCLE on, so the array must keep the order of the
  // timing indexes.
  const long times[4] = {m_Status.execTime, m_Status.execTimeMax, m_Status.period, m_Status.periodMax};
  for (int k = 0; k < 4; ++k) {
    std::swprintf(text, 32, L"%ld", times[k]);
    Show(m_Timing[CYCLE + k], text);
  }
  // The record's latency and latencyMax belong to the IRQ_DELAY cells, not to the cells indexed
  // LATENCY and LATENCY_MAX.
  std::swprintf(text, 32, L"%d", int(m_Status.latency));
  Show(m_Timing[IRQ_DELAY], text);
  std::swprintf(text, 32, L"%d", int(m_Status.latencyMax));
  Show(m_Timing[IRQ_DELAY_MAX], text);
  // Uses the fault word copied at the start of this refresh.
  Animate();
}

// Its soft keys are every third text from 3014.
void MlinkTestScreen::OnShow() {
  g_MainFrame.RegisterScreen(this, 3424, 3014, 3017, 3020, 3023, 3026, 3029, 3032, 3035);
}

bool MlinkTestScreen::OnKey(int32_t key) {
  switch (key) {
    case KEY_F1:
      // Takes the drives' positions only once every station answered the new connection.
      m_Machine.RestartMLink();
      return true;
    case KEY_F1 + 1:
      // The key counts as handled even when no network is configured and nothing is disconnected.
      if (m_Machine.IsMLinkConfigured()) m_Machine.DisconnectMLink();
      return true;
    case KEY_ESC:
      return false;
    default:
      // Keys that IsFrameKey does not recognise are reported as handled and have no effect here;
      // the frame's own keys get false, like Esc.
      return !IsFrameKey(key);
  }
}
