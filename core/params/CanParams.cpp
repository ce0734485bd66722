/*
 * Each call reads the installed store anew, at index 0; nothing is cached.
 */
#include "core/params/CanParams.h"

#include "core/ParamValue.h"
#include "core/params/ParamSource.h"

namespace canp {

double Get(Number n) { return ReadParam(PAR_CAN, 0, n); }
int32_t Int(Number n) { return TruncToInt32(Get(n)); }

}  // namespace canp
