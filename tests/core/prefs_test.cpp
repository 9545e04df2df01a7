// Preferences store: file round trip, corrupt files, failed saves, listeners, types, default path.
#include "engine/core/prefs.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Drives the static Prefs store through its public calls, then judges it by raw file bytes, folder
// entries and captured log lines. The usual path is Open to bind a file and load it, Set and
// Delete calls that change memory, Save to write, and another Open to see what the file kept. The
// store is shared by the whole process, so the fixture puts it back to memory-only before and
// after each of its tests. The default path test stands apart: it swaps environment variables and
// opens nothing.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole file. Binary mode and the string's own length keep newlines and NUL bytes as
// given, which the corrupt-file cases depend on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Looks at the direct entries of one folder and matches ".tmp-" anywhere in a name, folders
// included. The folder must exist, because directory_iterator throws otherwise.
bool HasTempFile(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  }
  return false;
}

// True when a single line of the given level contains all the parts; parts spread over several
// lines do not count.
bool Mentions(const LogCapture& log, LogLevel level, const std::vector<std::string>& parts) {
  for (const auto& line : log.Lines()) {
    if (line.level != level) continue;
    bool all = true;
    for (const auto& part : parts) all = all && line.text.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// A fresh folder per test, a quiet log, and the store back to memory-only afterwards.
class PrefsTest : public ::testing::Test {
 protected:
  // The echo setting is read before it is changed, so that TearDown can put back what was there.
  // Dropping to memory-only keeps values from an earlier test out of this one.
  void SetUp() override {
    _echo = Log::EchoToStderr();
    Log::EchoToStderr(false);
    Prefs::UseMemoryOnly();
  }
  // Runs before the fixture's members are destroyed, so the store has let go of its path by the
  // time _folder ends.
  void TearDown() override {
    Prefs::UseMemoryOnly();
    Log::EchoToStderr(_echo);
  }
  testing_support::TempFolder _folder{"prefs"};
  // Bound to _folder's path, so it must stay declared after _folder: members are initialised in
  // declaration order.
  const fs::path& _dir = _folder.Path();
  bool _echo = true;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReopen) {
  const fs::path file = _dir / "new" / "deeper" / "prefs.json";  // folders made by Save
  Prefs::Open(file.string());
  EXPECT_EQ(Prefs::Path(), file.string());
  Prefs::SetInt("LevelReach", 3);
  Prefs::SetInt("Min", INT_MIN);
  Prefs::SetInt("Max", INT_MAX);
  Prefs::SetFloat("Tenth", 0.1f);
  Prefs::SetFloat("WholeFloat", 1.0f);  // must come back a float, not an int
  // Close to the smallest normal float, about 1.18e-38, so text with a fixed number of decimals
  // would lose it.
  Prefs::SetFloat("Tiny", -2.5e-38f);
  // Quotes, a backslash and a newline need escaping in JSON, and the last two bytes are one UTF-8
  // character.
  Prefs::SetString("Name", "a \"quoted\" \\ line\nwith \xc3\xa9");
  Prefs::SetString("Empty", "");
  Prefs::SetInt("Gone", 7);
  Prefs::DeleteKey("Gone");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(HasTempFile(file.parent_path()));
  const std::string firstBytes = ReadBytes(file);
  // As a double, 0.1f prints as 0.10000000149011612, which contains the searched text; the
  // shortest form that reads back as the same float is 0.1.
  EXPECT_EQ(firstBytes.find("0.10000"), std::string::npos) << firstBytes;  // shortest float text

  // Clears memory first, so the values read below can come from nowhere but the file.
  Prefs::UseMemoryOnly();
  Prefs::Open(file.string());
  EXPECT_EQ(Prefs::GetInt("LevelReach"), 3);
  EXPECT_EQ(Prefs::GetInt("Min"), INT_MIN);
  EXPECT_EQ(Prefs::GetInt("Max"), INT_MAX);
  EXPECT_EQ(Prefs::GetFloat("Tenth"), 0.1f);
  EXPECT_EQ(Prefs::GetFloat("WholeFloat"), 1.0f);
  // Had the value been written as a plain 1, it would load as an int and this would return 1
  // instead of the default.
  EXPECT_EQ(Prefs::GetInt("WholeFloat", -1), -1);
  EXPECT_EQ(Prefs::GetFloat("Tiny"), -2.5e-38f);
  EXPECT_EQ(Prefs::GetString("Name"), "a \"quoted\" \\ line\nwith \xc3\xa9");
  // GetString alone could not tell a stored empty string from a missing key.
  EXPECT_TRUE(Prefs::HasKey("Empty"));
  EXPECT_FALSE(Prefs::HasKey("Gone"));

  // Saving unchanged values rewrites the same bytes: the key order is stable.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadBytes(file), firstBytes);
  // "Tenth" was set before "Empty", so the file does not follow the order of the writes.
  EXPECT_LT(firstBytes.find("\"Empty\""), firstBytes.find("\"Tenth\""));

  // Open forgets memory; a missing file is an empty store and says nothing.
  LogCapture log;
  Prefs::Open((_dir / "missing.json").string());
  EXPECT_FALSE(Prefs::HasKey("LevelReach"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndStoreStartsEmpty) {
  // The bytes are std::string because the garbage case begins with NUL and needs its explicit
  // length of 6. An empty file counts as corrupt, unlike a missing one. The trailing-junk case
  // holds a readable LevelReach, yet nothing from it may load.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated", "{\"LevelReach\": 4, \"Name\": \"ab"},
      {"array", "[1, 2, 3]"},
      {"bare string", "\"LevelReach\""},
      {"garbage", std::string("\x00\xff\xfe\x01zz", 6)},
      {"empty", ""},
      {"trailing junk", "{\"LevelReach\": 4} x"},
      {"bad utf-8", "{\"LevelReach\": \"\xff\"}"},
  };
  const fs::path file = _dir / "prefs.json";
  const fs::path aside = _dir / "prefs.json.corrupt";
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Shows that Open drops the values in memory even when the file it reads is rejected.
    Prefs::SetInt("Stale", 1);
    WriteBytes(file, bytes);
    LogCapture log;
    Prefs::Open(file.string());
    EXPECT_FALSE(Prefs::HasKey("LevelReach"));
    EXPECT_FALSE(Prefs::HasKey("Stale"));
    EXPECT_FALSE(fs::exists(file));
    // From the second case on, a file of this name is left from the case before, so setting aside
    // must replace it.
    EXPECT_EQ(ReadBytes(aside), bytes);
    // The aside path begins with the file path, so a line naming just the aside would match both.
    // The closing quote after the file name rules that out.
    EXPECT_TRUE(Mentions(log, LogLevel::Warning, {file.string() + "'", aside.string()}));
    // The store is usable again at once.
    Prefs::SetInt("LevelReach", 2);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(file.string());
    EXPECT_EQ(Prefs::GetInt("LevelReach"), 2);
    fs::remove(file);
  }
}

TEST_F(PrefsTest, BadEntriesAreDroppedAndTheRestLoads) {
  const fs::path file = _dir / "prefs.json";
  // The text is valid JSON, so entries are judged one by one. TooBig and TooSmall are one step
  // outside the int range, and 1e39 exceeds the largest float, about 3.4e38. Dup appears twice,
  // first with a bad value and then with 5.
  const std::string bytes = R"({
    "Good": 3, "Low": -2147483648, "High": 2147483647, "F": 1.5e3, "S": "ok",
    "TooBig": 2147483648, "TooSmall": -2147483649, "Huge": 123456789012345678901234567890,
    "FloatHuge": 1e39, "Arr": [1, [2]], "Obj": {"x": {"y": 1}}, "Bool": true, "Null": null,
    "Dup": [0], "Dup": 5
  })";
  WriteBytes(file, bytes);
  LogCapture log;
  Prefs::Open(file.string());
  EXPECT_EQ(Prefs::GetInt("Good"), 3);
  EXPECT_EQ(Prefs::GetInt("Low"), INT_MIN);
  EXPECT_EQ(Prefs::GetInt("High"), INT_MAX);
  EXPECT_EQ(Prefs::GetFloat("F"), 1500.0f);
  EXPECT_EQ(Prefs::GetString("S"), "ok");
  EXPECT_EQ(Prefs::GetInt("Dup"), 5);
  for (const char* bad : {"TooBig", "TooSmall", "Huge", "FloatHuge", "Arr", "Obj", "Bool", "Null"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Prefs::HasKey(bad));
    // The quotes around the key matter: without them the warning about FloatHuge would also
    // satisfy the search for Huge.
    EXPECT_TRUE(Mentions(log, LogLevel::Warning, {file.string(), std::string("\"") + bad + "\""}));
  }
  EXPECT_EQ(ReadBytes(file), bytes);  // not set aside
  EXPECT_FALSE(fs::exists(_dir / "prefs.json.corrupt"));
}

