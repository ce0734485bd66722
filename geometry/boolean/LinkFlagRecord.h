// The link-flag record of one engine: while `recording` holds 1, every link whose operation flags
// the engine sets ORs its four side flags into the four recorded bytes. The pocketing switches it
// on around one union to learn whether both groups lay on both sides of some link. Each engine
// has its own, so engines on different threads never mix their records.
#pragma once

#include <cstdint>

struct LinkFlagRecord {
  uint8_t recording = 0;
  uint8_t rightA = 0;
  uint8_t rightB = 0;
  uint8_t leftA = 0;
  uint8_t leftB = 0;

  // ORs one link's side flags in while switched on with exactly 1; nothing is ever cleared here.
  void Record(bool linkLeftA, bool linkLeftB, bool linkRightA, bool linkRightB);
  void Clear() { rightA = rightB = leftA = leftB = 0; }
  bool All() const { return rightA && rightB && leftA && leftB; }
};
