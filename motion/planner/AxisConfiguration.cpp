/*
 * Computes the offsets that swivelling heads and rotary tables add to the linear axes. Configure
 * translates each description, through rows of lookup tables, into axis numbers, signs and
 * lengths; ResetHeadOffsets then derives the zero angles and table constants from the result, so
 * it has to follow. Activation fixes the starting offsets, after which UpdateOffsets refreshes
 * HeadOffset and TableOffset from a position, and OffsetsAt computes the same for any position
 * without storing it. The geometry works on three abstract roles, which StoreRoles maps to real
 * axes and signs at the end.
 */
#include "motion/planner/AxisConfiguration.h"

#include <cmath>

#include "core/math/MathPi.h"
#include "motion/planner/HeadTables.h"

namespace {

constexpr double kDegToRad = MATH_PI / 180.0;
constexpr double kK = 0.70710678118654;  // sine and cosine of the 45 degree incline

// Any number out of range becomes -1, the mark for no axis that the code below tests before it
// indexes a position array.
int32_t ValidAxis(int32_t a) { return (a >= 0 && a < kMotionAxes) ? a : -1; }

double ReferenceAngle(int32_t code) {
  switch (code) {
    case 1: return -90.0;
    case 2: return 90.0;
    case 3: return 180.0;
    default: return 0.0;
  }
}

// trunc rounds towards zero, so the sign is kept: 725 gives 5 and -370 gives -10.
double ReduceTurns(double a) { return a - 360.0 * std::trunc(a / 360.0); }

double Signed(bool keep, double v) { return keep ? v : -v; }

// Two orthogonal rotary axes.
void HeadTransformType0(const HeadInputs& in, double roles[3]) {
  // With both angles 0 all three roles are 0. With A at 0, B at 90, P3 0 and P4 100 they are 100,
  // 0 and -100.
  double a = ReduceTurns(in.A) * kDegToRad, b = ReduceTurns(in.B) * kDegToRad;
  double sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
  roles[0] = in.P1 * sA * sB + (in.P4 - in.P2) * sB + in.P2 * cA * sB - (1.0 - cB) * in.P3;
  roles[1] = -in.P2 * sA - (1.0 - cA) * in.P1;
  roles[2] = in.P1 * sA * cB + (in.P4 - in.P2) * cB + in.P2 * cA * cB - in.P3 * sB - in.P4;
}

// Driven axis inclined at 45 degrees. Roles 0 and 2 are the vector (X, Z) of the driven
// element turned by B, less its value at rest (P3, P4); role 0 is thus role 2's counterpart.
void HeadTransformType1(const HeadInputs& in, double roles[3]) {
  double a = in.A * kDegToRad, b = in.B * kDegToRad;
  double sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
  // x and z are the vector after the turn by A alone; B is applied below. With both angles 0 they
  // equal P3 and P4, so the roles are 0. With A at 180, B at 0, P2 at 50 and the other lengths 0,
  // the roles are 0, 50 and -50.
  double x = kK * sA * (in.P2 - in.P1) - (1.0 - cA) * in.P5 + in.P3;
  double z = (1.0 + cA) / 2.0 * in.P2 + (1.0 - cA) / 2.0 * in.P1 - kK * sA * in.P5 + in.P4 - in.P2;
  roles[0] = cB * x + sB * z - in.P3;
  roles[1] = (1.0 - cA) / 2.0 * (in.P2 - in.P1) - kK * sA * in.P5;
  roles[2] = cB * z - sB * x - in.P4;
}

}  // namespace

void AxisConfiguration::Configure(const HeadTableDescription& d) {
  m_ToolAxis = d.ToolAxis;
  m_ToolOffset = d.ToolOffset;
  for (int32_t h = 0; h < HeadTableDescription::kHeads; ++h) ConfigureHead(h, d.Heads[h]);
  for (int32_t t = 0; t < HeadTableDescription::kTables; ++t) ConfigureTable(t, d.Tables[t]);
}