TEST_F(PrefsTest, SaveIntoUnwritableFolderFailsAndKeepsValues) {
  WriteBytes(_dir / "afile", "not a folder");
  // A parent that is a regular file stops root too, unlike a read-only chmod.
  std::vector<fs::path> paths = {_dir / "afile" / "prefs.json", _dir / "afile" / "sub" / "prefs.json"};
  // Present on Linux, where procfs refuses new folders even to root.
  if (fs::exists("/proc/self")) paths.push_back("/proc/self/zephra/prefs.json");
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    Prefs::Open(path.string());
    Prefs::SetInt("LevelReach", 5);
    Prefs::SetString("Name", "kept");
    // Created after Open and the writes, so the count of one error below belongs to Save alone.
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(Mentions(log, LogLevel::Error, {path.string()}));
    EXPECT_EQ(Prefs::GetInt("LevelReach"), 5);
    EXPECT_EQ(Prefs::GetString("Name"), "kept");
  }
  EXPECT_EQ(ReadBytes(_dir / "afile"), "not a folder");
}

TEST_F(PrefsTest, FailedSaveLeavesOldFileAndNoTempFile) {
  const fs::path file = _dir / "prefs.json";
  Prefs::Open(file.string());
  Prefs::SetInt("LevelReach", 1);
  ASSERT_TRUE(Prefs::Save());
  const std::string oldBytes = ReadBytes(file);

  // The temporary file's name is taken by a folder: nothing can be written.
  const fs::path blocker = _dir / ("prefs.json.tmp-" + std::to_string(getpid()));
  // The inner folder keeps the blocker non-empty, so a plain remove cannot clear it out of the
  // way.
  fs::create_directories(blocker / "inside");
  Prefs::SetInt("LevelReach", 9);
  {
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(Mentions(log, LogLevel::Error, {file.string()}));
  }
  EXPECT_EQ(ReadBytes(file), oldBytes);
  // Disk and memory now differ: the file still holds 1 while the store keeps the unsaved 9.
  EXPECT_EQ(Prefs::GetInt("LevelReach"), 9);
  EXPECT_TRUE(fs::exists(blocker / "inside"));  // not ours to remove
  fs::remove_all(blocker);

  // The rename fails (the target became a non-empty folder after the open; one there at the open is
  // left alone unread): the written temporary file goes.
  const fs::path folderTarget = _dir / "taken" / "prefs.json";
  Prefs::Open(folderTarget.string());
  fs::create_directories(folderTarget / "inside");
  Prefs::SetInt("LevelReach", 2);
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Mentions(log, LogLevel::Error, {folderTarget.string()}));
  EXPECT_FALSE(HasTempFile(folderTarget.parent_path()));
  EXPECT_EQ(Prefs::GetInt("LevelReach"), 2);
}

