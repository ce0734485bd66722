// Correction terms of the axes, once per tick. The tables and the terms live in the axis
// records, and the cyclic step and the drive-count conversion already apply the terms; the
// evaluation of the tables and the ramps of the terms (backlash, pitch error, maps, thermal,
// deviation, slave offset, reversal kick) go here, and until then every term stays 0.
#include "motion/channel/MotionChannel.h"

void MotionChannel::UpdateCompensations() {}
