/*
 * Creates the folder through mkdtemp and keeps its path only on success, so an empty path tells
 * the destructor there is nothing to delete.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <system_error>

#include <gtest/gtest.h>

namespace testing_support {

TempFolder::TempFolder(std::string_view stem) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "zephra-").string();
  pattern.append(stem).append("-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "could not make a temporary folder " << pattern;
    return;
  }
  // mkdtemp has written the unique name into pattern itself.
  _path = pattern;
}

TempFolder::~TempFolder() {
  if (_path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

}  // namespace testing_support
