// Malformed scene files and prefs files: each is refused (or trimmed) with a message that says what is
// wrong, and nothing crashes, hangs or eats the memory. A prefs file that cannot be read is never
// overwritten, and one behind a symbolic link is saved through it.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "game/game_registry.h"
#include "tests/support/sample_component.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::SceneLoader;

std::string Nested(const std::string& open, const std::string& close, int depth,
                   const std::string& inner = "") {
  std::string text;
  text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth) + inner.size());
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// One object with one Sample component whose fields are `fields` (JSON members, without braces).
std::string WithSample(const std::string& fields) {
  return R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Sample", )" + fields + "}]}]}";
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One object with one RigidBody whose fields are `fields`.
std::string WithBody(const std::string& fields) {
  return R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "RigidBody", )" + fields +
         "}]}]}";
}

std::string ShippedLevel() {
  std::ifstream in(std::string(ZEPHRA_SOURCE_DIR) + "/content/scenes/level1.json", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sparse file of the given size: as big as it says on disk, cheap to make.
void MakeHugeFile(const fs::path& path, off_t bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
}

class BadFileInput : public ::testing::Test {
 protected:
  testing_support::TempFolder folder{"bad-input"};
  const fs::path& dir = folder.Path();
};

struct SceneCase {
  const char* what;
  std::string text;
  std::vector<std::string> expected;  // parts of the error message
};

TEST(BadSceneInput, EachIsRefusedWithItsPlaceAndReason) {
  testing_support::RegisterSample();
  game::GameRegistry::RegisterAllComponents();
  const std::string level = ShippedLevel();
  ASSERT_GT(level.size(), 1000u);
  const std::vector<SceneCase> cases = {
      {"empty", "", {"bad.json: line 1, column 1: syntax error"}},
      {"truncated shipped level", level.substr(0, level.size() / 2), {"bad.json: line ", "syntax error"}},
      {"binary garbage",
       std::string("\x7f"
                   "ELF\x02\x01\x00\xff\xfe",
                   9),
       {"bad.json: line 1", "syntax error"}},
      {"not an object", "[1, 2, 3]", {"bad.json: /: a scene file is an object"}},
      {"name of the wrong type", R"({"name": 5})", {"bad.json: /name: a scene needs a \"name\" string"}},
      {"objects of the wrong type", R"({"name": "S", "objects": {}})", {"/objects: expected an array"}},
      {"field of the wrong type",
       WithSample(R"("count": "three")"),
       {"/objects/0/components/0/count: expected an integer"}},
      {"unknown component",
       R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {"/objects/0/components/0/type: unknown component type \"Nope\""}},
      // Past a double: the parser throws a kind of error of its own, which must not escape the loader.
      {"number past double",
       R"({"name": "S", "objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})",
       {"bad.json: line 1, column ", "number overflow parsing '1e400'"}},
      // Converting these to a float is undefined, so the range is checked on the double.
      {"number past float",
       WithSample(R"("speed": 1e39)"),
       {"/objects/0/components/0/speed: the number", "out of range"}},
      // The largest unsigned 64-bit integer would wrap to -1 in a signed field and load.
      {"integer past 64-bit signed",
       WithSample(R"("count": 18446744073709551615)"),
       {"/objects/0/components/0/count: the number 18446744073709551615 is out of range"}},
      // Past 64 bits the integer reads as a double, which an int field must not convert to a 64-bit
      // integer before its range check (undefined).
      {"integer past 64 bits in an int field",
       WithSample(R"("count": 18446744073709551616108)"),
       {"/objects/0/components/0/count: expected an integer"}},
      // Used to wrap to layer 1.
      {"layer past 32 bits",
       R"({"name": "S", "objects": [{"name": "A", "layer": 4294967297}]})",
       {"/objects/0/layer: the number 4294967297 is out of range"}},
      {"100000 nested arrays in a field",
       WithSample(R"("waypoints": )" + Nested("[", "]", 100000)),
       {"bad.json: line 1, column ", "nested deeper than 256 levels"}},
      // Each level used to cost a stack frame and a longer copy of its path.
      {"100000 nested children",
       R"({"name": "S", "objects": [)" + Nested(R"({"name": "N", "children": [)", "]}", 100000) + "]}",
       {"nested deeper than 256 levels"}},
      {"deep template",
       R"({"name": "S", "templates": {"T": )" + Nested("[", "]", 300) + "}}",
       {"nested deeper than 256 levels"}},
      {"dangling object reference",
       WithSample(R"("target": "/Nowhere")"),
       {"/objects/0/components/0/target: no object at \"/Nowhere\""}},
      {"dangling template reference",
       WithSample(R"("spawn": "@Ghost")"),
       {"/objects/0/components/0/spawn: no template named \"Ghost\""}},
      {"dangling component reference",
       WithSample(R"("buddy": "/A/Missing#Sample")"),
       {"no object at \"/A/Missing\""}},
      {"duplicate key", R"({"name": "A", "name": "B"})", {"bad.json: /: duplicate key \"name\""}},
      {"duplicate template name",
       R"({"name": "S", "templates": {"T": {"name": "T"}, "T": {"name": "U"}}})",
       {"bad.json: /templates: duplicate key \"T\""}},
      {"duplicate field",
       WithSample(R"("count": 1, "count": 2)"),
       {"/objects/0/components/0: duplicate key \"count\""}},
      {"ill-formed UTF-8 in a string", "{\"name\": \"\xc3\x28\"}", {"bad.json: line 1, column ", "UTF-8"}},
      // An instance would build another instance, and so on until the memory ran out.
      {"template that spawns itself",
       R"({"name": "S", "templates": {"T": {"name": "T", "components": [{"type": "Sample", "spawn": "@T"}]}}})",
       {"bad.json: /templates/T: the template \"T\" contains itself (T → T)"}},
      {"templates that spawn each other",
       R"({"name": "S", "templates": {"A": {"name": "A", "children": [{"name": "C", "components": [{"type": "Sample", "spawn": "@B"}]}]},
           "B": {"name": "B", "components": [{"type": "Sample", "spawn": "@A"}]}}})",
       {"/templates/A: the template \"A\" contains itself (A → B → A)"}},
      // A mass this big turned the aeroplane's pose into NaN within a second.
      {"mass past any body",
       WithBody(R"("mass": 3e38)"),
       {"/objects/0/components/0/mass: mass 3e+38 is not a body's mass"}},
      {"negative mass",
       WithBody(R"("mass": -1)"),
       {"/components/0/mass: mass -1.0 is not a body's mass (above 0"}},
      {"no mass", WithBody(R"("mass": 0)"), {"/components/0/mass: mass 0.0 is not a body's mass"}},
      {"negative drag",
       WithBody(R"("drag": -0.5)"),
       {"/components/0/drag: drag -0.5 would speed the body up"}},
      {"negative angular drag",
       WithBody(R"("angularDrag": -2)"),
       {"/components/0/angularDrag: angularDrag -2.0"}},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::unique_ptr<engine::Scene> scene = SceneLoader::LoadText(c.text, "bad.json", error);
    EXPECT_EQ(scene, nullptr);
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST(BadSceneInput, SiblingsSharingANameLoadWithAWarning) {
  testing_support::RegisterSample();
  engine::Log::EchoToStderr(false);
  LogCapture log;
  std::string error;
  auto scene = SceneLoader::LoadText(
      R"({"name": "S", "objects": [{"name": "P", "children": [{"name": "Twin"}, {"name": "Twin"}]}]})",
      "twins.json", error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_TRUE(log.ContainsPart(LogLevel::Warning,
                               "twins.json: /objects/0/children: more than one object named \"Twin\""));

  // Once per name, and a few names per list, however many objects share them.
  log.Clear();
  std::string many = R"({"name": "S", "objects": [)";
  for (int i = 0; i < 3000; ++i)
    many += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i % 1000) + R"("})";
  ASSERT_NE(SceneLoader::LoadText(many + "]}", "many.json", error), nullptr) << error;
  EXPECT_EQ(log.Count(LogLevel::Warning), 11);
  EXPECT_TRUE(log.ContainsPart(LogLevel::Warning,
                               "many.json: /objects: 990 more names are shared by several objects"));
  engine::Log::EchoToStderr(true);
}

