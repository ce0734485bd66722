// Homing of the machine axes.
#include "motion/AxisHoming.h"

int32_t AllAxeReference() { return 0; }
int32_t AllAxeReferenceBody() { return 0; }
int32_t AxeReferenceStart(int32_t, double, double, double, int32_t) { return 0; }
int32_t AxeReferenceState() { return 0; }
void AxeReferenceAbort(int32_t) {}
double GetAxisReferenceValue(int32_t) { return 0.0; }
