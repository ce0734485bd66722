// Faults on the running machine: limit switch, emergency, drive alarm, and the run after reset.
#include <gtest/gtest.h>