TEST_F(BadFileInput, HugeAndMissingSceneFilesAreRefusedUnread) {
  const fs::path huge = dir / "huge.json";
  MakeHugeFile(huge, off_t{100} << 20);
  std::string error;
  EXPECT_EQ(SceneLoader::LoadFile(huge.string(), error), nullptr);
  EXPECT_NE(error.find("huge.json: the file is 100 MiB; a scene file may be at most 16 MiB"),
            std::string::npos)
      << error;
  EXPECT_EQ(SceneLoader::LoadFile((dir / "missing.json").string(), error), nullptr);
  EXPECT_NE(error.find("missing.json: cannot open the file"), std::string::npos) << error;
}

struct PrefsCase {
  const char* what;
  std::string text;
  std::string warning;  // a part of the warning
  bool setAside;        // the whole file is unusable and moved to "<path>.corrupt"
};

TEST_F(BadFileInput, BadPrefsFilesWarnAndKeepWhatIsGood) {
  engine::Log::EchoToStderr(false);
  const std::string path = (dir / "prefs.json").string();
  const std::string good = R"({"keep": 7, "name": "pilot"})";
  const std::vector<PrefsCase> cases = {
      {"truncated", good.substr(0, good.size() / 2), "is corrupt (parse error at line 1", true},
      {"empty", "", "is corrupt (parse error at line 1", true},
      {"garbage", std::string("\0\1\2\3garbage", 11), "is corrupt (parse error at line 1", true},
      {"not an object", "[7]", "is corrupt (not a JSON object)", true},
      {"top-level nesting", Nested("[", "]", 100000), "is corrupt (not a JSON object)", true},
      {"wrong types", R"({"keep": 7, "list": [1], "flag": true, "none": null})",
       "dropped entry \"flag\" (a boolean)", false},
      {"100000 nested arrays in an entry", R"({"keep": 7, "deep": )" + Nested("[", "]", 100000) + "}",
       "dropped entry \"deep\" (an array)", false},
      {"integer past int", R"({"keep": 7, "big": 2147483648})",
       "dropped entry \"big\" (an integer out of range)", false},
      // Past a double the parser stopped on it, and the whole file used to be set aside.
      {"number past double", R"({"keep": 7, "huge": -1e400})",
       "dropped entry \"huge\" (a number out of float range)", false},
      {"integer past double", R"({"keep": 7, "long": )" + std::string(400, '9') + "}",
       "dropped entry \"long\" (an integer out of range)", false},
  };
  for (const PrefsCase& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    LogCapture log;
    Prefs::Open(path);
    EXPECT_TRUE(log.ContainsPart(LogLevel::Warning, c.warning))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(fs::exists(path + ".corrupt"), c.setAside);
    EXPECT_EQ(Prefs::GetInt("keep", -1), c.setAside ? -1 : 7);
    fs::remove(path + ".corrupt");
  }
  // A duplicate key is not an error: the later entry wins, as a hand edit appended at the end expects.
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << R"({"keep": 1, "keep": 7})";
  }
  Prefs::Open(path);
  EXPECT_EQ(Prefs::GetInt("keep"), 7);
  Prefs::UseMemoryOnly();
  engine::Log::EchoToStderr(true);
}

