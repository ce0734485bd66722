// The drawing surface of the path graphics: one window of the 800 x 600 screen, lines clipped to
// the screen, a colour per motion type (0..23), arcs and paced moves, the exclusive-or tool
// marker, and the simulation state its threads share (animation, current point, tool values),
// which alone is behind the object's lock. Drawing itself is bracketed by the GUI kit's drawing
// lock and never holds the object's lock. The drawing area lies from row 35 to row height + 35.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "iso/IsoTypes.h"
#include "platform/gui/PegTypes.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"

class PegFont;
class PegThing;
class ViewTransform;

class GraphicViewport {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
  ProgramChannelMachine& m_Channels;  // and what it reads of the channels' axes
 public:
  // `window` may be null: the whole screen then.
  GraphicViewport(PegThing* window, int32_t width, int32_t height, ProgramMachine& machine, ProgramChannelMachine& channels);
  // On the frame's machine view (the commissioning tools' windows, which take none of their own).
  GraphicViewport(PegThing* window, int32_t width, int32_t height);
  GraphicViewport(const GraphicViewport&) = delete;
  GraphicViewport& operator=(const GraphicViewport&) = delete;
  // Kept for the owners' order of teardown; the lock goes with the object.
  void Destroy() {}

  struct Status {
    double x = 0, y = 0, z = 0;  // current point; doubled on diameter axes of the active plane
    int32_t percent = 0;
    double t = 0, d = 0, h = 0;
    double f = 0, s = 0;
  };

  void SetLineWidth(int32_t width) { m_LineWidth = width; }
  void Clear();
  // The columns the viewport draws in, from 0 (a panel beside the drawing keeps the rest).
  void SetWidth(int32_t width) { m_Width = width; }
  int32_t GetWidth() const { return m_Width; }
  void ClearRect(double left, double top, double right, double bottom);
  // A black bar between two model points from row 35 down (the bars of the tuning plots).
  void FillBox(double x1, double y1, double x2, double y2, const ViewTransform& vt, int32_t flag,
               int32_t mode);
  void DrawText(PegPoint where, const PEGCHAR* text, PegColor color, PegFont* font,
                int32_t count = -1);
  // Screen coordinates, clipped to columns 0..800 and rows 0..600 in floating point.
  void DrawLine2D(double x1, double y1, double x2, double y2, int32_t motionType);
  void DrawSegment3D(double x1, double y1, double z1, double x2, double y2, double z2,
                     int32_t motionType, const ViewTransform& vt);
  UCHAR ColorOfMotionType(int32_t motionType) const;
  UCHAR ToolColor() const;
  void ApplyMirror(double& x, double& y, double& z) const;
  void SelectAxisX();
  void SelectAxisY();
  void SelectAxisZ();
  void ToggleMirrorOfSelectedAxis();
  bool IsMirroredX() const { return m_MirrorX; }
  bool IsMirroredY() const { return m_MirrorY; }
  bool IsMirroredZ() const { return m_MirrorZ; }

  // ---- State shared with the drawing threads (locked) ----
  void SetAnimationFeed(double feed, int32_t percent);
  double GetAnimationFeed() const;
  int32_t GetAnimationPercent() const;
  // Off also stops an unpaced drawing (continue 0); on means no marker is on the screen yet.
  void SetAnimation(uint8_t on);
  uint8_t IsAnimationOn() const;
  void SetContinue(uint8_t value);
  uint8_t GetContinue() const;
  void SetFinishedDrawingMode(uint8_t value);
  uint8_t GetFinishedDrawingMode() const;
  void SetProgrammedProfileMode(uint8_t value);
  uint8_t GetProgrammedProfileMode() const;
  // Paced drawing: animation on and neither the finished-drawing nor the profile mode.
  bool IsAnimating() const;
  // What a step of an arc reads, in one hold of the lock: the animation feed, whether it is
  // paced (IsAnimating) and the continue flag.
  struct StepState {
    double feed;
    bool paced;
    uint8_t goOn;
  };
  StepState GetStepState() const;
  // Both modes of a record at once (each drawn record sets them).
  void SetRecordModes(uint8_t finishedDrawing, uint8_t programmedProfile);
  void SetCurrentPoint(double x, double y, double z);
  void SetToolNumber(int32_t t);
  void SetRadiusCorrector(int32_t d);
  void SetLengthCorrector(int32_t h);
  void SetFeed(double f);
  void SetSpindleSpeed(double s);
  Status* GetStatus(Status* out) const;

  void SetToolDimensions(double radius, double length, double /*unused*/) {
    m_ToolRadius = radius;
    m_ToolLength = length;
  }
  void SetToolMarkerStyle(int32_t style) { m_MarkerStyle = style; }
  void SetNoDiameterLabels() { m_NoDiameterLabels = 1; }
  // Polls the time base, without sleeping, until `ms` have passed or the animation is turned off.
  void WaitStep(int32_t ms);

