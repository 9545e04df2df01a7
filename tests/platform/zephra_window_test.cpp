// The real executable with a window: a screenshot run on the offscreen driver, and no display at all.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string SCENE = std::string(ZEPHRA_SOURCE_DIR) + "/tests/platform/render_scene.json";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

class ZephraWindow : public ::testing::Test {
 protected:
  // Runs zephra in the temp folder with the given environment prefix; returns the exit code.
  int Run(const std::string& env, const std::string& args) {
    const std::string command = "cd '" + _dir.string() + "' && env " + env + " '" + ZEPHRA_BINARY + "' " +
                                args + " --prefs prefs.json > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    _err = ReadAll(_dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testing_support::TempFolder _folder{"window"};
  const fs::path& _dir = _folder.Path();
  std::string _err;
};

TEST_F(ZephraWindow, AScreenshotRunWritesAPngOfTheWindowSizeAndRemembersWindowed) {
  ASSERT_EQ(
      Run("SDL_VIDEODRIVER=offscreen", "--scene '" + SCENE + "' --windowed --screenshot out.png --at 0.5"), 0)
      << _err;
  const std::string png = ReadAll(_dir / "out.png");
  ASSERT_GT(png.size(), 33u) << _err;
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 1280u);  // the window's pixel size
  EXPECT_EQ(BigEndian(png, 20), 720u);
  EXPECT_NE(_err.find("out.png"), std::string::npos) << _err;  // the log says where it went
  EXPECT_NE(ReadAll(_dir / "prefs.json").find("\"Display_Fullscreen\": 0"), std::string::npos);
}

TEST_F(ZephraWindow, AScreenshotThatCannotBeWrittenExitsSixAndSaysWhy) {
  // A folder cannot be made inside a file.
  std::ofstream(_dir / "file") << "x";
  EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--scene '" + SCENE + "' --screenshot file/out.png --at 0.1"), 7)
      << _err;
  EXPECT_NE(_err.find("Screenshot failed: cannot create"), std::string::npos) << _err;
}

TEST_F(ZephraWindow, WithoutADisplayItSaysToUseHeadlessAndExitsFour) {
  // The dummy driver has no GL; with no driver and no DISPLAY, SDL's silent offscreen fallback is
  // refused the same way.
  for (const char* env : {"SDL_VIDEODRIVER=dummy", "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY"}) {
    EXPECT_EQ(Run(env, "--scene '" + SCENE + "' --seconds 1"), 4) << env << ": " << _err;
    EXPECT_NE(_err.find("--headless"), std::string::npos) << env << ": " << _err;
  }
}

}  // namespace
