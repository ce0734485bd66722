// Picture files of the macro screens: the forms' help drawings and dial images, C:\SYS\IMGBIN
// for the built-in forms (G0-G499), C:\PLC\IMGBIN for the user macros (G500-G1099) and the PLC's
// own pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PegBitmap;

class MacroPictures {
 public:
  // The picture `name` of the folder that G chooses (-1: the PLC's); a missing or damaged file
  // gives the built-in substitute of `defaultKind` (0 drawing, 1 icon, 2 none: null).
  static PegBitmap* LoadImageBin(const char* name, int32_t defaultKind, int32_t gNumber);
  static PegBitmap* LoadImageBinPlc(const char* name, int32_t defaultKind) {
    return LoadImageBin(name, defaultKind, -1);
  }
  // Releases a picture of LoadImageBin (its pixels unless they are a built-in substitute's).
  static void FreeImageBin(PegBitmap* bitmap);
  // Bytes that LoadImageBin takes as a picture (not damaged: every field and pixel there).
  static bool IsPicture(const std::string& bytes);

 private:
  static PegBitmap* Decode(const uint8_t* data, size_t size);
};