TEST_F(PrefsTest, MemoryOnlySaveWritesNothing) {
  const fs::path file = _dir / "prefs.json";
  Prefs::Open(file.string());
  Prefs::SetInt("LevelReach", 4);
  Prefs::UseMemoryOnly();
  EXPECT_FALSE(Prefs::HasKey("LevelReach"));
  EXPECT_TRUE(Prefs::Path().empty());
  Prefs::SetInt("LevelReach", 6);
  // Having no file is not a failure: Save reports success and leaves the values in memory.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetInt("LevelReach"), 6);
  EXPECT_TRUE(fs::is_empty(_dir));
}

// One notification. The key is copied into a string because the listener receives a view that may
// not outlive the call. A monostate value stands for a deletion.
struct Heard {
  std::string key;
  PrefValue value;
  bool operator==(const Heard&) const = default;
};

TEST_F(PrefsTest, ListenersHearEveryWriteAndDelete) {
  std::vector<Heard> heard;
  const int id = Prefs::AddListener([&](std::string_view key, const PrefValue& value) {
    heard.push_back({std::string(key), value});
  });
  Prefs::SetInt("A", 1);
  Prefs::SetInt("A", 1);  // unchanged, still a write
  Prefs::SetFloat("B", 0.5f);
  Prefs::SetString("C", "x");
  Prefs::SetString("C", "y");
  Prefs::DeleteKey("A");
  Prefs::DeleteKey("A");  // nothing left to delete: nobody is told
  // Tells listeners once for each key still present. A is already gone, so the list below ends
  // with B and C.
  Prefs::DeleteAll();
  const std::vector<Heard> expected = {
      {"A", 1},
      {"A", 1},
      {"B", 0.5f},
      {"C", std::string("x")},
      {"C", std::string("y")},
      {"A", std::monostate{}},
      {"B", std::monostate{}},
      {"C", std::monostate{}},
  };
  EXPECT_EQ(heard, expected);
  EXPECT_FALSE(Prefs::HasKey("B"));

  Prefs::RemoveListener(id);
  Prefs::SetInt("A", 2);
  EXPECT_EQ(heard.size(), expected.size());
}

