#include "tests/support/scratch_file.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace testing_support {

std::string ScratchFile(std::string_view stem, std::string_view contents) {
  // One folder for the process, removed when static objects are destroyed at exit.
  static const TempFolder folder("scratch");
  std::string path = folder.File(std::string(stem) + ".json");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  EXPECT_TRUE(out.good()) << "could not write " << path;
  return path;
}

}  // namespace testing_support
