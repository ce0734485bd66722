// A machine's tilting head or rotary table as a chain of up to 20 coordinate transforms read
// from a kinematics table file; computes the linear displacement that the rotary angles cause
// at the tool (head) or at the workpiece origin (table). Stores and computes only; the channel
// decides when it is prepared, active or off.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

struct KinematicTransform {
  double Trs[3] = {};       // translation X, Y, Z
  double RotValue[3] = {};  // fixed rotation about X, Y, Z in degrees
  int32_t RotKind[3] = {};  // 0 none, 1 fixed, 2 driven by a rotary axis
  char RotLetter[3] = {'?', '?', '?'};
  double RotFactor[3] = {1.0, 1.0, 1.0};
};

struct KinematicElement {
  int32_t Index = -1;
  int32_t Coherence = 1;
  double Arm0 = 0.0, Arm1 = 0.0;
  double Dist0X = 0.0, Dist1X = 0.0, Dist0Y = 0.0, Dist1Y = 0.0;
};

struct KinematicHeadData {
  int32_t Type = 0;
  int32_t Configuration = 0;
  double Angle = 0.0;
  int32_t Axes[3] = {0, 1, 2};
  KinematicElement Driven, Driver;
  int32_t QuillIndex = 0;
};

struct KinematicTableElement {
  int32_t Index = -1;
  int32_t Coherence = 1;
  double Arm = 0.0, Dist = 0.0;
};

struct KinematicTableData {
  int32_t Type = 0;
  int32_t Axes[3] = {0, 1, 2};
  KinematicTableElement Driven, Driver;
};

// Everything a kinematics file fills; reset before each read.
struct KinematicsFileData {
  static constexpr int kMaxTransforms = 20;
  int32_t Type = 0;
  int32_t OriginNumber = 0;
  double Home[3] = {};
  int32_t TransformCount = 0;
  int32_t DynamicTcpAuto = 0, DynamicTcpMan = 0;
  KinematicHeadData Head;
  KinematicTableData Table;
  KinematicTransform Transforms[kMaxTransforms];
};

class HeadTableKinematics {
 public:
  HeadTableKinematics();
  virtual ~HeadTableKinematics() = default;

  int32_t ReadFile(const char* path);
  // A kinematics file's bytes read as ReadFile reads the file (the table then holds them): 1 when
  // they describe a whole table of type 1 or 2.
  int32_t ReadText(const std::string& bytes);
  void SetKinematicAxes(const int32_t axes[6]);
  void SetVectorA(double x, double y, double z);
  void GetVectorA(double& x, double& y, double& z) const;
  void SetVectorB(double x, double y, double z);
  void GetVectorB(double& x, double& y, double& z) const;
  void GetOffsetVector(double& x, double& y, double& z) const;
  void SetTool(int32_t toolAxisIndex, double fixedLength, char toolAxisLetter);
  void SetToolLength(double length) { m_ToolLength = length; }
  char GetToolAxisLetter() const { return m_ToolAxisLetter; }
  int32_t GetToolAxisIndex() const { return m_ToolAxisIndex; }
  double GetFixedLength() const { return m_FixedLength; }
  double GetToolLength() const { return m_ToolLength; }
  int32_t GetState() const { return m_State; }
  void SetWorkPoint(double x, double y, double z, double a, double b, double c);
  void ComputeDisplacement();
  int32_t GetOriginNumber() const { return m_File.OriginNumber; }
  int32_t GetType() const { return m_File.Type; }
  int32_t IsDynamicTcpAutoAllowed() const { return m_File.DynamicTcpAuto; }
  int32_t IsDynamicTcpManAllowed() const { return m_File.DynamicTcpMan; }
  int32_t UsesRotaryAxis(char letter) const;
  double GetRotaryFactor(char letter) const;
  int32_t SetMove(double a, double b, double c, const double vectorB[3], const double offset[3]);
  int32_t Prepare();
  int32_t Unprepare();
  int32_t ActivateWithPoint(const double vectorB[3], const double offset[3]);
  int32_t ActivateWithVector(const double vectorB[3]);
  int32_t Activate();
  int32_t Deactivate();
  void Off() { m_State = 0; }
  void UpdateDisplacement();
  void GetDisplacement(double& x, double& y, double& z) const;
  void InverseRotatePoint(double& x, double& y, double& z);

  // The description read from the file, for the motion planner.
  const KinematicsFileData& FileData() const { return m_File; }

 private:
  void TakePoint(const double vectorB[3], const double offset[3]);
  int32_t SwitchOffUnless(int32_t other);
  void ResetFileData();
  // The lines that next(buffer, size) gives as fgets does; 1 when the file is complete.
  template <class Next>
  int32_t ParseLines(Next next);
  int32_t Parsed(int32_t ok);
  int32_t ParseHeaderLine(const char* line);
  int32_t ParseTransformLine(const char* line, KinematicTransform& t) const;
  void TransformPoint(const KinematicTransform& t, const double angles[3], double p[3]) const;
  void Chain(const double in[3], const double angles[3], double out[3]) const;
  void DisplacementOf(const double p[3], const double angles[3], bool withTool,
                      double out[3]) const;
  int32_t ToolAxisFromLetter() const;

  KinematicsFileData m_File;
  // 0 off, 1 prepared, 2 active. The real-time cycle switches it off on an emergency while a
  // channel thread asks for it, without a lock; a copy (a channel's working copy, made between
  // two ticks) takes its value.
  struct StateWord {
    std::atomic<int32_t> value{0};
    StateWord() = default;
    StateWord(const StateWord& o) : value(o.value.load()) {}
    StateWord& operator=(const StateWord& o) {
      value.store(o.value.load());
      return *this;
    }
    StateWord& operator=(int32_t v) {
      value.store(v);
      return *this;
    }
    operator int32_t() const { return value.load(); }
  };
  StateWord m_State;
  int32_t m_ToolAxisIndex = 0;
  double m_FixedLength = 0.0;
  double m_ToolLength = 0.0;
  char m_ToolAxisLetter = '?';
  double m_WorkPoint[3] = {};
  double m_Angles[3] = {};
  double m_VectorA[3] = {};
  double m_VectorB[3] = {};
  double m_Offset[3] = {};
  double m_Displacement[3] = {};
  int32_t m_AxisTable[6] = {0, 1, 2, 3, 4, 5};
};
