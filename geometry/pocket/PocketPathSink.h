// Where the pocket path generator reports its moves.
#pragma once

// Receives a tool path one move at a time, with Z and plane moves separate; an implementation must
// supply all six writers.
class PocketPathSink {
 public:
  virtual ~PocketPathSink() = default;
  virtual void WriteRapidZ(double z) = 0;
  virtual void WriteRapidXY(double x, double y) = 0;
  virtual void WriteFeedZ(double z) = 0;
  virtual void WriteFeedXY(double x, double y) = 0;
  virtual void WriteArcCcw(double x, double y, double i, double j) = 0;
  virtual void WriteArcCw(double x, double y, double i, double j) = 0;
};
