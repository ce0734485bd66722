#include "tests/macros/MacroFixture.h"

const char* MacroTestDataDir() { return CNC_TEST_DATA_DIR; }