  // The calling thread's drawing of many lines in one hold of the kit's drawing bracket of this
  // viewport (a drawing of a long path): every line then takes only the line routine's own
  // bracket. The bracket is let go and taken again every few hundred brackets asked, and over
  // every paced wait, so that other threads draw between.
  class Batch {
   public:
    explicit Batch(GraphicViewport& viewport);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    GraphicViewport* m_Previous;
  };

  // ---- Arcs and paced moves (GraphicViewport_Arcs.cpp) ----
  // An arc's plane: its first axis the angles' abscissa (from +first toward +second), the
  // helix along the third.
  enum class ArcPlane : uint8_t { XY, XZ, YZ, ZX };
  // Direction 2 clockwise, 3 counter-clockwise; an end equal to the start is a full circle.
  void DrawArcIn(ArcPlane plane, double cx, double cy, double cz, double sx, double sy, double sz,
                 double ex, double ey, double ez, int32_t direction, int32_t motionType,
                 const ViewTransform& vt);
  void DrawArcXY(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                 double ey, double ez, int32_t direction, int32_t motionType,
                 const ViewTransform& vt);
  void DrawArcXZ(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                 double ey, double ez, int32_t direction, int32_t motionType,
                 const ViewTransform& vt);
  void DrawArcYZ(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                 double ey, double ez, int32_t direction, int32_t motionType,
                 const ViewTransform& vt);
  void DrawArcZX(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                 double ey, double ez, int32_t direction, int32_t motionType,
                 const ViewTransform& vt);
  void DrawLineAnimated(double x1, double y1, double z1, double x2, double y2, double z2,
                        int32_t motionType, const ViewTransform& vt);
  // Paced: one length unit of arc per step; unpaced: 0.5 degrees. Returns ms per length unit.
  double ComputeArcStep(double* totalMs, double sweep, double radius, double* angleStep) const;
  // The same from the values of one step.
  static double ComputeArcStep(const StepState& state, double* totalMs, double sweep,
                               double radius, double* angleStep);

  // ---- Grid and labels (GraphicViewport_Grid.cpp) ----
  // X label mode 1 "%.3f", n divides by n; y label mode 0 "%.3f", else whole numbers.
  void DrawGrid(const ViewTransform& label, const ViewTransform& view, int32_t colour);
  void DrawGridEx(const ViewTransform& label, const ViewTransform& view, int32_t colour,
                  int32_t xMode, int32_t yMode);
  void DrawGridLabelled(const ViewTransform& label, const ViewTransform& view, int32_t colour,
                        int32_t xMode, int32_t yMode, int32_t noYLabels);
  // Labels always "%.3f", diameter axes always doubled, each axis with its direction's sign.
  void DrawGridLabelled2(const ViewTransform& label, const ViewTransform& view, int32_t colour);

  // ---- Symbols, markers and summary texts (GraphicViewport_Symbols.cpp) ----
  void DrawAxisTriad(const ViewTransform& vt);
  // Directions +1 or -1 ("X" or "X-"), anything else for no letter; channel -1 is the graphic one.
  void DrawAxisLetters(const ViewTransform& vt, int32_t d1, int32_t d2, int32_t d3, int32_t a1,
                       int32_t a2, int32_t a3, uint8_t twoAxis, int32_t channel);
  void DrawZeroMarker(const ViewTransform& vt);
  // Origin 1..250 of the origin table, anything else the model zero.
  void DrawOriginMarker(const ViewTransform& vt, int32_t origin, int32_t a1, int32_t a2,
                        int32_t a3, uint8_t twoAxis);
  void DrawPointSquare(double x, double y, double z, int32_t type, const ViewTransform& vt);
  void DrawPointCross(double x, double y, double z, int32_t type, const ViewTransform& vt);
  void DrawMarkerBar(double x, double y, double z, int32_t type, const ViewTransform& vt);
  // Axis through (x, y, z) from there to `e` along the named axis.
  void DrawCylinderZ(double x, double y, double z, double r, double e, const ViewTransform& vt,
                     int32_t type);
  void DrawCylinderY(double x, double y, double z, double r, double e, const ViewTransform& vt,
                     int32_t type);
  void DrawCylinderX(double x, double y, double z, double r, double e, const ViewTransform& vt,
                     int32_t type);
  // The graphic channel's simulated time and the cycles done, counted by operation.
  void DrawSimulationSummary(const ViewTransform& vt, const int32_t counts[CYCLE_OPERATIONS]);