// A type or configuration outside the tables configures the head as after a reset.
void AxisConfiguration::ConfigureHead(int32_t h, const HeadRecord& r) {
  HeadConfig& c = m_Heads[h];
  // Starting from defaults also supplies the type and row used below when the record's own pair is
  // unknown.
  c = HeadConfig{};
  const int32_t* row = HeadTableRow(r.Type, r.Configuration);
  if (row) {
    c.Type = r.Type;
    c.Row = r.Configuration;
  } else {
    row = HeadTableRow(c.Type, c.Row);
  }
  for (int k = 0; k < 3; ++k) {
    // The first three row entries say which of the record's linear axes fills each role, the next
    // three whether its sign is turned (0 keeps it). An entry 2 for role 0 picks the third linear
    // axis.
    c.RoleAxis[k] = ValidAxis(r.LinearAxes[row[k]]);
    c.RoleKeep[k] = row[3 + k] == 0;
  }
  c.DrivenAxis = ValidAxis(r.DrivenIndex);
  c.DriverAxis = ValidAxis(r.DriverIndex);
  // Two reversals cancel: the sign is kept when the row does not turn it and the axis is coherent,
  // or when the row turns it and the axis is not.
  c.DrivenKeep = (row[6] == 0) == (r.DrivenCoherent != 0);
  c.DriverKeep = (row[7] == 0) == (r.DriverCoherent != 0);
  c.ArmKeep = row[9] == 0;
  c.DistKeep = row[10] == 0;
  c.DriverArmKeep = row[10] == 0;
  c.DriverDistKeep = row[11] == 0;
  c.DrivenRefAngle = ReferenceAngle(row[12]);
  c.DriverRefAngle = ReferenceAngle(row[13]);
  c.DrivenArm0 = r.DrivenArm0;
  c.DrivenDistX0 = r.DrivenDistX0;
  c.DrivenDistY0 = r.DrivenDistY0;
  c.DriverArm0 = r.DriverArm0;
  c.DriverDistX0 = r.DriverDistX0;
  c.DriverDistY0 = r.DriverDistY0;
}

void AxisConfiguration::ConfigureTable(int32_t t, const TableRecord& r) {
  TableConfig& c = m_Tables[t];
  c = TableConfig{};
  const int32_t* row = TableTypeRow(r.Type);
  // An unknown type keeps the default type and takes its axes and signs from row 0.
  if (row) c.Type = r.Type;
  else row = TableTypeRow(0);
  for (int k = 0; k < 3; ++k) {
    c.RoleAxis[k] = ValidAxis(r.LinearAxes[row[k]]);
    c.RoleKeep[k] = row[3 + k] == 0;
    c.ToolVector[k] = r.ToolVector[k];
  }
  c.DrivenAxis = ValidAxis(r.DrivenIndex);
  c.DriverAxis = ValidAxis(r.DriverIndex);
  c.DrivenKeep = (row[6] == 0) == (r.DrivenFlag != 0);
  c.DriverKeep = (row[7] == 0) == (r.DriverFlag != 0);
  c.DrivenArm = r.DrivenArm;
  c.DrivenDist = r.DrivenDist;
  c.DriverArm = r.DriverArm;
  c.DriverDist = r.DriverDist;
}

// The tool vector is read at the machine axis number of a role (roles of a table are axes
// 0..2); a role without a valid axis reads 0.
void AxisConfiguration::ResetHeadOffsets() {
  const HeadConfig& h = m_Heads[0];
  // The zero is the negated reference, so subtracting it adds the reference: with a reference of
  // 90 an axis at 0 counts as 90, the same angle HeadAngles uses when the axis takes no part.
  m_DrivenZero = -h.DrivenRefAngle;
  m_DriverZero = -h.DriverRefAngle;
  const TableConfig& t = m_Tables[0];
  auto tool = [&](int32_t axis) { return (axis >= 0 && axis < 3) ? t.ToolVector[axis] : 0.0; };
  // Positions of the two rotation centres: the first pair belongs to the driven axis, the second
  // to the driver. ReadTableInputs subtracts them from the axis positions.
  m_C1 = tool(t.RoleAxis[1]) - t.DrivenDist;
  m_C2 = tool(t.RoleAxis[2]) - t.DrivenArm;
  m_C3 = tool(t.RoleAxis[0]) - t.DriverDist;
  m_C4 = tool(t.RoleAxis[2]) - t.DriverArm;
}

