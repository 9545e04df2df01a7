// The one way tests get a place on disk: a folder of their own under the temporary folder, unique per process
// and per folder (ctest runs the cases of a suite in parallel processes), removed with all it holds when it
// goes out of scope.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  // Makes "<temporary folder>/zephra-<stem>-XXXXXX"; a failure to make it fails the running test.
  explicit TempFolder(std::string_view stem);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  // A path inside the folder, as a string (what the engine's file APIs take).
  std::string File(std::string_view name) const { return (_path / name).string(); }

 private:
  std::filesystem::path _path;
};

}  // namespace testing_support
