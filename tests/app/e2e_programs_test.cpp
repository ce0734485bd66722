// The running machine end to end: homing and the demo programs from a panel cycle start.
#include <gtest/gtest.h>
