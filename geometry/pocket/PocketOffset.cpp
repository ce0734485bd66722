#include "geometry/pocket/PocketOffset.h"

#include <cmath>
#include <memory>

#include "geometry/boolean/Bool_Engine.h"
#include "geometry/pocket/PocketRebuildArcs.h"

double PocketRoundFactor = 1.5;

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr int kMaxChords = 100;

double PositiveAngle(const PocketPoint& p, const PocketPoint& centre) {
  double a = std::atan2(p.y - centre.y, p.x - centre.x);
  return a < 0 ? a + kTwoPi : a;
}

// The angle to walk from start to end, positive clockwise (each chord step subtracts it). An arc
// that ends where it starts is a full circle, not a point.
double ArcSweep(const PocketPoint& start, const PocketPoint& end, const PocketPoint& centre,
                int32_t kind) {
  bool full = start.Distance(end) <= 1e-9;
  double aS = PositiveAngle(start, centre);
  double aE = PositiveAngle(end, centre);
  if (kind == -1) return full ? kTwoPi : (aE <= aS ? aS - aE : kTwoPi - aE + aS);
  return full ? -kTwoPi : (aS <= aE ? -(aE - aS) : -(kTwoPi - aS + aE));
}

int ChordCount(double sweep, double radius, double aber) {
  if (!(radius > 0.0) || radius < aber / 2.0) return 1;
  double chord = 2.0 * std::acos((radius - aber) / radius);
  double count = std::ceil(std::fabs(sweep) / chord);
  if (!(count < kMaxChords)) return kMaxChords;
  return count < 1.0 ? 1 : static_cast<int>(count);
}

// Switches the engine's link-flag record on for one operation and off again, whatever happens.
class FlagRecording {
 public:
  explicit FlagRecording(LinkFlagRecord& record) : m_record(record) { m_record.recording = 1; }
  ~FlagRecording() { m_record.recording = 0; }
  FlagRecording(const FlagRecording&) = delete;
  FlagRecording& operator=(const FlagRecording&) = delete;

 private:
  LinkFlagRecord& m_record;
};

std::unique_ptr<Bool_Engine> NewPocketEngine() {
  auto engine = std::make_unique<Bool_Engine>();
  PocketEngineSettings(engine.get());
  return engine;
}

}  // namespace

void PocketEngineSettings(Bool_Engine* engine) {
  engine->SetMarge(0.001);
  engine->SetGrid(10000);
  engine->SetDGrid(1000.0);
  engine->SetCorrectionFactor(500.0);
  engine->SetCorrectionAber(PocketCorrectionAber);
  engine->SetSmoothAber(10.0);
  engine->SetMaxlinemerge(1000.0);
  engine->SetRoundfactor(1.0);
}

void PocketAddVertex(Bool_Engine* engine, const PocketVertex& vertex,
                     const PocketVertex* previous) {
  if (vertex.kind == 0 || previous == nullptr) {
    engine->AddPoint(vertex.end.x, vertex.end.y, vertex.tag);
    return;
  }
  const PocketPoint& centre = vertex.centre;
  double sweep = ArcSweep(previous->end, vertex.end, centre, vertex.kind);
  double radius = vertex.end.Distance(centre);
  int chords = ChordCount(sweep, radius, engine->GetCorrectionAber());
  double step = sweep / chords;
  PocketPoint p = previous->end;
  for (int i = 0; i < chords; i++) {
    double b = std::atan2(p.y - centre.y, p.x - centre.x) - step;
    p = {centre.x + radius * std::cos(b), centre.y + radius * std::sin(b)};
    engine->AddPoint(p.x, p.y, vertex.tag);
  }
}

