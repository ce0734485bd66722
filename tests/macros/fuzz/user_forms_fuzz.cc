// libFuzzer target: arbitrary bytes as a user macro's description file and texts file (the first
// two bytes give the description's length, the rest after it is the texts file), read for the
// screens (with pictures, then released) and for the call.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/CNC.h"
#include "iso/IsoModule.h"
#include "macros/MacroFormCatalogue.h"
#include "macros/MacroPictures.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/FuzzMachine.h"
#include "ui/frame/MainFrame.h"

namespace {

void FreeImages(MacroForm* form) {
  MacroPictures::FreeImageBin(form->pictures[0][0].image);
  for (MacroFormDial& d : form->dials[0])
    for (PegBitmap*& image : d.images) {
      MacroPictures::FreeImageBin(image);
      image = nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzMachine("forms");
  _mkdir("C:\\PLC");
  g_CNC.SetAxisLetters();
  IsoChannel& ch = g_CNC.Iso().Channel(1);
  ch.Init(1, 1, 0);
  ch.Close();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t split = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
  WriteFuzzFile("C:\\PLC\\SYS-GUI-G500", data + 2, split);
  WriteFuzzFile("C:\\PLC\\SYS-G500-STR", data + 2 + split, size - 2 - split);
  static std::unique_ptr<MacroForm> form = NewMacroForm();
  static auto map = std::make_unique<MacroVarMap>();
  ResetMacroForm(form.get());
  if (g_MacroFormCatalogue.GetForm(form.get(), 500)) FreeImages(form.get());
  ResetMacroForm(form.get());
  g_MacroFormCatalogue.ReadUserForm(500, form.get(), map.get());
  return 0;
}
