// Scene and prefs files that tests write for the engine to read back: one name per process (ctest runs the
// cases of a suite in parallel processes), and gone when the process ends, so runs leave nothing in the
// temporary folder.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Writes `contents` to "<stem>.json" in the process's scratch folder (a TempFolder) and returns the path; the
// folder is removed when the process exits. Writing the same stem again replaces the file.
std::string ScratchFile(std::string_view stem, std::string_view contents);

}  // namespace testing_support
