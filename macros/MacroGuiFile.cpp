// The reader of user macro description files.
#include "macros/MacroGuiFile.h"

MacroGuiFile::MacroGuiFile() : Template(std::make_unique<MacroForm>()) {}
MacroGuiFile::~MacroGuiFile() = default;

int32_t MacroGuiFile::ReadMacroGuiFile(int32_t /*g*/, MacroForm* /*form*/, MacroVarMap* /*map*/) { return -1; }