TEST_F(BadFileInput, HugePrefsFileIsSetAsideUnread) {
  engine::Log::EchoToStderr(false);
  const fs::path path = dir / "prefs.json";
  MakeHugeFile(path, off_t{100} << 20);
  LogCapture log;
  Prefs::Open(path.string());
  EXPECT_TRUE(log.ContainsPart(LogLevel::Warning, "is corrupt (larger than 1 MiB)"));
  EXPECT_TRUE(fs::exists(path.string() + ".corrupt"));
  EXPECT_FALSE(Prefs::HasKey("keep"));
  Prefs::SetInt("keep", 1);
  EXPECT_TRUE(Prefs::Save());
  Prefs::UseMemoryOnly();
  engine::Log::EchoToStderr(true);
}

// The largest float is written as 3.4028235e38, which reads back as a double a hair above it: a range
// check on that double would drop the entry at the next load (and the scene loader would refuse it).
TEST_F(BadFileInput, LargestFloatSurvivesASaveAndTheLoader) {
  engine::Log::EchoToStderr(false);
  constexpr float LARGEST = std::numeric_limits<float>::max();
  const std::string path = (dir / "prefs.json").string();
  Prefs::Open(path);
  Prefs::SetFloat("max", LARGEST);
  Prefs::SetFloat("min", -LARGEST);
  ASSERT_TRUE(Prefs::Save());
  LogCapture log;
  Prefs::Open(path);
  EXPECT_EQ(Prefs::GetFloat("max"), LARGEST);
  EXPECT_EQ(Prefs::GetFloat("min"), -LARGEST);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  Prefs::UseMemoryOnly();
  engine::Log::EchoToStderr(true);

  testing_support::RegisterSample();
  std::string error;
  auto scene = SceneLoader::LoadText(WithSample(R"("speed": 3.4028235e38)"), "max.json", error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_EQ(scene->Objects()[0]->GetComponent<testing_support::Sample>()->speed, LARGEST);
}

// Everything in the folder but `keep`: what a save left behind.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != keep) names.push_back(name);
  }
  return names;
}

