// The ring's axis configuration: which linear axis plays which role for each head and table,
// with signs and reference angles from the built-in tables, and the offsets that an active
// head's or table's rotary axes impose on the linear axes.
#pragma once

#include <cstdint>

#include "motion/planner/BlockRecords.h"
#include "motion/planner/HeadTableDescription.h"

// Bits of HeadActive and TableActive.
enum KinematicActiveBit : uint32_t {
  kDrivenTakesPart = 1u << 0,
  kDriverTakesPart = 1u << 1,
  kTransformActive = 1u << 4,
};

// Angles in degrees; P1..P5 are the head's length values with the signs of its table row.
struct HeadInputs {
  double A = 0.0, B = 0.0;
  double P1 = 0.0, P2 = 0.0, P3 = 0.0, P4 = 0.0, P5 = 0.0;
};

struct HeadConfig {
  int32_t Type = 0;
  int32_t Row = 11;
  int32_t RoleAxis[3] = {-1, -1, -1};
  uint8_t RoleKeep[3] = {1, 1, 1};
  int32_t DrivenAxis = -1, DriverAxis = -1;
  uint8_t DrivenKeep = 1, DriverKeep = 1;
  uint8_t ArmKeep = 1, DistKeep = 1, DriverArmKeep = 1, DriverDistKeep = 1;
  double DrivenRefAngle = 0.0, DriverRefAngle = 0.0;
  double InclineAngle = 45.0;
  double DrivenArm0 = 0.0, DrivenDistX0 = 0.0, DrivenDistY0 = 0.0;
  double DriverArm0 = 0.0, DriverDistX0 = 0.0, DriverDistY0 = 0.0;
};

struct TableConfig {
  int32_t Type = 0;
  int32_t RoleAxis[3] = {-1, -1, -1};
  uint8_t RoleKeep[3] = {1, 1, 1};
  int32_t DrivenAxis = -1, DriverAxis = -1;
  uint8_t DrivenKeep = 1, DriverKeep = 1;
  double ToolVector[3] = {};
  double DrivenArm = 0.0, DrivenDist = 0.0, DriverArm = 0.0, DriverDist = 0.0;
};

class AxisConfiguration {
 public:
  void Configure(const HeadTableDescription& d);
  void ResetHeadOffsets();
  // False, and nothing changed, for an unknown head or while a head is active.
  bool ActivateHead(int32_t h, const double interp[kMotionAxes], const double out[kMotionAxes]);
  // False, and nothing changed, for an unknown table, one without axes, or while one is active.
  bool ActivateTable(int32_t t, const double out[kMotionAxes]);
  void DeactivateAll();
  static void HeadTransform(int32_t type, const HeadInputs& in, double roles[3]);

  // Offsets of this tick from the set positions; the head arms lengthened by the tool change.
  void UpdateOffsets(const double set[kMotionAxes], double plannerValue);
  // Head and table offsets that the active transforms give at the positions pos (the same rule
  // as UpdateOffsets, without changing anything); only the transforms named by the mask count.
  void OffsetsAt(const double pos[kMotionAxes], double plannerValue, uint32_t kinematicMask,
                 double offsets[kMotionAxes]) const;

  bool TableHasAxis(int32_t t) const;
  const HeadConfig& Head(int32_t h) const { return m_Heads[h]; }
  const TableConfig& Table(int32_t t) const { return m_Tables[t]; }
  int32_t ActiveHead() const { return m_ActiveHead; }
  int32_t ActiveTable() const { return m_ActiveTable; }
  int32_t ToolAxis() const { return m_ToolAxis; }

  uint32_t HeadActive = 0;
  uint32_t TableActive = 0;
  double HeadOffset[kMotionAxes] = {};
  double TableOffset[kMotionAxes] = {};

 private:
  struct TableInputs {
    double A = 0.0, B = 0.0, Q1 = 0.0, Q2 = 0.0, Q3 = 0.0, Q4 = 0.0;
  };
  void ConfigureHead(int32_t h, const HeadRecord& r);
  void ConfigureTable(int32_t t, const TableRecord& r);
  HeadInputs HeadLengths(const HeadConfig& c, double plannerValue) const;
  void HeadAngles(const HeadConfig& c, uint32_t active, const double pos[kMotionAxes],
                  HeadInputs& in) const;
  void HeadRoles(const double pos[kMotionAxes], double plannerValue, uint32_t active,
                 double roles[3]) const;
  TableInputs ReadTableInputs(const double x[kMotionAxes], uint32_t active) const;
  void TableRolesPerTick(const double pos[kMotionAxes], uint32_t active, double roles[3]) const;
  void ComputeTableActivation(const double out[kMotionAxes]);
  void StoreRoles(const int32_t axis[3], const uint8_t keep[3], const double roles[3],
                  double target[kMotionAxes]) const;
  double AxisValue(const double pos[kMotionAxes], int32_t axis) const;

  HeadConfig m_Heads[HeadTableDescription::kHeads];
  TableConfig m_Tables[HeadTableDescription::kTables];
  int32_t m_ToolAxis = 2;
  double m_ToolOffset = 0.0;
  double m_C1 = 0.0, m_C2 = 0.0, m_C3 = 0.0, m_C4 = 0.0;
  double m_DrivenZero = 0.0, m_DriverZero = 0.0;
  int32_t m_ActiveHead = -1;
  int32_t m_ActiveTable = -1;
  double m_HeadReference[3] = {};
};
