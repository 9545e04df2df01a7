/*
 * Writes test files into the temporary folder and deletes them at exit, by keeping each path in a
 * process-wide set whose destructor removes the files.
 */
#include "tests/support/scratch_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

namespace testing_support {
namespace {

// Removes every file written through ScratchFile when static objects are destroyed at exit.
class ScratchFiles {
 public:
  ~ScratchFiles() {
    for (const std::string& path : _paths) std::remove(path.c_str());
  }
  void Add(const std::string& path) { _paths.insert(path); }

 private:
  std::set<std::string> _paths;
};

ScratchFiles& Files() {
  static ScratchFiles files;
  return files;
}

}  // namespace

std::string ScratchFile(std::string_view stem, std::string_view contents) {
  std::string path = testing::TempDir();
  path.append(stem).append("_").append(std::to_string(::getpid())).append(".json");
  // Registered before the file is opened, so a file that was only partly written is removed too.
  Files().Add(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // A failed write marks the test as failed but does not stop it; the path is still returned.
  EXPECT_TRUE(out.good()) << "could not write " << path;
  return path;
}

}  // namespace testing_support