bool AxisConfiguration::TableHasAxis(int32_t t) const {
  // ActivateTable relies on this range check before it indexes m_Tables.
  if (t < 0 || t >= HeadTableDescription::kTables) return false;
  return m_Tables[t].DrivenAxis >= 0 || m_Tables[t].DriverAxis >= 0;
}

double AxisConfiguration::AxisValue(const double pos[kMotionAxes], int32_t axis) const {
  return axis >= 0 ? pos[axis] : 0.0;
}

void AxisConfiguration::StoreRoles(const int32_t axis[3], const uint8_t keep[3],
                                   const double roles[3], double target[kMotionAxes]) const {
  // Entries of axes without a role are left alone, so a caller with a fresh target has to clear it
  // first.
  for (int k = 0; k < 3; ++k) {
    if (axis[k] >= 0) target[axis[k]] = Signed(keep[k], roles[k]);
  }
}

void AxisConfiguration::HeadTransform(int32_t type, const HeadInputs& in, double roles[3]) {
  // A type other than 0 and 1 yields no offset.
  roles[0] = roles[1] = roles[2] = 0.0;
  if (type == 0) HeadTransformType0(in, roles);
  else if (type == 1) HeadTransformType1(in, roles);
}

HeadInputs AxisConfiguration::HeadLengths(const HeadConfig& c, double plannerValue) const {
  HeadInputs in;
  in.P1 = Signed(c.ArmKeep, -c.DrivenDistY0);
  // The tool offset and planner value enter both P2 and P4 and cancel in their difference, which
  // is then the difference of the two arms. With a driver arm of 100, a tool offset of 50 and a
  // planner value of 20, P4 is 130.
  in.P2 = c.DrivenArm0 + m_ToolOffset - plannerValue;
  in.P3 = Signed(c.DistKeep, -c.DriverDistX0);
  in.P4 = c.DriverArm0 + m_ToolOffset - plannerValue;
  in.P5 = Signed(c.DistKeep, -c.DrivenDistX0);
  return in;
}

// A rotary axis that takes part contributes its position less its zero, else the reference.
void AxisConfiguration::HeadAngles(const HeadConfig& c, uint32_t active,
                                   const double pos[kMotionAxes], HeadInputs& in) const {
  // The position is indexed without a test because ActivateHead sets a bit only for an axis that
  // is not -1.
  double a = (active & kDrivenTakesPart) ? pos[c.DrivenAxis] - m_DrivenZero : c.DrivenRefAngle;
  double b = (active & kDriverTakesPart) ? pos[c.DriverAxis] - m_DriverZero : c.DriverRefAngle;
  in.A = Signed(c.DrivenKeep, a);
  in.B = Signed(c.DriverKeep, b);
}

void AxisConfiguration::HeadRoles(const double pos[kMotionAxes], double plannerValue,
                                  uint32_t active, double roles[3]) const {
  // m_ActiveHead must already name a head, which is why ActivateHead sets it before calling here.
  const HeadConfig& c = m_Heads[m_ActiveHead];
  HeadInputs in = HeadLengths(c, plannerValue);
  HeadAngles(c, active, pos, in);
  HeadTransform(c.Type, in, roles);
  roles[2] -= plannerValue;
}