  // ---- Tool marker (GraphicViewport_Marker.cpp), drawn by exclusive-or ----
  void UpdateToolMarker(double x, double y, double z, const ViewTransform& vt);
  void DrawToolMarker(double x, double y, double z, const ViewTransform& vt);
  void DrawToolMarkerAt(double x, double y, double z, const ViewTransform& vt, int32_t style,
                        double radius, double length, double /*unused*/);
  void DrawToolMarkerXY(double x, double y, double z, double radius, const ViewTransform& vt);
  void DrawToolMarkerZX(double x, double y, double z, double radius, const ViewTransform& vt);
  void DrawToolMarkerYZ(double x, double y, double z, double radius, const ViewTransform& vt);
  void DrawToolMarkerDot(double x, double y, double z, const ViewTransform& vt);
  void XorLine(double x1, double y1, double x2, double y2);

  // The tables of whole degrees the marker reads instead of calling cos and sin.
  double Cos(int32_t degrees) const { return m_Cos[degrees]; }
  double Sin(int32_t degrees) const { return m_Sin[degrees]; }

 private:
  // The model point mirrored, transformed with the channel frame and put on the screen.
  void ToScreen(double x, double y, double z, const ViewTransform& vt, double& px,
                double& py) const;
  void Begin();
  void End();
  void TakeBracket();
  void PauseBatch();
  void ResumeBatch();
  void WaitSteps(int32_t ms);
  // A field marked "locked" below, read or written under m_Lock (the GUI and drawing threads
  // share them).
  template <class T>
  T Locked(const T& field) const;
  template <class T>
  void SetLocked(T& field, std::type_identity_t<T> value);
  void DrawPlainLine(double x1, double y1, double x2, double y2, const PegColor& color);
  void DrawMarker(double x, double y, double z, double radius, int32_t style,
                  const ViewTransform& vt);
  void MarkerPixel(double x, double y, double z, const ViewTransform& vt);
  struct GridLabel {
    int col, row;
    bool centred;  // on its column (x labels); else starting there
    std::wstring text;
  };
  std::vector<GridLabel> GridLabels(const ViewTransform& label, const ViewTransform& view,
                                    int32_t xMode, int32_t yMode, int32_t noYLabels,
                                    bool signed2) const;
  std::vector<GridLabel> AxisLetters(const ViewTransform& vt, const int32_t direction[3],
                                     const int32_t axis[3], bool twoAxis, int32_t channel) const;
  static std::vector<GridLabel> SummaryTexts(const ViewTransform& vt, int32_t seconds,
                                             const int32_t counts[CYCLE_OPERATIONS]);
  void DrawCylinder(const double p[3], double r, double other, int axis, const ViewTransform& vt,
                    int32_t type);
  void DrawGridLines(const ViewTransform& label, int32_t colour);
  void DrawGridWith(const ViewTransform& label, const ViewTransform& view, int32_t colour,
                    int32_t xMode, int32_t yMode, int32_t noYLabels, bool signed2);
  void DrawPlaneMarker(double x, double y, double z, double radius, int plane,
                       const ViewTransform& vt);
  // One arc in the plane of coordinates ia (abscissa) and ib (ordinate), helix along ih.
  void DrawArc(const double c[3], const double s[3], const double e[3], int ia, int ib, int ih,
               int32_t direction, int32_t motionType, const ViewTransform& vt);

  PegThing* m_Window;
  double m_Cos[360];
  double m_Sin[360];
  double m_ToolRadius = 0;
  double m_ToolLength = 0;
  int32_t m_Width;
  int32_t m_Height;
  mutable std::mutex m_Lock;
  int32_t m_LineWidth = 1;
  double m_AnimationFeed = 100.0;  // locked
  int32_t m_AnimationPercent = 0;  // locked
  // Set by the GUI thread when the animation starts, read by the drawing thread.
  std::atomic<uint8_t> m_MarkerReset{0};
  uint8_t m_ProgrammedProfileMode = 0;  // locked
  uint8_t m_NoDiameterLabels = 0;
  double m_PrevMarkerX = 0, m_PrevMarkerY = 0, m_PrevMarkerZ = 0;
  double m_PrevMarkerRadius = 0;
  double m_CurX = 0, m_CurY = 0, m_CurZ = 0;  // locked
  int32_t m_T = 0, m_D = 0, m_H = 0;          // locked
  double m_F = 0, m_S = 0;                    // locked
  uint8_t m_AnimationOn = 0;                  // locked
  uint8_t m_Continue = 1;                     // locked
  uint8_t m_FinishedDrawingMode = 0;          // locked
  int32_t m_MarkerStyle = 0;
  uint8_t m_SelectedX = 0, m_SelectedY = 0, m_SelectedZ = 0;
  uint8_t m_MirrorX = 0, m_MirrorY = 0, m_MirrorZ = 0;
  // Lines asked of DrawLine2D, drawn or clipped away: how finely a figure was cut.
  std::atomic<uint64_t> m_LinesAsked{0};

  friend class GraphicViewportProbe;
};
