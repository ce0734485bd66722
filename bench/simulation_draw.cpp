// The simulation screen's path drawing: a path of 10,000, 100,000 and 1,000,000 records
// (straight feed moves with a quarter arc every 50th record, a slowly descending spiral) taken
// over from the graphic channel's queue and drawn by the "Draw Cycle" thread into the headless
// frame buffer, in the fitted isometric view. The figures: records per second of wall time from
// the thread's start to its end, and the processor time of the drawing (the main thread sleeps
// while it waits). The drawing of 1,000,000 records is set beside the same points drawn as one
// polyline in the same process: every point the drawing hands to the line routine (the end of
// each straight move, the half-degree steps and the end of each arc) put through the same view
// and drawn with the same line routine into the same frame buffer, in one drawing bracket. The
// two take turns, three times each, and the fastest of each counts (processor time, so other
// processes on a shared machine count little). The heap the take-over adds is given per record.
// One line per figure, "key: value".
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchSmoke.h"
#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "iso/PathRecordQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegScreen.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncProbe.h"
#include "app/EngineScreenMachine.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/graphics/ViewTransform.h"

// The screen's drawing, started and awaited as its redraw does, and its main view.
class SimulationScreenProbe {
 public:
  static void TakeOver(SimulationScreen* s) { s->TakeOverPath(); }
  static void Draw(SimulationScreen* s) {
    s->StartDrawCycle();
    while (s->IsDrawing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s->StopDrawCycle();  // joins the ended thread
  }
  static const ViewTransform& Main(SimulationScreen* s) { return s->m_MainView; }
  static int32_t ViewportWidth(SimulationScreen* s) { return s->m_Viewport.GetWidth(); }
};

namespace {

std::vector<std::pair<std::string, double>> g_Figures;

// The heap in use, large blocks (mapped on their own) included.
double HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Point3 {
  double x, y, z;
};

void SetUpMachine() {
  SetUpMillAxes();
  CncProbe::TickPeriod() = 1.0;
  for (int a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 51, 1.0);  // every axis counts positive
  IsoChannel& g = g_CNC.Iso().Channel(CH_GRAPHIC);
  g.Init(CH_GRAPHIC, 1, 0);
  g.Close();
}

// The points an unpaced counter-clockwise arc about the origin in the X-Y plane is drawn
// through: half a degree apart from its start, then its end.
void ArcPoints(const Point3& from, const Point3& to, std::vector<Point3>& points) {
  constexpr double kToDeg = 180.0 / ViewTransform::kPi;
  const double r = std::hypot(from.x, from.y);
  const double start = std::atan2(from.y, from.x) * kToDeg;
  double end = std::atan2(to.y, to.x) * kToDeg;
  if (end <= start) end += 360.0;
  const double sweep = end - start;
  const double rise = to.z - from.z;
  double helix = from.z;
  for (double alpha = start; alpha <= end; alpha += 0.5) {
    points.push_back({r * std::cos(alpha * ViewTransform::kDegToRad),
                      r * std::sin(alpha * ViewTransform::kDegToRad), helix});
    const double dh = std::fabs(0.5 / sweep) * std::fabs(rise);
    helix += rise >= 0 ? dh : -dh;
  }
  points.push_back(to);
}

// Fills the graphic channel's queue and returns the points of its drawing.
std::vector<Point3> FillPath(int records) {
  PathRecordQueue& q = g_CNC.Iso().Channel(CH_GRAPHIC).PathRecords();
  q.Clear();
  for (int a = 0; a < CHANNEL_AXES; ++a) {
    q.m_Minimum[a] = 1000000.0;
    q.m_Maximum[a] = -1000000.0;
    q.m_LastPosition[a] = 0;
  }
  std::vector<Point3> points;
  double x = 40, y = 0;
  for (int i = 0; i < records; ++i) {
    PathRecord r;
    r.sourceLine = i;
    r.planeAxis1 = 0;
    r.planeAxis2 = 1;
    r.moveValue = 1000;
    r.flags = 0x02;
    const double t = i * 0.01;
    const double radius = 40.0 + 30.0 * std::sin(t * 0.37);
    if (i % 50 == 49) {
      // A quarter turn about the origin at the present radius.
      const double rr = std::hypot(x, y);
      const double a = std::atan2(y, x) + M_PI / 2;
      r.motionKind = 3;
      r.end[0] = rr * std::cos(a);
      r.end[1] = rr * std::sin(a);
    } else {
      r.motionKind = i == 0 ? 0 : 1;
      r.end[0] = radius * std::cos(t);
      r.end[1] = radius * std::sin(t);
    }
    r.end[2] = -5.0 * std::fmod(t, 1.0);
    const Point3 end{r.end[0], r.end[1], r.end[2]};
    if (r.motionKind == 3)
      ArcPoints(points.back(), end, points);
    else
      points.push_back(end);
    x = r.end[0];
    y = r.end[1];
    g_CNC.Iso().Channel(CH_GRAPHIC).AddPathRecord(r);
  }
  return points;
}

// The points drawn as one polyline through the screen's main view, in the viewport's colour of
// a worked move.
void DrawPolyline(SimulationScreen* s, const std::vector<Point3>& points) {
  const ViewTransform& view = SimulationScreenProbe::Main(s);
  const double ox = view.GetScreenOriginX(), oy = view.GetScreenOriginY();
  const PegColor colour(9, 9);
  PegScreen* screen = gui::Screen();
  screen->BeginDraw(s, PegRect(0, 0, SimulationScreenProbe::ViewportWidth(s) - 1,
                               gui::SCREEN_HEIGHT - 1));
  int px = 0, py = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    double x = points[i].x, y = points[i].y, z = points[i].z;
    view.TransformPoint(x, y, z, false);
    const int cx = static_cast<int>(ox + x), cy = static_cast<int>(oy - y);
    if (i > 0) screen->Line(s, px, py, cx, cy, colour, 1);
    px = cx;
    py = cy;
  }
  screen->EndDraw();
}

// The heap the path takes beside its packed records and the polyline's points, from before the
// queue is filled until the screen has taken the path over (a decoded copy the queue keeps for
// the screen counts wherever it is made).
void DrawPath(int records) {
  g_CNC.Iso().Channel(CH_GRAPHIC).PathRecords().Clear();
  malloc_trim(0);
  const double heap0 = HeapBytes();
  const std::vector<Point3> points = FillPath(records);
  static EngineScreenMachine machine(g_CNC);
  auto* s = new SimulationScreen(0, 35, nullptr, nullptr, nullptr, -1, -1, "BENCH",
                                 "C:\\ISO\\BENCH.TXT", 2, machine, machine);
  s->SetReusePath(1);  // the records stay in the queue for the next round
  // Shown, so that its lines reach the frame buffer (no message is handled while it runs).
  PegThing::Presentation()->Add(s);
  SimulationScreenProbe::TakeOver(s);
  const double packed =
      static_cast<double>(g_CNC.Iso().Channel(CH_GRAPHIC).PathRecords().PackedBytes());
  const double takeover = HeapBytes() - heap0 - packed -
                          static_cast<double>(points.capacity() * sizeof(Point3));
  const std::string n = std::to_string(records);
  double bestDraw = 1e300, bestLine = 1e300, wall = 0.0;
  // A drawing that takes more than a few seconds runs once.
  const int turns = records == 1'000'000 ? 3 : 1;
  for (int turn = 0; turn < turns && (turn == 0 || bestDraw < 5.0); ++turn) {
    const double wall0 = WallSeconds(), cpu0 = ProcessSeconds();
    SimulationScreenProbe::Draw(s);
    const double cpu = ProcessSeconds() - cpu0;
    if (cpu < bestDraw) {
      bestDraw = cpu;
      wall = WallSeconds() - wall0;
    }
    if (records != 1'000'000) continue;
    const double line0 = ProcessSeconds();
    DrawPolyline(s, points);
    bestLine = std::min(bestLine, ProcessSeconds() - line0);
  }
  PegThing::Presentation()->Remove(s);
  delete s;
  g_Figures.emplace_back("draw_cycle_" + n + "_records_per_s", records / wall);
  g_Figures.emplace_back("draw_cycle_" + n + "_wall_s", wall);
  g_Figures.emplace_back("draw_cycle_" + n + "_cpu_s", bestDraw);
  if (records != 1'000'000) return;
  g_Figures.emplace_back("polyline_" + n + "_points", static_cast<double>(points.size()));
  g_Figures.emplace_back("polyline_" + n + "_cpu_s", bestLine);
  g_Figures.emplace_back("simulation_draw_to_polyline_" + n, bestDraw / bestLine);
  g_Figures.emplace_back("path_packed_bytes_per_record", packed / records);
  g_Figures.emplace_back("simulation_takeover_bytes_per_record", takeover / records);
}

}  // namespace

int main() {
  const std::string root = StartBenchMachine("simulation-draw");
  if (root.empty()) return 1;
  gui::BuildFonts();
  SetUpMachine();
  for (int records : {10'000, 100'000, 1'000'000})
    if (!BenchSmoke() || records == 10'000) DrawPath(records);
  g_Figures.emplace_back("load_1min", LoadAverage());
  g_CNC.Iso().Channel(CH_GRAPHIC).PathRecords().Clear();
  g_CNC.Iso().Channel(CH_GRAPHIC).Close();
  StopBenchMachine(root);
  for (const auto& [key, value] : g_Figures) std::printf("%s: %.4g\n", key.c_str(), value);
  return 0;
}