bool AxisConfiguration::ActivateHead(int32_t h, const double interp[kMotionAxes],
                                     const double out[kMotionAxes]) {
  // A second activation is refused until DeactivateAll has cleared the first.
  if (h < 0 || h >= HeadTableDescription::kHeads || (HeadActive & kTransformActive)) return false;
  const HeadConfig& c = m_Heads[h];
  HeadActive = 0;
  m_ActiveHead = h;
  // With no axis taking part, both angles are at their references, so this records the roles of
  // the rest pose. Subtracting it later makes the offset 0 when the rotary axes stand at 0 and the
  // planner value is 0.
  HeadRoles(interp, 0.0, 0, m_HeadReference);
  uint32_t bits = (c.DrivenAxis >= 0 ? kDrivenTakesPart : 0u) |
                  (c.DriverAxis >= 0 ? kDriverTakesPart : 0u);
  double roles[3];
  HeadRoles(interp, 0.0, bits, roles);
  for (int k = 0; k < 3; ++k) roles[k] -= m_HeadReference[k];
  // StoreRoles writes at most three axes; values from an earlier head would otherwise remain on
  // the others.
  for (double& o : HeadOffset) o = 0.0;
  StoreRoles(c.RoleAxis, c.RoleKeep, roles, HeadOffset);
  HeadActive = bits;
  // An active table was fitted to the output less the former head offsets, so it is fitted again,
  // after HeadOffset holds the new ones.
  if (TableActive & kTransformActive) ComputeTableActivation(out);
  // Set last, since UpdateOffsets and OffsetsAt use a head only when this bit is present.
  HeadActive |= kTransformActive;
  return true;
}

AxisConfiguration::TableInputs AxisConfiguration::ReadTableInputs(const double x[kMotionAxes],
                                                                  uint32_t active) const {
  const TableConfig& c = m_Tables[m_ActiveTable];
  TableInputs in;
  // Inputs of an axis that takes no part keep their initial values. The lengths are distances of
  // the linear positions from that axis's rotation centre.
  if (active & kDrivenTakesPart) {
    in.A = Signed(c.DrivenKeep, AxisValue(x, c.DrivenAxis));
    in.Q2 = Signed(c.RoleKeep[1], AxisValue(x, c.RoleAxis[1]) - m_C1);
    in.Q4 = Signed(c.RoleKeep[2], AxisValue(x, c.RoleAxis[2]) - m_C2);
  }
  if (active & kDriverTakesPart) {
    in.B = Signed(c.DriverKeep, AxisValue(x, c.DriverAxis));
    in.Q1 = Signed(c.RoleKeep[0], AxisValue(x, c.RoleAxis[0]) - m_C3);
    in.Q3 = Signed(c.RoleKeep[2], AxisValue(x, c.RoleAxis[2]) - m_C4);
  }
  return in;
}

// Offsets that keep the output where it stands: the workpiece point is turned back by the
// table's angles, from the output positions less the head offsets.
void AxisConfiguration::ComputeTableActivation(const double out[kMotionAxes]) {
  const TableConfig& c = m_Tables[m_ActiveTable];
  double x[kMotionAxes];
  for (int a = 0; a < kMotionAxes; ++a) x[a] = out[a];
  for (int32_t axis : c.RoleAxis) {
    // The table has to be fitted to the position without the head's share, so that share is taken
    // off the role axes first.
    if (axis >= 0) x[axis] = out[axis] - HeadOffset[axis];
  }
  TableInputs in = ReadTableInputs(x, TableActive);
  double a = in.A * kDegToRad, b = in.B * kDegToRad;
  double sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
  // Both heights come from the same axis, so when both rotary axes take part their difference is
  // the fixed distance between the two centres, whatever the position.
  double d = in.Q3 - in.Q4;
  double u = in.Q2 - d * sA;
  double w0 = in.Q1 - d * sB * (1.0 - cA);
  double w2 = in.Q3 - d * cB * (1.0 - cA);
  // r0 to r2 are the point that TableRolesPerTick would carry to the present output; output less
  // point is the offset. With A at 0, B at 90, Q1 at 100 and the other lengths 0, the point is (0,
  // 0, 100) and the roles are 100, 0 and -100.
  double r0 = w0 * cB - w2 * sB;
  double r1 = w0 * sA * sB + u * cA + w2 * sA * cB;
  double r2 = w0 * cA * sB - u * sA + w2 * cA * cB;
  double roles[3] = {in.Q1 - r0, in.Q2 - r1, in.Q3 - r2};
  for (double& o : TableOffset) o = 0.0;
  StoreRoles(c.RoleAxis, c.RoleKeep, roles, TableOffset);
}

