// Reads an ASCII DXF file (group code and value lines) and hands each entity it understands to a
// virtual callback. Its own callbacks turn the lines, arcs and circles of the ENTITIES section
// into elements of a target profile, in millimetres; the layers that carry elements are listed.
// Group codes and values are read as pairs; a file is whole only up to its end-of-file marker.
// Runs on the GUI thread under the busy window, whose value it sets (and yields) once per
// percent read. No exception leaves it: a failure prints the entity's message and ends the read
// with false, keeping what was read before it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cad/model/CadModel.h"

namespace cad {

struct DxfPoint {
  double x = 0.0, y = 0.0, z = 0.0;
};

// An entity's object coordinate system, from its extrusion direction (groups 210/220/230) by the
// DXF format's arbitrary axis algorithm: the world's own for (0, 0, 1), mirrored in X for
// (0, 0, -1).
class DxfObjectPlane {
 public:
  DxfObjectPlane() = default;
  explicit DxfObjectPlane(const DxfPoint& normal);
  // False for a zero or not finite direction.
  bool Valid() const { return m_Valid; }
  // Parallel to the drawing plane, either side up: its arcs stay arcs in X/Y.
  bool InDrawingPlane() const;
  // Seen from above, it turns the other way round.
  bool Mirrored() const { return m_Z.z < 0.0; }
  DxfPoint ToWorld(const DxfPoint& p) const;

 private:
  DxfPoint m_X{1.0, 0.0, 0.0}, m_Y{0.0, 1.0, 0.0}, m_Z{0.0, 0.0, 1.0};
  bool m_Valid = true;
};

struct DxfSplineRecord {
  double normalX = 0.0, normalY = 0.0, normalZ = 1.0;
  int32_t flag = 0, degree = 0, knotCount = 0, controlCount = 0, fitCount = 0;
  std::vector<double> knots, weights;
  std::vector<double> controlX, controlY, controlZ, fitX, fitY, fitZ;
  std::vector<double> startTangentX, startTangentY, startTangentZ;
  std::vector<double> endTangentX, endTangentY, endTangentZ;
};

class DxfReader {
 public:
  // path: a machine path, opened in text mode.
  explicit DxfReader(const char* path);
  virtual ~DxfReader();
  DxfReader(const DxfReader&) = delete;
  DxfReader& operator=(const DxfReader&) = delete;

  // True when the end of the file was reached normally.
  bool DoRead(bool ignoreErrors);
  void SetTarget(CadProfile* profile) { m_Target = profile; }
  // The file did not open, or the program's stop ended the read (nothing of it is taken).
  bool IsFailed() const { return m_OpenFailed || m_Stopped; }
  int32_t GetLayerCount() const { return static_cast<int32_t>(m_LayerNames.size()); }
  const char* GetLayerName(int32_t i) const;
  bool IgnoresErrors() const { return m_IgnoreErrors; }
  int32_t GetLayerColour(const std::string& layer) const;
  std::string DescribePosition() const;
  // Where a read that failed stopped: the file's line (from 1) and the entity being read then
  // ("" outside an entity).
  int64_t GetFailedLine() const { return m_FailedLine; }
  const std::string& GetFailedEntity() const { return m_FailedEntity; }

  // Units factor of an $INSUNITS code.
  static double UnitsFactor(int32_t code);

  // The entities of the drawing that gave no element, by kind in the order first met, with
  // their number: kinds the reader does not import, and arcs, circles and polylines whose plane
  // is not the drawing's. "" when nothing was left out, else e.g. "2 SPLINE, 1 INSERT".
  std::string DescribeLeftOut() const;
  const std::vector<std::pair<std::string, int32_t>>& LeftOut() const { return m_LeftOut; }

  // The largest bulge taken: beyond it a polyline's arc is a circle all but closed of a radius
  // far larger than its chord, which no drawing means.
  static constexpr double kBulgeLimit = 1e6;

 protected:
  virtual void OnReadArc(const DxfPoint& start, const DxfPoint& end, const DxfPoint& centre,
                         bool counterClockwise, bool directionFixed);
  virtual void OnReadCircle(const DxfPoint& start, const DxfPoint& end, const DxfPoint& centre,
                            bool counterClockwise);
  virtual void OnReadEllipse(const DxfPoint&, double, double, double, double, double, bool) {}
  virtual void OnReadLine(const DxfPoint& start, const DxfPoint& end);
  virtual void OnReadPoint(const DxfPoint&) {}
  virtual void OnReadText(const DxfPoint&, double, const char*) {}
  virtual void OnReadSpline(const DxfSplineRecord&) {}
  virtual void AddGraphics() {}

