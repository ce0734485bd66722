#include "core/params/AxisParams.h"

#include "core/CNC.h"
#include "core/ParamValue.h"

namespace axp {

double Get(int32_t axis, Number n) { return g_CNC.GetParam(PAR_AXIS, axis, n); }
int32_t Int(int32_t axis, Number n) { return TruncToInt32(Get(axis, n)); }

}  // namespace axp
