/*
 * Turns polygons given in user units into integer grid graphs, runs one operation on the graph
 * list and hands the resulting polygons back point by point. Input goes through StartPolygonAdd,
 * AddPoint and EndPolygonAdd, and Do_Operation then works on the list those calls filled. Results
 * are read from the head of the same list: StartPolygonGet, then PolygonHasMorePoints before each
 * point, then EndPolygonGet, which drops that polygon so that the next one comes up. Scale
 * settings belong before the first point, since AddPoint converts at once and the getters convert
 * back with the values then in force.
 */
#include "geometry/boolean/Bool_Engine.h"

#include <cmath>
#include <cstdarg>
#include <ctime>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Node.h"
#include "platform/kernel/files.h"

namespace {

// 2^63: the first value a signed 64-bit grid coordinate cannot hold.
constexpr double kGridLimit = 9.223372036854776e18;

}  // namespace

Bool_Engine::Bool_Engine() : m_progress(GetBoolProgressHooks()) {
  // Methods here that create or delete graph elements open this scope on the engine's own arena
  // first; a new method that does so needs it too.
  BoolArena::Scope scope(&m_arena);
  m_graphlist = new BoolGraphList(this);
  m_linkiter = new DL_Iter<BoolLink*>;
  SetLog(false);
}

Bool_Engine::~Bool_Engine() {
  BoolArena::Scope scope(&m_arena);
  CloseLog();
  // The first point of a polygon still open belongs to no link yet.
  if (m_GraphToAdd != nullptr && m_GraphToAdd->GetNumberOfLinks() == 0) delete m_firstNodeToAdd;
  delete m_linkiter;
  delete m_graphlist;
}

// ---- Reporting ----

void Bool_Engine::ReportState(const char* text) { Log("%s \n", text); }

void Bool_Engine::ReportError(const char* text, const char* title) {
  Log("%s %s\n", "FATAL ERROR: ", title);
  Log("%s %s\n", "FATAL ERROR: ", text);
  // ToGrid and RunOperation rely on this call not returning, so an override has to throw as well.
  throw Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1);
}

void Bool_Engine::ReportInfo(const char* text, const char* title) {
  Log("%s %s\n", "FATAL ERROR: ", title);
  Log("%s %s\n", "FATAL ERROR: ", text);
}

