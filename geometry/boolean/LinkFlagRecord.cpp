/*
 * ORs a link's side flags into a running record while it is on.
 */
#include "geometry/boolean/LinkFlagRecord.h"

void LinkFlagRecord::Record(bool linkLeftA, bool linkLeftB, bool linkRightA, bool linkRightB) {
  if (recording != 1) return;
  leftA |= linkLeftA;
  leftB |= linkLeftB;
  rightA |= linkRightA;
  rightB |= linkRightB;
}
