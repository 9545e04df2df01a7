// Runs that cannot do what was asked end with a message on stderr and an exit code of their own: a
// recording the disk has no room for, a display without the renderer the game needs.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/zephra_binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

// An empty scene keeps each frame short; the recording still gets a chunk of frame times every second.
constexpr const char* TINY_SCENE = R"({"name": "Tiny"})";
constexpr int EXIT_RECORDING = 6;
constexpr int EXIT_RENDERER = 5;

class ExitCodes : public testing_support::ZephraBinaryFixture {
 protected:
  // A headless run in the temp folder whose files may grow to at most fileLimit bytes, as on a disk with
  // that much room left: a write past it fails (SIGXFSZ is ignored, and stays ignored through exec).
  Result RunWithFileLimit(rlim_t fileLimit, const std::string& record) {
    Write("tiny.json", TINY_SCENE);
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileLimit, fileLimit};
      const int err = ::open((_dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(_dir.c_str()) != 0 || err < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
          ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(100);
      ::execl(ZEPHRA_BINARY, ZEPHRA_BINARY, "--headless", "--scene", "tiny.json", "--seconds", "5",
              "--record", record.c_str(), "--prefs", "prefs.json", static_cast<char*>(nullptr));
      _exit(101);
    }
    Result r;
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadAll(_dir / "err.txt");
    return r;
  }
};

// A full disk must not give exit 0 and a file cut off mid-run, which a replay would take for a killed run.
TEST_F(ExitCodes, ARecordingThatCannotBeWrittenWholeFailsTheRun) {
  // Unlimited, the run's recording is well over 4 KiB; with 4 KiB of room a chunk of frames fails mid-run.
  const Result whole = RunWithFileLimit(RLIM_INFINITY, "whole.json");
  ASSERT_EQ(whole.code, 0) << whole.err;
  ASSERT_GT(fs::file_size(_dir / "whole.json"), 4096u);

  const Result cut = RunWithFileLimit(4096, "cut.json");
  EXPECT_EQ(cut.code, EXIT_RECORDING) << cut.err;
  EXPECT_NE(cut.err.find("cut.json: cannot write the recording: File too large; the file holds at most "),
            std::string::npos)
      << cut.err;
  EXPECT_LE(fs::file_size(_dir / "cut.json"), 4096u);

  // No room even for the first line: the run stops before it starts, with the same code.
  Write("tiny.json", TINY_SCENE);
  const Result full = Run("--headless --scene tiny.json --seconds 5 --record /dev/full");
  EXPECT_EQ(full.code, EXIT_RECORDING) << full.err;
  EXPECT_NE(full.err.find("/dev/full: cannot write the recording: No space left on device"),
            std::string::npos)
      << full.err;
}

// A display whose GL cannot give OpenGL ES 3.0 is no missing display (exit 4, on which make play quietly
// runs the headless demo): the run must say why the window could not open.
TEST_F(ExitCodes, ADisplayWithoutOpenGlEs3IsARendererFailure) {
  const std::string scene = std::string(ZEPHRA_SOURCE_DIR) + "/tests/platform/render_scene.json";
  // The child inherits these; other tests of this process may rely on the driver set before.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const std::string previousDriver = driver != nullptr ? driver : "";
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
  const Result r = Run("--scene '" + scene + "' --screenshot shot.png --at 0.1");
  ::unsetenv("MESA_GLES_VERSION_OVERRIDE");
  if (driver != nullptr) {
    ::setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
  } else {
    ::unsetenv("SDL_VIDEODRIVER");
  }
  if (r.code == 0) GTEST_SKIP() << "this GL driver does not take MESA_GLES_VERSION_OVERRIDE";
  EXPECT_EQ(r.code, EXIT_RENDERER) << r.err;
  EXPECT_NE(r.err.find("the renderer cannot start: no OpenGL ES 3.0 context"), std::string::npos) << r.err;
}

}  // namespace
