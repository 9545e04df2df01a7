// The prefs file under hard failure: a saving process killed at random moments, and a save into a full disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using engine::Prefs;

// One generation of values: every key is derived from "gen", so a file mixing two saves is caught.
// The string's length varies so that saves take different times and kills land at every step.
std::string TextFor(int gen) {
  return std::string(static_cast<std::size_t>(gen % 97) * 300, 'x') + std::to_string(gen);
}

void WriteGeneration(int gen) {
  Prefs::SetInt("gen", gen);
  Prefs::SetInt("triple", gen * 3);
  Prefs::SetFloat("half", static_cast<float>(gen) / 2.0f);
  Prefs::SetString("text", TextFor(gen));
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PrefsCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::EchoToStderr(false);
    path = (dir / "prefs.json").string();
    Prefs::Open(path);
    WriteGeneration(0);
    ASSERT_TRUE(Prefs::Save());
  }
  void TearDown() override {
    Prefs::UseMemoryOnly();
    engine::Log::EchoToStderr(true);
  }

  testing_support::TempFolder folder{"prefs-crash"};
  const fs::path& dir = folder.Path();
  std::string path;
};

TEST_F(PrefsCrashTest, FileHoldsOneWholeSaveAfterEveryKill) {
  const char* env = std::getenv("ZEPHRA_SOAK_KILLS");
  const int kills = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 200;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayMicros(0, 10000);
  int lastGen = 0;
  int advanced = 0;  // kills after which the file had moved on: the child really was saving

  for (int k = 0; k < kills; ++k) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves newer generations until killed; never returns into the test.
      Prefs::Open(path);
      for (int gen = Prefs::GetInt("gen") + 1;; ++gen) {
        WriteGeneration(gen);
        if (!Prefs::Save()) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

    engine::LogCapture log;
    Prefs::Open(path);
    ASSERT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0)
        << "after kill " << k << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    const int gen = Prefs::GetInt("gen", -1);
    ASSERT_GE(gen, lastGen) << "after kill " << k << " the file went back in time";
    ASSERT_EQ(Prefs::GetInt("triple", -1), gen * 3) << "kill " << k;
    ASSERT_EQ(Prefs::GetFloat("half", -1.0f), static_cast<float>(gen) / 2.0f) << "kill " << k;
    ASSERT_EQ(Prefs::GetString("text"), TextFor(gen)) << "kill " << k;
    advanced += gen > lastGen ? 1 : 0;
    lastGen = gen;
    // The killed child's temporary file is gone once the store is opened again.
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      ASSERT_TRUE(name == "prefs.json") << "left behind: " << name;
    }
  }
  // Some kills must land after finished saves, or the test proved nothing; how many depends on how busy the
  // machine is (a tenth of them was asked once and failed under a parallel build), so any will do.
  EXPECT_GT(advanced, 0) << "the child should get some saves done between kills";
  std::printf("[ prefs ] %d kills survived; the last file holds generation %d\n", kills, lastGen);
}

// A child with a 4 KiB file-size limit and SIGXFSZ ignored: writes past the limit fail with EFBIG, which
// is what a full disk looks like to the store.
TEST_F(PrefsCrashTest, SaveIntoAFullDiskKeepsTheOldFileAndTheGameGoesOn) {
  const std::string before = Slurp(path);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    small.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(10);
    engine::LogCapture log;
    Prefs::Open(path);
    Prefs::SetString("text", std::string(64 * 1024, 'y'));
    if (Prefs::Save()) _exit(11);
    if (!log.ContainsPart(engine::LogLevel::Error, "cannot save '" + path + "'")) _exit(12);
    if (Slurp(path) != before) _exit(13);
    if (std::distance(fs::directory_iterator(dir), fs::directory_iterator()) != 1) _exit(14);
    // Still running with the values in memory; once there is room again the next save goes through.
    if (Prefs::GetString("text").size() != 64 * 1024) _exit(15);
    if (setrlimit(RLIMIT_FSIZE, &original) != 0) _exit(16);
    if (!Prefs::Save()) _exit(17);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died: status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check " << WEXITSTATUS(status) << " (see the _exit codes)";
  Prefs::Open(path);
  EXPECT_TRUE(Prefs::GetString("text") == std::string(64 * 1024, 'y'))
      << "the text saved once there was room";
  EXPECT_EQ(Prefs::GetInt("gen", -1), 0);
}

}  // namespace