bool AxisConfiguration::ActivateTable(int32_t t, const double out[kMotionAxes]) {
  if (!TableHasAxis(t) || (TableActive & kTransformActive)) return false;
  const TableConfig& c = m_Tables[t];
  m_ActiveTable = t;
  // The bits must be in place before ComputeTableActivation, which reads them to decide which axes
  // count.
  TableActive = (c.DrivenAxis >= 0 ? kDrivenTakesPart : 0u) |
                (c.DriverAxis >= 0 ? kDriverTakesPart : 0u);
  ComputeTableActivation(out);
  TableActive |= kTransformActive;
  return true;
}

void AxisConfiguration::DeactivateAll() {
  HeadActive = 0;
  TableActive = 0;
  // With -1 as index no configuration may be looked up, so users of the two indices test the
  // active bit first.
  m_ActiveHead = -1;
  m_ActiveTable = -1;
  for (int a = 0; a < kMotionAxes; ++a) HeadOffset[a] = TableOffset[a] = 0.0;
}

void AxisConfiguration::TableRolesPerTick(const double pos[kMotionAxes], uint32_t active,
                                          double roles[3]) const {
  // A table uses the type 0 head formula with distances from the rotation centres in place of arm
  // lengths. P1 and P2 take those of the driven axis, P3 and P4 those of the driver.
  TableInputs t = ReadTableInputs(pos, active);
  HeadInputs in;
  in.A = t.A;
  in.B = t.B;
  in.P1 = t.Q2;
  in.P2 = t.Q4;
  in.P3 = t.Q1;
  in.P4 = t.Q3;
  HeadTransform(0, in, roles);
}

// A side that is not active keeps its stored offsets, which DeactivateAll has set to 0. The role
// axes are those written at activation, so no clearing is needed.
void AxisConfiguration::UpdateOffsets(const double set[kMotionAxes], double plannerValue) {
  double roles[3];
  if (HeadActive & kTransformActive) {
    const HeadConfig& c = m_Heads[m_ActiveHead];
    HeadRoles(set, plannerValue, HeadActive, roles);
    for (int k = 0; k < 3; ++k) roles[k] -= m_HeadReference[k];
    StoreRoles(c.RoleAxis, c.RoleKeep, roles, HeadOffset);
  }
  if (TableActive & kTransformActive) {
    TableRolesPerTick(set, TableActive, roles);
    StoreRoles(m_Tables[m_ActiveTable].RoleAxis, m_Tables[m_ActiveTable].RoleKeep, roles,
               TableOffset);
  }
}

// Bit 0 of the mask asks for the head and bit 1 for the table, and each also has to be active.
// Both shares are added per axis: 3 from the head and -1 from the table give 2.
void AxisConfiguration::OffsetsAt(const double pos[kMotionAxes], double plannerValue,
                                  uint32_t kinematicMask, double offsets[kMotionAxes]) const {
  double head[kMotionAxes] = {}, table[kMotionAxes] = {}, roles[3];
  if ((kinematicMask & 1u) && (HeadActive & kTransformActive)) {
    const HeadConfig& c = m_Heads[m_ActiveHead];
    HeadRoles(pos, plannerValue, HeadActive, roles);
    for (int k = 0; k < 3; ++k) roles[k] -= m_HeadReference[k];
    StoreRoles(c.RoleAxis, c.RoleKeep, roles, head);
  }
  if ((kinematicMask & 2u) && (TableActive & kTransformActive)) {
    TableRolesPerTick(pos, TableActive, roles);
    StoreRoles(m_Tables[m_ActiveTable].RoleAxis, m_Tables[m_ActiveTable].RoleKeep, roles, table);
  }
  for (int a = 0; a < kMotionAxes; ++a) offsets[a] = head[a] + table[a];
}
