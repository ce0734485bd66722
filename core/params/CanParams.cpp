#include "core/params/CanParams.h"

#include "core/CNC.h"
#include "core/ParamValue.h"

namespace canp {

double Get(Number n) { return g_CNC.GetParam(PAR_CAN, 0, n); }
int32_t Int(Number n) { return TruncToInt32(Get(n)); }

}  // namespace canp