TEST_F(PrefsTest, ListenersMayChangeTheStoreWhileBeingTold) {
  std::vector<Heard> heard;
  int selfId = 0;
  int lateId = 0;
  // Captures selfId by reference because the id is assigned after AddListener returns, when the
  // lambda already exists.
  selfId = Prefs::AddListener([&](std::string_view key, const PrefValue&) {
    if (key != "Trigger") return;
    // Removal comes before the nested changes; otherwise deleting Trigger below would call this
    // listener again.
    Prefs::RemoveListener(selfId);  // removes itself while running
    Prefs::SetInt("Echo", 2);
    Prefs::DeleteKey("Trigger");
    lateId = Prefs::AddListener([&](std::string_view k, const PrefValue&) {
      heard.push_back({"late:" + std::string(k), {}});
    });
  });
  // Registered second, so for the outer Trigger write it runs after the listener above has made
  // its changes.
  const int recorderId = Prefs::AddListener([&](std::string_view key, const PrefValue& value) {
    heard.push_back({std::string(key), value});
  });

  Prefs::SetInt("Trigger", 1);
  EXPECT_FALSE(Prefs::HasKey("Trigger"));
  EXPECT_EQ(Prefs::GetInt("Echo"), 2);
  // Nested writes are told first; the outer listener then sees the value as it is now.
  const std::vector<Heard> expected = {
      {"Echo", 2}, {"Trigger", std::monostate{}}, {"Trigger", std::monostate{}}};
  // The recorder hears Echo and the deletion from inside the first listener, then the outer write.
  // That one arrives as monostate rather than 1 because Trigger no longer exists. The late
  // listener is not told of the write during which it was added.
  EXPECT_EQ(heard, expected);

  heard.clear();
  Prefs::SetInt("Next", 3);  // the removed listener is silent, the late one now hears
  const std::vector<Heard> next = {{"Next", 3}, {"late:Next", {}}};
  EXPECT_EQ(heard, next);
  Prefs::RemoveListener(recorderId);
  Prefs::RemoveListener(lateId);
}

TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefault) {
  Prefs::SetInt("I", 7);
  Prefs::SetFloat("F", 2.75f);
  Prefs::SetString("S", "5");
  EXPECT_EQ(Prefs::GetFloat("I", -1.0f), 7.0f);  // the one widening
  EXPECT_EQ(Prefs::GetString("I", "d"), "d");
  // No narrowing: 2.75 is not cut to 2, and the string "5" below is not parsed as a number.
  EXPECT_EQ(Prefs::GetInt("F", -1), -1);
  EXPECT_EQ(Prefs::GetString("F", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("S", -1), -1);
  EXPECT_EQ(Prefs::GetFloat("S", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetInt("Missing", 42), 42);
  // A read of the wrong type leaves the stored entry alone.
  for (const char* key : {"I", "F", "S"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;
  Prefs::SetString("I", "now text");  // a write may change the type
  EXPECT_EQ(Prefs::GetInt("I", -1), -1);
  EXPECT_EQ(Prefs::GetString("I"), "now text");
}

// Sets (or unsets, for nullopt) an environment variable for one scope.
class EnvOverride {
 public:
  // Copies the old value, since setenv may invalidate the pointer from getenv. The name is kept as
  // a bare pointer, so it must outlive the object; a literal does. An empty string sets the
  // variable to empty, which differs from unsetting it.
  EnvOverride(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was absent before is unset again, not left empty.
  ~EnvOverride() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }
  // A copy would restore the old value a second time, at the end of its own scope.
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* _name;
  std::optional<std::string> _old;
};

TEST(PrefsDefaultPath, HonoursOverrideThenDataHomeThenHome) {
  struct Case {
    std::optional<std::string> prefs, dataHome, home;
    std::string expected;
  };
  // An empty variable counts as unset, and a relative data home is passed over in favour of HOME.
  const std::vector<Case> cases = {
      {"/x/p.json", "/data", "/home/u", "/x/p.json"},
      {"", "/data", "/home/u", "/data/zephra/prefs.json"},
      {std::nullopt, "/data", "/home/u", "/data/zephra/prefs.json"},
      {std::nullopt, "", "/home/u", "/home/u/.local/share/zephra/prefs.json"},
      {std::nullopt, "relative", "/home/u", "/home/u/.local/share/zephra/prefs.json"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/zephra/prefs.json"},
  };
  for (const Case& c : cases) {
    // These three end with each pass, so a case starts from the real environment and not from the
    // previous case.
    EnvOverride prefs("ZEPHRA_PREFS", c.prefs);
    EnvOverride dataHome("XDG_DATA_HOME", c.dataHome);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(Prefs::DefaultPath(), c.expected);
  }
}

}  // namespace
}  // namespace engine
