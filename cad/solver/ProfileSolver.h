// Completes the elements of a profile from the values the operator gave and from their
// neighbours: lines, arcs, connections (fillets), chamfers and tangents. The routines write only
// their output arguments and never change the model; an element that cannot be solved gets
// substitute values that show where it stands. Runs on the editor's drawing thread (and on the
// GUI thread while no pass runs); keeps no state between calls.
#pragma once

#include <atomic>
#include <cstdint>

#include "cad/model/CadModel.h"
#include "geometry/constructions/GeomHelper.h"
#include "platform/kernel/kernel.h"

namespace cad {

// The single-precision pi that the editor's degree conversions use.
constexpr double kCadPi = 3.1415927410125732;

// Input forms recognised by their given-value flags.
bool IsLengthOnlyLine(const CadElement& e);
bool IsEndPointOnlyLine(const CadElement& e);
bool IsChainedArc(const CadElement& e);

class ProfileSolver {
 public:
  virtual ~ProfileSolver() = default;
  // The main view's translation: where an element that cannot be solved is placed.
  double m_ViewTranslateX = 0.0;
  double m_ViewTranslateY = 0.0;

  // The drawing thread's stop request, polled before every profile, island and element of a
  // rebuild (null: never stopped).
  const std::atomic<bool>* m_StopRequest = nullptr;

  GeomHelper& Geom() { return m_Geom; }

  // --- the finished contours (end elements) ---
  // Rebuilds the end elements of every profile and island; their lists must be empty.
  void BuildEndElements(CadPiece& piece);
  // Solves the element at position into its working copy w by type.
  bool SolveElement(const CadProfile& profile, size_t position, CadElement& w);
  static void StoreSolvedValues(CadElement& e, double xi, double yi, double xf, double yf,
                                double xm, double ym, double xc, double yc, double r, double g23,
                                double a, double lx, double ly);
  static const CadElement* NextElement(const CadProfile& profile, size_t position);
  static void JoinToPrevious(CadElement& w, CadElement* last);
  static void RestoreInputFlags(const CadElement& e, CadElement& w);
  bool CompleteWithPrevious(const CadElement* q, CadElement& w) const;
  bool ContinueTangent(const CadElement& q, CadElement& w) const;
  bool CompleteWithNext(CadElement& w, const CadElement* n, const CadProfile& profile);
  bool IntersectWithNext(CadElement& w, const CadElement& n, const CadProfile& profile);
  static void OrderSolutions(const CadElement& w, double& x0, double& y0, double& x1, double& y1);

  // Neighbours before and after the element at position, passing over up to two skipped
  // elements on each side and wrapping at the ends. The profile has at least two elements.
  void FindNeighbours(const CadElement** previous, const CadElement* element,
                      const CadElement** next, size_t position, const CadProfile& profile) const;
  void LineFromAngle(const CadElement& e, double& xi, double& yi, double& xf, double& yf,
                     double a) const;
  void LineFromLength(const CadElement& e, double& xi, double& yi, double& xf, double& yf,
                      double a, double l) const;
  void ExtendAngleLines(const CadElement& a, const CadElement& b, double& axi, double& ayi,
                        double& axf, double& ayf, double& bxi, double& byi, double& bxf,
                        double& byf) const;
  bool LineStartFromPrevious(size_t position, const CadProfile& profile, const CadElement& e,
                             double& xi, double& yi, double xf, double yf) const;
  bool SolveLine(const CadProfile& profile, size_t position, double& xi, double& xf, double& yi,
                 double& yf, double& a, double& lx) const;
  void CompleteLinePoints(const CadElement& e, double& xi, double& xf, double& yi, double& yf,
                          double& a, double& lx) const;
  // missing: 0 XI, 1 YI, 2 XF, 3 YF. False (nothing changed) where the coordinate is not
  // defined by the line's angle or length.
  bool CompleteLineCoordinate(const CadElement& e, double a, double l, double& xi, double& yi,
                              double& xf, double& yf, int32_t missing) const;
  static void SwapElementEnds(CadElement& e);
  static void SwapPoints(double& ax, double& ay, double& bx, double& by);
  // 1 an arc, 2 a full circle (centre and radius only), -1 not solved.
  int32_t SolveArc(const CadElement& e, double& xi, double& xf, double& yi, double& yf, double& r,
                   double& g23, double& xc, double& yc, double& xm, double& ym,
                   const CadElement* previous);
  // 1 a connecting arc, 2 a full circle of radius |R| (where none is found).
  int32_t SolveConnection(const CadProfile& profile, size_t position, double& xi, double& xf,
                          double& yi, double& yf, double& r, double& g23, double& xc, double& yc);
  bool SolveChamfer(const CadProfile& profile, size_t position, double& xi, double& xf,
                    double& yi, double& yf, double& a, double& lx, double& ly);
  bool SolveTangent(const CadProfile& profile, size_t position, double& xi, double& xf,
                    double& yi, double& yf);

 protected:
  // Polled before every profile, island and element of a rebuild: the editor's stop request or
  // the program's stop.
  virtual bool Stopped() const {
    return (m_StopRequest && m_StopRequest->load()) || krn::IsStopRequested();
  }

 private:
  struct Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  const CadElement* SolvedCopy(const CadProfile& profile, const CadElement& e) const;
  int32_t SolveArcCopy(CadElement& c);
  void BuildProfileEndElements(CadProfile& profile);
  int32_t ConnectionFallback(double& xc, double& yc) const;
  int32_t ArcArc(const CadElement& p, const CadElement& n, int32_t solution, double r,
                 double& xi, double& xf, double& yi, double& yf, double& g23, double& xc,
                 double& yc);
  int32_t LineArc(const CadProfile& profile, size_t position, const CadElement& p,
                  const CadElement& n, double r, double& xi, double& xf, double& yi, double& yf,
                  double& g23, double& xc, double& yc);
  int32_t LineLine(const CadProfile& profile, size_t position, const CadElement& p,
                   const CadElement& n, double r, double& xi, double& xf, double& yi, double& yf,
                   double& g23, double& xc, double& yc);
  // The segment of a line neighbour as its chamfer or connection uses it, with construction
  // lines, lengths and a start taken from earlier elements. startFrom: where an end-point-only
  // line looks back from.
  Segment NeighbourSegment(const CadProfile& profile, const CadElement& e, size_t startFrom,
                           bool useSolvedLengthOnly, const CadElement& other) const;

  GeomHelper m_Geom;
};

}  // namespace cad
