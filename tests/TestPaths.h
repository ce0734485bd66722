// Where a test program finds the tree's data folder and its own case files: the source folder
// the build was configured from, kept in one generated source of the build folder, so that no
// other test object depends on where the tree is checked out.
#pragma once

#include <string>

namespace cnc_test {

// The tree's source folder (absolute).
const char* SourceDir();
// The shipped machine's data folder, <source>/data.
const char* DataDir();

}  // namespace cnc_test

#define CNC_TEST_DATA_DIR (::cnc_test::DataDir())
// The case files of a test program that names its folder (CNC_CASES_SUBDIR, relative to the
// source folder) for its target.
#ifdef CNC_CASES_SUBDIR
#define CNC_CASES_DIR (std::string(::cnc_test::SourceDir()) + "/" CNC_CASES_SUBDIR)
#endif
