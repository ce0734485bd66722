/*
 * Reads axis parameters as stored or as applied, with one shared truncation to integers.
 */
#include "core/params/AxisParams.h"

#include "core/ParamValue.h"
#include "core/params/ParamSource.h"

namespace axp {

double Get(int32_t axis, Number n) { return ReadParam(PAR_AXIS, axis, n); }
int32_t Int(int32_t axis, Number n) { return TruncToInt32(Get(axis, n)); }
// One common bit is enough: value 10 passes mask 12 and fails mask 5.
bool Bit(int32_t axis, Number n, int32_t mask) { return (Int(axis, n) & mask) != 0; }
double Applied(int32_t axis, Number n) { return ReadAppliedParam(PAR_AXIS, axis, n); }
int32_t AppliedInt(int32_t axis, Number n) { return TruncToInt32(Applied(axis, n)); }

}  // namespace axp