void Bool_Engine::Log(const char* format, ...) {
  // With no file open this does nothing, which lets the setters log unconditionally.
  if (m_logfile == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(m_logfile, format, args);
  va_end(args);
}

void Bool_Engine::CloseLog() {
  if (m_logfile != nullptr) std::fclose(m_logfile);
  m_logfile = nullptr;
}

void Bool_Engine::SetLog(bool on) {
  m_doLog = on;
  if (!on) {
    CloseLog();
    return;
  }
  // Switching on twice keeps the open file; opening again with "w" would empty it.
  if (m_logfile != nullptr) return;
  m_logfile = krn::fopen("c:\\temp\\boolengine.log", "w");
  if (m_logfile == nullptr) {
    std::fprintf(stderr, "Bool_Engine: Unable to write to Boolean Engine logfile\n");
    return;
  }
  // The program clock's local time, as the C library's 24-character text with its line feed.
  time_t seconds = static_cast<time_t>(krn::LocalEpochSeconds());
  struct tm local;
  // The seconds already carry the local offset, so they are split as UTC; localtime_r would apply
  // the offset a second time.
  gmtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y\n", &local);
  Log("Logfile created on:\t\t\t%s", text);
}

// ---- Settings ----

void Bool_Engine::SetLogged(double* setting, const char* name, double value) {
  *setting = value;
  Log("Bool_Engine::%s = %f\n", name, value);
}

void Bool_Engine::SetMarge(double marge) { SetLogged(&m_MARGE, "m_MARGE", marge); }

void Bool_Engine::SetRoundfactor(double roundfactor) {
  SetLogged(&m_ROUNDFACTOR, "m_ROUNDFACTOR", roundfactor);
}

void Bool_Engine::SetDGrid(double dgrid) { SetLogged(&m_DGRID, "m_DGRID", dgrid); }

void Bool_Engine::SetGrid(int64_t grid) {
  // Must not be zero: FromGrid and SetInternalMarge divide by it.
  m_GRID = grid;
  Log("Bool_Engine::m_GRID = %lld\n", static_cast<long long>(grid));
}

void Bool_Engine::SetCorrectionAber(double aber) {
  SetLogged(&m_CORRECTIONABER, "m_CORRECTIONABER", aber);
}

void Bool_Engine::SetCorrectionFactor(double factor) {
  SetLogged(&m_CORRECTIONFACTOR, "m_CORRECTIONFACTOR", factor);
}

void Bool_Engine::SetSmoothAber(double aber) { SetLogged(&m_SMOOTHABER, "m_SMOOTHABER", aber); }

void Bool_Engine::SetMaxlinemerge(double maxline) {
  SetLogged(&m_MAXLINEMERGE, "m_MAXLINEMERGE", maxline);
}

// With m_GRID 100 and m_DGRID 1000, a marge of 0.5 gives 50000 on the grid;
// SetInternalMarge(50000) leads back to 0.5.
int64_t Bool_Engine::GetInternalMarge() const { return GridTrunc(OnGrid(m_MARGE)); }

void Bool_Engine::SetInternalMarge(int64_t marge) {
  m_MARGE = static_cast<double>(marge) / static_cast<double>(m_GRID) / m_DGRID;
}

double Bool_Engine::GetInternalCorrectionAber() const { return OnGrid(m_CORRECTIONABER); }

double Bool_Engine::GetInternalCorrectionFactor() const { return OnGrid(m_CORRECTIONFACTOR); }

double Bool_Engine::GetInternalSmoothAber() const { return OnGrid(m_SMOOTHABER); }

int64_t Bool_Engine::GetInternalMaxlinemerge() const { return GridTrunc(OnGrid(m_MAXLINEMERGE)); }

// ---- Polygon input ----

bool Bool_Engine::StartPolygonAdd(GroupType group) {
  BoolArena::Scope scope(&m_arena);
  // One polygon is open at a time; a second start is refused until EndPolygonAdd has run.
  if (m_GraphToAdd != nullptr) return false;
  m_GraphToAdd = new BoolGraph(this);
  m_graphlist->insbegin(m_GraphToAdd);
  m_groupType = group;
  return true;
}

// round(u x m_DGRID) x m_GRID: the nearest grid point, so that a coordinate such as 260.566,
// whose product with 1000 lies just below 260566 in binary, keeps its value. A value the 64-bit
// grid cannot hold is refused before anything is changed.
int64_t Bool_Engine::ToGrid(double u, const char* overflowText) {
  double scaled = u * m_DGRID * static_cast<double>(m_GRID);
  // With m_DGRID 1000 and m_GRID 100, 260.566 becomes 260566 steps and then 26056600. Rounding
  // comes before the multiplication, so every result is a whole multiple of m_GRID.
  double steps = std::round(u * m_DGRID);
  int64_t grid = 0;
  // The order matters: the range tests on steps come before its cast to int64_t, which is
  // undefined for a value out of range. A NaN fails the first comparison and is refused too.
  bool fits = scaled < kGridLimit && scaled > -kGridLimit && steps < kGridLimit &&
              steps > -kGridLimit &&
              !__builtin_mul_overflow(static_cast<int64_t>(steps), m_GRID, &grid);
  if (!fits) ReportError(overflowText, "");
  return grid;
}

// The nearest whole step of m_GRID (halves away from zero), in user units.
double Bool_Engine::FromGrid(int64_t v) const {
  // Integer division drops the rest, which is then judged by itself: for m_GRID 100, 1250 gives 12
  // rest 50 and goes up to 13, and -1250 gives -12 rest -50 and goes to -13.
  int64_t steps = v / m_GRID;
  int64_t rest = v % m_GRID;
  if (rest != 0 && static_cast<uint64_t>(Bool_Engine::babs(rest)) * 2 >=
                       static_cast<uint64_t>(Bool_Engine::babs(m_GRID)))
    steps += (rest < 0) == (m_GRID < 0) ? 1 : -1;
  return static_cast<double>(steps) / m_DGRID;
}

bool Bool_Engine::AddPoint(double x, double y, int32_t tag) {
  BoolArena::Scope scope(&m_arena);
  if (m_GraphToAdd == nullptr) return false;
  // Both coordinates are converted before the node exists, so a refused value leaves the open
  // polygon as it was.
  int64_t gx = ToGrid(x, "X coordinate of vertex to big");
  int64_t gy = ToGrid(y, "Y coordinate of vertex to big");
  auto* node = new Node(gx, gy);
  if (m_firstNodeToAdd == nullptr) {
    m_firstNodeToAdd = node;
  } else {
    // The tag goes to the link that ends at this point; the first point has no such link, so its
    // tag is not kept.
    m_GraphToAdd->AddLink(m_lastNodeToAdd, node, tag);
  }
  m_lastNodeToAdd = node;
  return true;
}

// A polygon of fewer than three points bounds no area: it is dropped and refused.
bool Bool_Engine::EndPolygonAdd() {
  BoolArena::Scope scope(&m_arena);
  if (m_GraphToAdd == nullptr) return false;
  // Each point after the first adds a link, so two links mean three points. The closing link, with
  // tag 0, comes only after this test.
  bool accepted = m_GraphToAdd->GetNumberOfLinks() >= 2;
  if (accepted) {
    m_GraphToAdd->AddLink(m_lastNodeToAdd, m_firstNodeToAdd, 0);
    m_GraphToAdd->SetGroup(m_groupType);
  } else {
    // A lone first point is in no link, so deleting the graph would not reach it.
    if (m_GraphToAdd->GetNumberOfLinks() == 0) delete m_firstNodeToAdd;
    DL_Iter<BoolGraph*> it(m_graphlist);
    // Taken out of the list before it is deleted, so the list keeps no dangling pointer.
    if (it.toitem(m_GraphToAdd)) it.remove();
    delete m_GraphToAdd;
  }
  m_GraphToAdd = nullptr;
  m_firstNodeToAdd = m_lastNodeToAdd = nullptr;
  return accepted;
}

// ---- Operation ----

bool Bool_Engine::Do_Operation(int32_t operation) {
  BoolArena::Scope scope(&m_arena);
  // The graphs change now: none stays known as clean for an operation.
  for (BoolGraph* graph : *m_graphlist) graph->ForgetClean();
  try {
    RunOperation(operation);
  } catch (const Bool_Engine_Error& error) {
    CloseLog();
    ReportInfo(error.GetErrorMessage(), "error");
    throw Bool_Engine_Error(error);
  } catch (...) {
    CloseLog();
    ReportInfo("Unknown exception", "error");
    throw;
  }
  // Failure leaves by exception, so false is never returned.
  return true;
}

void Bool_Engine::RunOperation(int32_t operation) {
  switch (operation) {
    case OP_OR:
    case OP_AND:
    case OP_EXOR:
    case OP_A_SUB_B:
    case OP_B_SUB_A:
      m_graphlist->Boolean(static_cast<BOOL_OP>(operation), m_intersectionruns);
      break;
    case OP_CORRECTION:
      m_graphlist->Correction();
      break;
    case OP_SMOOTHEN:
      m_graphlist->Smoothen(GetInternalSmoothAber());
      break;
    case OP_MAKERING:
      m_graphlist->MakeRings();
      break;
    default:
      ReportError("Wrong operation", "Command Error");
  }
}

// ---- Result output ----

bool Bool_Engine::StartPolygonGet() {
  // The head graph is only looked at here, so another call before EndPolygonGet starts the same
  // polygon again.
  if (m_graphlist->empty()) return false;
  m_getGraph = m_graphlist->headitem();
  m_getLink = m_getGraph->GetFirstLink();
  m_getNode = m_getLink->GetBeginNode();
  m_numPtsInPolygon = m_getGraph->GetNumberOfLinks();
  m_numNodesVisited = 0;
  return true;
}

// Moves to the next point as well as testing for it, so call it exactly once per point. The first
// call stays on the start node; a triangle with three links answers true three times, then false.
bool Bool_Engine::PolygonHasMorePoints() {
  if (m_getGraph == nullptr) return false;
  if (m_numNodesVisited == 0) {
    m_numNodesVisited = 1;
    return true;
  }
  if (m_numNodesVisited >= m_numPtsInPolygon) return false;
  // Steps to the far end of the current link, then on to the link that follows at that node.
  Node* next = m_getLink->GetOther(m_getNode);
  BoolLink* link = m_getLink->NextAtNode(next);
  // Every result node joins two links; anything else ends the polygon rather than the program.
  if (link == nullptr) return false;
  // The next step reads this link: it is on its way while the caller reads the point.
  __builtin_prefetch(link);
  m_getNode = next;
  m_getLink = link;
  m_numNodesVisited++;
  return true;
}

double Bool_Engine::GetPolygonXPoint() const { return FromGrid(m_getNode->GetX()); }

double Bool_Engine::GetPolygonYPoint() const { return FromGrid(m_getNode->GetY()); }

// Tag of the link that leads from the current point to the next one.
int32_t Bool_Engine::GetPolygonPointTag() const { return m_getLink->GetTag(); }

void Bool_Engine::EndPolygonGet() {
  BoolArena::Scope scope(&m_arena);
  if (m_graphlist->empty()) return;
  BoolGraph* graph = m_graphlist->headitem();
  m_graphlist->removehead();
  delete graph;
  // These pointed into the deleted graph; with m_getGraph null, PolygonHasMorePoints answers false
  // until the next StartPolygonGet.
  m_getGraph = nullptr;
  m_getLink = nullptr;
  m_getNode = nullptr;
}
