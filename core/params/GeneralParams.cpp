#include "core/params/GeneralParams.h"

#include "core/CNC.h"
#include "core/ParamValue.h"

namespace gen {

double Get(Number n) { return g_CNC.GetParam(PAR_GENERAL, 0, n); }
int32_t Int(Number n) { return TruncToInt32(Get(n)); }

}  // namespace gen
