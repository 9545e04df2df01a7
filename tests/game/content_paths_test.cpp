// Finding content: the environment first, then a scene list one or two folders above the binary.
#include "game/content_paths.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Three fake layouts in a temporary folder each give Choose a different binary path, and the
// results show the order of choice: a non-empty first argument wins, then a content folder above
// the binary that holds scenes/scenes.json, and last the third argument with "/content" added.
TEST(ContentPaths, ChoosesEnvironmentThenBesideTheBinaryThenTheSourceTree) {
  const testing_support::TempFolder folder("content");
  const fs::path& root = folder.Path();
  fs::create_directories(root / "install" / "bin");
  fs::create_directories(root / "install" / "content" / "scenes");
  std::ofstream(root / "install" / "content" / "scenes" / "scenes.json") << "{\"scenes\": []}";
  // This binary's folder is tree/build/dev, so its content folder is reached two levels up; from
  // install/bin it is one level up.
  fs::create_directories(root / "tree" / "build" / "dev");
  fs::create_directories(root / "tree" / "content" / "scenes");
  std::ofstream(root / "tree" / "content" / "scenes" / "scenes.json") << "{\"scenes\": []}";
  fs::create_directories(root / "bare" / "bin");
  fs::create_directories(root / "bare" / "content");  // no scene list: not taken

  // No file is ever created at this path, so Choose has to work from the string alone.
  const std::string install = (root / "install" / "bin" / "zephra").string();
  EXPECT_EQ(game::ContentPaths::Choose("/elsewhere", install, "/src"), "/elsewhere");
  EXPECT_EQ(game::ContentPaths::Choose("", install, "/src"), (root / "install" / "content").string());
  EXPECT_EQ(game::ContentPaths::Choose("", (root / "tree" / "build" / "dev" / "zephra").string(), "/src"),
            (root / "tree" / "content").string());
  EXPECT_EQ(game::ContentPaths::Choose("", (root / "bare" / "bin" / "zephra").string(), "/src"),
            "/src/content");
  EXPECT_EQ(game::ContentPaths::Choose("", "", "/src"), "/src/content");
}

}  // namespace
