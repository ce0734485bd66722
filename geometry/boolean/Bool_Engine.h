// The polygon boolean engine as its users see it: settings, polygon input as group A or B, one
// operation, and the result polygons read back. Inside, every coordinate is a signed 64-bit
// integer on the grid round(u x m_DGRID) x m_GRID, so crossings and snapping are exact; results
// read back at the nearest grid point.
// One engine per task and per thread; engines share nothing, so several may run at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "geometry/boolean/BoolArena.h"
#include "geometry/boolean/BoolProgress.h"
#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/Bool_Engine_Error.h"
#include "geometry/boolean/DL_List.h"
#include "geometry/boolean/LinkFlagRecord.h"

class BoolGraph;
class BoolGraphList;
class BoolLink;
class Node;

class Bool_Engine {
 public:
  Bool_Engine();
  virtual ~Bool_Engine();
  Bool_Engine(const Bool_Engine&) = delete;
  Bool_Engine& operator=(const Bool_Engine&) = delete;

  // Reporting slots: progress text, fatal error (throws), information.
  virtual void ReportState(const char* text);
  virtual void ReportError(const char* text, const char* title);
  virtual void ReportInfo(const char* text, const char* title);

  // ---- Settings (user units), each logged when the log is open ----
  void SetMarge(double marge);
  void SetRoundfactor(double roundfactor);
  void SetDGrid(double dgrid);
  void SetGrid(int64_t grid);
  void SetCorrectionAber(double aber);
  void SetCorrectionFactor(double factor);
  void SetSmoothAber(double aber);
  void SetMaxlinemerge(double maxline);
  void SetWindingRule(bool rule) { m_windingRule = rule; }
  void SetHoleLinking(bool holeLinking) { m_holeLinking = holeLinking; }

  double GetMarge() const { return m_MARGE; }
  double GetRoundfactor() const { return m_ROUNDFACTOR; }
  double GetDGrid() const { return m_DGRID; }
  int64_t GetGrid() const { return m_GRID; }
  double GetCorrectionAber() const { return m_CORRECTIONABER; }
  double GetCorrectionFactor() const { return m_CORRECTIONFACTOR; }
  double GetSmoothAber() const { return m_SMOOTHABER; }
  double GetMaxlinemerge() const { return m_MAXLINEMERGE; }
  double GetAccuracy() const { return m_ACCURACY; }
  bool GetWindingRule() const { return m_windingRule; }
  bool GetHoleLinking() const { return m_holeLinking; }

  // Grid forms of the settings: m_GRID x setting x m_DGRID.
  int64_t GetInternalMarge() const;
  void SetInternalMarge(int64_t marge);
  double GetInternalCorrectionAber() const;
  double GetInternalCorrectionFactor() const;
  double GetInternalSmoothAber() const;
  int64_t GetInternalMaxlinemerge() const;

  // Log file c:\temp\boolengine.log; off unless switched on.
  void SetLog(bool on);

  // ---- Polygon input ----
  bool StartPolygonAdd(GroupType group);
  bool AddPoint(double x, double y, int32_t tag);
  bool EndPolygonAdd();

  // ---- Operation: codes 1..8 of BOOL_OP; any other code throws "Wrong operation" ----
  bool Do_Operation(int32_t operation);

  // ---- Result output ----
  bool StartPolygonGet();
  bool PolygonHasMorePoints();
  double GetPolygonXPoint() const;
  double GetPolygonYPoint() const;
  int32_t GetPolygonPointTag() const;
  void EndPolygonGet();

  // ---- For the engine's own parts ----
  BoolGraphList* GetGraphList() { return m_graphlist; }
  DL_Iter<BoolLink*>* GetLinkIter() { return m_linkiter; }
  int32_t GetIntersectionRuns() const { return m_intersectionruns; }
  LinkFlagRecord& GetLinkFlagRecord() { return m_linkFlagRecord; }
  const BoolProgressHooks& GetProgressHooks() const { return m_progress; }
  void SetProgressHooks(const BoolProgressHooks& hooks) { m_progress = hooks; }

  static int64_t bmax(int64_t a, int64_t b) { return a > b ? a : b; }
  static int64_t bmin(int64_t a, int64_t b) { return a < b ? a : b; }
  static int64_t babs(int64_t a) { return a < 0 ? -a : a; }

 private:
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A setting stored and written to the log file under its member's name.
  void SetLogged(double* setting, const char* name, double value);
  // A length in user units on the grid (m_GRID x value x m_DGRID).
  double OnGrid(double value) const { return static_cast<double>(m_GRID) * value * m_DGRID; }
  void CloseLog();
  int64_t ToGrid(double u, const char* overflowText);
  double FromGrid(int64_t v) const;
  void RunOperation(int32_t operation);

  // Destroyed last: the graphs below keep their elements in it.
  BoolArena m_arena;
  bool m_doLog = false;
  BoolGraphList* m_graphlist = nullptr;
  double m_MARGE = 0.0;
  int64_t m_GRID = 1;
  double m_DGRID = 1.0;
  double m_CORRECTIONABER = 0.0;
  double m_CORRECTIONFACTOR = 0.0;
  double m_SMOOTHABER = 0.0;
  double m_MAXLINEMERGE = 0.0;
  bool m_windingRule = true;
  double m_ACCURACY = 0.0001;
  double m_ROUNDFACTOR = 0.0;
  bool m_holeLinking = true;

  BoolGraph* m_GraphToAdd = nullptr;
  Node* m_lastNodeToAdd = nullptr;
  Node* m_firstNodeToAdd = nullptr;
  GroupType m_groupType = GROUP_A;

  BoolGraph* m_getGraph = nullptr;
  BoolLink* m_getLink = nullptr;
  Node* m_getNode = nullptr;
  int32_t m_numPtsInPolygon = 0;
  int32_t m_numNodesVisited = 0;

  FILE* m_logfile = nullptr;
  DL_Iter<BoolLink*>* m_linkiter = nullptr;
  int32_t m_intersectionruns = 1;
  BoolProgressHooks m_progress;
  LinkFlagRecord m_linkFlagRecord;
};