 private:
  enum class Step { kDone, kFailed, kEnd };  // entity delivered, failed, end of file

  bool FetchLine();
  void ShowProgress();
  bool ReadTextLine();
  void PushBackLine(const std::string& text) { m_PushedBack = text; m_HasPushedBack = true; }
  double ToMillimetres(double v) const { return v * UnitsFactor(m_Units); }
  bool ReadCode(const char* reader, int32_t* code);
  bool ReadNumber(double* value);
  bool ReadLength(double* value);
  bool Deliverable(std::initializer_list<DxfPoint> points);
  bool ReadInteger(int32_t* value);
  void ResolveLayerColour();
  void ArcFromAngles(double a0, double a1, double r, const DxfPoint& c, const DxfPoint& normal);
  void CircleFromCentre(const DxfPoint& c, double r, const DxfPoint& normal);
  // The plane of an entity of `kind`; false when the entity gives no element (a direction that
  // is none refuses the entity, another plane than the drawing's leaves it out).
  bool PlaneOf(const DxfPoint& normal, const char* kind, DxfObjectPlane* plane);
  void LeaveOut(const std::string& kind);
  void EllipseFromAxis(const DxfPoint& c, const DxfPoint& m, double ratio, double s, double e);
  void AddPolylineVertex(const DxfPoint& p, bool bulgeGiven, double bulge);
  void ResetPolyline();
  void RecordLayerName();
  bool ReadUnits();
  // An entity field: the group code and where its value goes, a length (in the file's units)
  // or a plain number.
  struct Field {
    int32_t code;
    double* value;
    bool length;
  };
  bool TakeField(int32_t code, std::initializer_list<Field> fields);
  template <class Deliver, class Take>
  bool ReadEntity(const char* name, Deliver deliver, Take take);
  bool ReadLayer();
  bool ReadLine();
  bool ReadPoint();
  bool ReadArc();
  bool ReadCircle();
  bool ReadText();
  bool ReadEllipse();
  bool ReadSpline();
  bool ReadLwPolyLine();
  bool ReadPolyLine();
  bool ReadVertex(DxfPoint* p, bool* bulgeGiven, double* bulge);
  bool ReadEntities();
  bool InEntities() const { return m_Target && m_Section == "ENTITIES"; }

  FILE* m_In = nullptr;
  std::vector<char> m_Buffer = std::vector<char>(64 * 1024);
  size_t m_BufferAt = 0, m_BufferEnd = 0;
  int64_t m_LineNumber = 0;
  bool m_ZeroPending = false;  // the last code read was 0 and its value is still to be read
  bool m_Refused = false;      // the entity being read made a point that is not finite
  int64_t m_FailedLine = 0;
  std::string m_FailedEntity;
  std::vector<std::string> m_LayerNames;
  CadProfile* m_Target = nullptr;
  int32_t m_NextId = 0;
  int64_t m_FileSize = 0;
  int64_t m_Consumed = 0;
  int32_t m_ShownPercent = -1;  // the busy window's value, set only when it changes
  bool m_OpenFailed = false;
  bool m_Stopped = false;
  bool m_AtEnd = false;
  std::string m_Line;
  std::string m_PushedBack;
  bool m_HasPushedBack = false;
  int32_t m_Units = 4;
  std::string m_Layer = "0";
  std::string m_Section;
  std::string m_Block;
  bool m_IgnoreErrors = true;
  std::map<std::string, int32_t> m_LayerColours;
  int32_t m_Colour = 256;
  bool m_FullCircle = false;
  // The polyline being read: previous and first vertex.
  bool m_PrevValid = false, m_PrevBulgeGiven = false, m_FirstValid = false;
  DxfPoint m_Prev, m_First;
  double m_PrevBulge = 0.0;
  DxfObjectPlane m_Plane;  // of the polyline being read
  std::vector<std::pair<std::string, int32_t>> m_LeftOut;
};

}  // namespace cad