// The checks of a prefs file the store cannot read, as the game would meet it: the store starts empty,
// says once where the file is and why, keeps what is written in memory, and never replaces the file.
// Returns 0 or the number of the check that failed, so a child process can report it as its exit code.
int CheckLeftAlone(const std::string& path, const std::string& reason,
                   const std::function<bool()>& untouched) {
  LogCapture log;
  Prefs::Open(path);
  if (!log.ContainsPart(LogLevel::Warning, "cannot read '" + path + "': " + reason)) return 1;
  if (!log.ContainsPart(LogLevel::Warning, "leaving it untouched")) return 2;
  if (Prefs::HasKey("keep")) return 3;
  Prefs::SetInt("keep", 9);
  if (!Prefs::Save() || !Prefs::Save()) return 4;
  if (Prefs::GetInt("keep") != 9) return 5;
  if (log.Lines().size() != 1) return 6;  // said once, at the open; the saves are silent
  if (!untouched()) return 7;
  if (OtherEntries(fs::path(path).parent_path(), fs::path(path).filename().string()).size() != 0) return 8;
  Prefs::UseMemoryOnly();
  return 0;
}

TEST_F(BadFileInput, PrefsPathThatCannotBeReadIsNeverReplaced) {
  engine::Log::EchoToStderr(false);
  const fs::path path = dir / "prefs.json";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
    std::function<bool()> untouched;
  };
  const std::vector<Case> cases = {
      {"a folder",
       [&] {
         fs::create_directory(path);
         std::ofstream(path / "inside") << "x";
       },
       "a folder", [&] { return fs::is_directory(path) && fs::exists(path / "inside"); }},
      // A plain open for reading would wait for a writer for ever.
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "a named pipe",
       [&] { return fs::is_fifo(path); }},
      {"a loop of links", [&] { fs::create_symlink(path, path); }, "Too many levels of symbolic links",
       [&] { return fs::is_symlink(path) && fs::read_symlink(path) == path; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_EQ(CheckLeftAlone(path.string(), c.reason, c.untouched), 0) << "failed check (see CheckLeftAlone)";
    fs::remove_all(path);
  }
  engine::Log::EchoToStderr(true);
}