// The whole set is one polygon: every later contour hangs on the end of the first by a bridge
// out and back along the same line. Empty contours are passed over; the first contour with
// vertices is the one the others hang on.
void PocketAddToEngine(const PocketProfileSet& set, Bool_Engine* engine, GroupType group) {
  engine->SetHoleLinking(true);
  engine->StartPolygonAdd(group);
  const PocketVertex* anchor = nullptr;
  for (const PocketContour& contour : set) {
    if (contour.empty()) continue;
    bool first = anchor == nullptr;
    const PocketVertex* previous = nullptr;
    for (const PocketVertex& vertex : contour) {
      PocketAddVertex(engine, vertex, previous);
      previous = &vertex;
    }
    if (first)
      anchor = previous;
    else
      engine->AddPoint(anchor->end.x, anchor->end.y, 0);
  }
  engine->EndPolygonAdd();
}

void PocketReadFromEngine(PocketProfileSet& set, Bool_Engine* engine) {
  set.clear();
  while (engine->StartPolygonGet()) {
    set.emplace_back();
    PocketContour& contour = set.back();
    while (engine->PolygonHasMorePoints())
      contour.emplace_back(PocketPoint(engine->GetPolygonXPoint(), engine->GetPolygonYPoint()),
                           engine->GetPolygonPointTag());
    if (!contour.empty()) contour.push_back(contour.front());
    PocketRebuildArcs(contour);
    engine->EndPolygonGet();
  }
}

void PocketOffsetProfiles(PocketProfileSet& set, double distance) {
  std::unique_ptr<Bool_Engine> engine = NewPocketEngine();
  PocketAddToEngine(set, engine.get(), GROUP_A);
  engine->SetRoundfactor(PocketRoundFactor);
  engine->SetCorrectionFactor(-distance);
  engine->Do_Operation(OP_CORRECTION);
  PocketReadFromEngine(set, engine.get());
}

namespace {

// The set becomes the operation's result on the set (group A) and the other (group B).
void PocketCombineProfiles(PocketProfileSet& set, const PocketProfileSet& other, BOOL_OP operation) {
  std::unique_ptr<Bool_Engine> engine = NewPocketEngine();
  PocketAddToEngine(set, engine.get(), GROUP_A);
  PocketAddToEngine(other, engine.get(), GROUP_B);
  engine->Do_Operation(operation);
  PocketReadFromEngine(set, engine.get());
}

}  // namespace

void PocketUnionProfiles(PocketProfileSet& set, const PocketProfileSet& other) {
  PocketCombineProfiles(set, other, OP_OR);
}

void PocketSubtractProfiles(PocketProfileSet& set, const PocketProfileSet& other) {
  PocketCombineProfiles(set, other, OP_A_SUB_B);
}

// The chords' shoelace sum plus, for every arc, the circular segment between it and its chord.
double PocketSignedArea(const PocketContour& contour) {
  double twice = 0.0;
  for (size_t i = 1; i < contour.size(); ++i) {
    const PocketPoint& a = contour[i - 1].end;
    const PocketVertex& v = contour[i];
    twice += a.x * v.end.y - v.end.x * a.y;
    if (v.kind == 0) continue;
    double sweep = -ArcSweep(a, v.end, v.centre, v.kind);  // counter-clockwise positive
    double radius = v.end.Distance(v.centre);
    twice += radius * radius * (sweep - std::sin(sweep));
  }
  if (contour.size() > 1) {
    const PocketPoint& a = contour.back().end;
    const PocketPoint& b = contour.front().end;
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2.0;
}

bool PocketUnionFlagsTest(const PocketProfileSet& set, const PocketProfileSet& other) {
  std::unique_ptr<Bool_Engine> engine = NewPocketEngine();
  LinkFlagRecord& record = engine->GetLinkFlagRecord();
  record.Clear();
  PocketAddToEngine(set, engine.get(), GROUP_A);
  PocketAddToEngine(other, engine.get(), GROUP_B);
  {
    FlagRecording recording(record);
    engine->Do_Operation(OP_OR);
  }
  PocketProfileSet discarded;
  PocketReadFromEngine(discarded, engine.get());
  return record.All();
}
