/*
 * Reads general parameters at index 0, from the store or its applied copy, converting to integer
 * on each call.
 */
#include "core/params/GeneralParams.h"

#include "core/ParamValue.h"
#include "core/params/ParamSource.h"

namespace gen {

double Get(Number n) { return ReadParam(PAR_GENERAL, 0, n); }
int32_t Int(Number n) { return TruncToInt32(Get(n)); }
// With mask 0x6 a stored 4.9 truncates to 4 and gives true.
bool Bit(Number n, int32_t mask) { return (Int(n) & mask) != 0; }
double Applied(Number n) { return ReadAppliedParam(PAR_GENERAL, 0, n); }
int32_t AppliedInt(Number n) { return TruncToInt32(Applied(n)); }

}  // namespace gen