// A file without read permission must not read as "starting empty" and have the defaults saved over it.
// Root reads it anyway, so as root the check runs in a child that has become an ordinary user.
TEST_F(BadFileInput, PrefsFileWithoutReadPermissionKeepsEverySetting) {
  engine::Log::EchoToStderr(false);
  const fs::path path = dir / "prefs.json";
  const std::string settings = R"({"FlightControls_RollEnabled": 0, "LevelReach": 3})";
  std::ofstream(path) << settings;
  fs::permissions(path, fs::perms::none);
  fs::permissions(dir, fs::perms::all);  // the ordinary user may still write beside it
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The same file, never rewritten (its text is compared once it may be read again).
  const auto check = [&] {
    return CheckLeftAlone(path.string(), "Permission denied", [&] {
      struct stat now {};
      return ::stat(path.c_str(), &now) == 0 && now.st_ino == before.st_ino &&
             now.st_size == before.st_size && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
             now.st_mtim.tv_sec == before.st_mtim.tv_sec;
    });
  };
  if (geteuid() != 0) {
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads files without permission";
    EXPECT_EQ(check(), 0) << "failed check (see CheckLeftAlone)";
  } else {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t NOBODY = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) _exit(100);
      _exit(check());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: status " << status;
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot become an ordinary user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check " << WEXITSTATUS(status) << " (see CheckLeftAlone)";
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Slurp(path), settings);
  engine::Log::EchoToStderr(true);
}

// A new file renamed over the link would cut the link from the player's file.
TEST_F(BadFileInput, SymlinkedPrefsFileIsSavedThroughTheLink) {
  engine::Log::EchoToStderr(false);
  const fs::path real = dir / "real";
  fs::create_directory(real);
  const fs::path target = real / "prefs.json";
  const fs::path link = dir / "prefs.json";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string before;  // the target's text; empty: no target yet
  };
  const std::vector<Case> cases = {
      {"relative link", [&] { fs::create_symlink("real/prefs.json", link); }, R"({"keep": 7})"},
      {"absolute link", [&] { fs::create_symlink(target, link); }, R"({"keep": 7})"},
      {"chain of two links",
       [&] {
         fs::create_symlink("prefs.json", real / "middle.json");
         fs::create_symlink(real / "middle.json", link);
       },
       R"({"keep": 7})"},
      {"link to a file not made yet", [&] { fs::create_symlink("real/prefs.json", link); }, ""},
      // The corrupt file is set aside beside itself; the link goes on to the next save.
      {"link to a corrupt file", [&] { fs::create_symlink("real/prefs.json", link); }, "{torn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.before.empty()) std::ofstream(target) << c.before;
    c.make();
    const fs::path linkTarget = fs::read_symlink(link);
    Prefs::Open(link.string());
    EXPECT_EQ(Prefs::GetInt("keep", -1), c.before == R"({"keep": 7})" ? 7 : -1);
    Prefs::SetInt("added", 1);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkTarget);
    EXPECT_NE(Slurp(target).find("\"added\": 1"), std::string::npos) << Slurp(target);
    EXPECT_EQ(fs::exists(real / "prefs.json.corrupt"), c.before == "{torn");
    Prefs::Open(link.string());
    EXPECT_EQ(Prefs::GetInt("added"), 1);
    Prefs::UseMemoryOnly();
    EXPECT_EQ(OtherEntries(dir, "real"), std::vector<std::string>{"prefs.json"});  // no temporary beside it
    fs::remove_all(real);
    fs::remove(link);
    fs::create_directory(real);
  }
  engine::Log::EchoToStderr(true);
}

}  // namespace
