// Preferences store implementation: the in-memory map, its listeners, and the JSON file.
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/float_text.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using ValueMap = std::map<std::string, PrefValue, std::less<>>;
using Listener = std::function<void(std::string_view, const PrefValue&)>;

struct ListenerEntry {
  int id;  // 0 once removed during a dispatch; erased when the dispatch ends
  Listener fn;
};

struct PrefsState {
  ValueMap values;
  std::string path;  // empty: memory-only
  // The file exists but could not be read: it is never replaced in this run, so saves stay in memory.
  bool leftAlone = false;
  // A deque so adding a listener mid-dispatch never moves the one that is running.
  std::deque<ListenerEntry> listeners;
  int nextListenerId = 1;
  int dispatchDepth = 0;
  // While a dispatch runs, map nodes are never erased (a listener may hold a key or value
  // reference); removals leave monostate tombstones and dead listeners that are swept after.
  bool tombstones = false;
  bool deadListeners = false;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

const PrefValue DELETED{};

void Sweep(PrefsState& s) {
  if (s.tombstones) {
    std::erase_if(s.values, [](const auto& entry) { return entry.second.index() == 0; });
    s.tombstones = false;
  }
  if (s.deadListeners) {
    std::erase_if(s.listeners, [](const ListenerEntry& entry) { return entry.id == 0; });
    s.deadListeners = false;
  }
}

void Notify(std::string_view key, const PrefValue& value) {
  PrefsState& s = State();
  ++s.dispatchDepth;
  // Listeners added during this write are past `count` and hear the next one.
  const std::size_t count = s.listeners.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (s.listeners[i].id != 0) s.listeners[i].fn(key, value);
  }
  if (--s.dispatchDepth == 0) Sweep(s);
}

void ForgetValues(PrefsState& s) {
  if (s.dispatchDepth == 0) {
    s.values.clear();
    return;
  }
  for (auto& entry : s.values) entry.second = std::monostate{};
  s.tombstones = true;
}

// The stored value for key, or nullptr when absent (or a tombstone).
const PrefValue* Find(std::string_view key) {
  const ValueMap& values = State().values;
  auto it = values.find(key);
  if (it == values.end() || it->second.index() == 0) return nullptr;
  return &it->second;
}

// Finds or inserts key's slot; only a new key allocates (its node and name).
PrefValue& Slot(std::string_view key) {
  ValueMap& values = State().values;
  auto it = values.lower_bound(key);
  if (it == values.end() || it->first != key) it = values.emplace_hint(it, std::string(key), PrefValue{});
  return it->second;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// --- Loading -------------------------------------------------------------------------------

// Builds the flat map straight from the parser's events. SAX rather than a DOM because it sees
// each number's text, so an integer too long for 64 bits (which a DOM turns into a double) is
// still recognised as an out-of-range integer.
class LoadHandler final : public nlohmann::json_sax<Json> {
 public:
  ValueMap values;
  std::vector<std::string> dropped;  // "key (why)" for each entry left out
  std::string failure;               // why the whole file is unusable

  bool null() override { return Drop("null"); }
  bool boolean(bool /*value*/) override { return Drop("a boolean"); }
  bool number_integer(number_integer_t value) override {
    if (value < INT_MIN || value > INT_MAX) return Drop("an integer out of range");
    return Keep(static_cast<int>(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (value > static_cast<number_unsigned_t>(INT_MAX)) return Drop("an integer out of range");
    return Keep(static_cast<int>(value));
  }
  bool number_float(number_float_t value, const string_t& text) override {
    if (text.find_first_of(".eE") == string_t::npos) return Drop("an integer out of range");
    float kept = 0.0f;
    if (!Mathf::ToFloat(value, kept)) return Drop("a number out of float range");
    return Keep(kept);
  }
  bool string(string_t& value) override { return Keep(std::move(value)); }
  bool binary(binary_t& /*value*/) override { return Drop("binary data"); }

  bool start_object(std::size_t /*elements*/) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t /*elements*/) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (_depth == 1) _key = std::move(name);
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& error) override {
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest reads well.
    failure = error.what();
    if (const auto tagEnd = failure.find("] ");
        failure.starts_with("[json.") && tagEnd != std::string::npos) {
      failure.erase(0, tagEnd + 2);
    }
    return false;
  }

 private:
  int _depth = 0;
  std::string _key;

  bool Open(bool isObject) {
    if (_depth == 0 && !isObject) return NotAnObject();
    if (_depth == 1) Drop(isObject ? "an object" : "an array");
    ++_depth;
    return true;
  }
  bool Close() {
    --_depth;
    return true;
  }
  bool NotAnObject() {
    failure = "not a JSON object";
    return false;
  }
  template <typename T>
  bool Keep(T&& value) {
    if (_depth == 0) return NotAnObject();
    if (_depth == 1) values.insert_or_assign(_key, PrefValue(std::forward<T>(value)));
    return true;
  }
  bool Drop(const char* why) {
    if (_depth == 0) return NotAnObject();
    if (_depth == 1) {
      values.erase(_key);  // a later duplicate replaces an earlier entry, even a bad one
      dropped.push_back("\"" + _key + "\" (" + why + ")");
    }
    return true;
  }
};

constexpr long MAX_FILE_BYTES = Prefs::MAX_FILE_BYTES;

enum class ReadResult { Ok, Missing, Failed, TooLarge };

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Non-blocking, so a named pipe at the path cannot hang start-up; only a regular file is read. reason
// says why a Failed file could not be read.
ReadResult ReadFile(const std::string& path, std::string& out, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // ENOTDIR: a parent is a file, so this file cannot exist either; Save will say so.
    if (error == ENOENT || error == ENOTDIR) return ReadResult::Missing;
    reason = ErrnoText(error);
    return ReadResult::Failed;
  }
  struct stat info {};
  ReadResult result = ReadResult::Ok;
  if (::fstat(fd, &info) != 0) {
    reason = ErrnoText(errno);
    result = ReadResult::Failed;
  } else if (!S_ISREG(info.st_mode)) {
    reason = KindOf(info.st_mode);
    result = ReadResult::Failed;
  } else if (info.st_size > MAX_FILE_BYTES) {
    result = ReadResult::TooLarge;
  }
  char buffer[8192];
  while (result == ReadResult::Ok) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = ErrnoText(errno);
      result = ReadResult::Failed;
    } else if (out.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(MAX_FILE_BYTES)) {
      result = ReadResult::TooLarge;  // grew while being read
    } else {
      out.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return result;
}

// Where a save has to go for the file at path to change: the end of its chain of symbolic links, which
// need not exist yet. Replacing the link itself would cut it from the file it points to.
std::string SaveTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current(path);
  // The kernel's own limit on links followed in one lookup; a longer chain or a loop ends here.
  constexpr int MAX_LINKS = 40;
  for (int hop = 0; hop < MAX_LINKS; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec)) || ec) break;
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current.string();
}

// A number too big even for a double stops the parser outright, which would cost the whole file. Such a
// token is rewritten as a number that is merely too big for its kind, so it is dropped like any other
// entry out of range and the rest still loads. Strings are skipped; malformed text is left to the parser.
void TameOverflowingNumbers(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    std::size_t end = i + 1;
    while (end < text.size() && text[end] != '\0' && std::strchr("0123456789+-.eE", text[end]) != nullptr)
      ++end;
    const std::string token = text.substr(i, end - i);
    char* stop = nullptr;
    const double value = std::strtod(token.c_str(), &stop);
    if (stop == token.c_str() + token.size() && std::isinf(value)) {
      const bool integer = token.find_first_of(".eE") == std::string::npos;
      // Past 64 bits an integer still reads as one; 1e300 fits a double but no float.
      const std::string tame =
          std::string(value < 0 ? "-" : "") + (integer ? "99999999999999999999" : "1e300");
      text.replace(i, end - i, tame);
      end = i + tame.size();
    }
    i = end - 1;
  }
}

// Through a link the file it points to is moved, so the link leads to the next save.
void SetAside(const std::string& linkOrFile, const std::string& reason) {
  const std::string path = SaveTarget(linkOrFile);
  const std::string aside = path + ".corrupt";
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    Log::Warning("Prefs: '" + path + "' is corrupt (" + reason + "); moved it to '" + aside +
                 "' and starting empty");
  } else {
    Log::Warning("Prefs: '" + path + "' is corrupt (" + reason + ") and could not be moved to '" + aside +
                 "' (" + ErrnoText(errno) + "); starting empty");
  }
}

// A save killed between creating its temporary file and the rename leaves that file behind, one name per
// process id, so they would pile up over the years. Removes those whose process is gone.
void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const char* digits = name.c_str() + prefix.size();
    const char* last = name.c_str() + name.size();
    pid_t pid = 0;
    const auto [stop, parseError] = std::from_chars(digits, last, pid);
    if (parseError != std::errc() || stop != last || pid <= 0 || pid == getpid()) continue;
    // Alive, or not ours to look at (EPERM): leave it.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

// --- Saving --------------------------------------------------------------------------------

// The double whose shortest text is the float's shortest text (0.1f is written "0.1", not
// "0.10000000149011612"), when that double still reads back as the same float.
double FloatForJson(float value) { return FloatText::ShortestDouble(value); }

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SaveFailed(const std::string& path, const std::string& what, int error) {
  Log::Error("Prefs: cannot save '" + path + "': " + what + ": " + ErrnoText(error));
  return false;
}

}  // namespace

std::string Prefs::DefaultPath() {
  const char* explicitPath = std::getenv("ZEPHRA_PREFS");
  if (explicitPath != nullptr && explicitPath[0] != '\0') return explicitPath;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/zephra/prefs.json";
  std::string home;
  if (const char* envHome = std::getenv("HOME"); envHome != nullptr && envHome[0] != '\0') {
    home = envHome;
  } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
    home = user->pw_dir;
  } else {
    return "zephra-prefs.json";  // nowhere better: the working folder
  }
  return home + "/.local/share/zephra/prefs.json";
}

void Prefs::Open(const std::string& path) {
  PrefsState& s = State();
  if (path.empty()) {
    UseMemoryOnly();
    return;
  }
  ForgetValues(s);
  s.path = path;
  s.leftAlone = false;
  RemoveStaleTemporaries(SaveTarget(path));

  std::string text;
  std::string reason;
  switch (ReadFile(path, text, reason)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Failed: {
      // Saving the defaults over it would lose every setting it holds, with no copy kept.
      s.leftAlone = true;
      const std::string target = SaveTarget(path);
      const std::string where =
          target == path ? "'" + path + "'" : "'" + path + "' (a link to '" + target + "')";
      Log::Warning(
          "Prefs: cannot read " + where + ": " + reason +
          "; leaving it untouched: this run plays with default settings and keeps changes in memory only");
      return;
    }
    case ReadResult::TooLarge:
      SetAside(path, "larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB");
      return;
    case ReadResult::Ok:
      break;
  }
  TameOverflowingNumbers(text);

  LoadHandler handler;
  // No depth cap: the handler keeps no nesting, and a deep entry is dropped while the rest still loads.
  JsonLimits limits;
  limits.maxBytes = static_cast<std::size_t>(MAX_FILE_BYTES);
  limits.maxDepth = 0;
  std::string refused;
  if (!JsonReader::Events(text, limits, handler, refused)) {
    SetAside(path, !handler.failure.empty() ? handler.failure : !refused.empty() ? refused : "not JSON");
    return;
  }
  for (const std::string& entry : handler.dropped) {
    Log::Warning("Prefs: '" + path + "': dropped entry " + entry);
  }
  for (auto& [key, value] : handler.values) Slot(key) = std::move(value);
}

const std::string& Prefs::Path() { return State().path; }

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

int Prefs::GetInt(std::string_view key, int defaultValue) {
  const PrefValue* value = Find(key);
  if (value != nullptr && std::holds_alternative<int>(*value)) return std::get<int>(*value);
  return defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
  PrefValue& slot = Slot(key);
  slot.emplace<int>(value);
  Notify(key, slot);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const PrefValue* value = Find(key);
  if (value == nullptr) return defaultValue;
  if (std::holds_alternative<float>(*value)) return std::get<float>(*value);
  if (std::holds_alternative<int>(*value)) return static_cast<float>(std::get<int>(*value));
  return defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
  PrefValue& slot = Slot(key);
  slot.emplace<float>(value);
  Notify(key, slot);
}

std::string Prefs::GetString(std::string_view key, const std::string& defaultValue) {
  const PrefValue* value = Find(key);
  if (value != nullptr && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
  return defaultValue;
}

void Prefs::SetString(std::string_view key, const std::string& value) {
  PrefValue& slot = Slot(key);
  if (auto* existing = std::get_if<std::string>(&slot)) {
    *existing = value;  // reuses the string's buffer
  } else {
    slot.emplace<std::string>(value);
  }
  Notify(key, slot);
}

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end() || it->second.index() == 0) return;
  if (s.dispatchDepth == 0) {
    s.values.erase(it);
  } else {
    it->second = std::monostate{};
    s.tombstones = true;
  }
  Notify(key, DELETED);
}

void Prefs::DeleteAll() {
  PrefsState& s = State();
  // Tombstone first, tell after: listeners see an empty store and the keys stay valid.
  ++s.dispatchDepth;
  for (auto& [key, value] : s.values) {
    if (value.index() == 0) continue;
    value = std::monostate{};
    s.tombstones = true;
    Notify(key, DELETED);
  }
  if (--s.dispatchDepth == 0) Sweep(s);
}

bool Prefs::Save() {
  PrefsState& s = State();
  if (s.path.empty() || s.leftAlone) return true;  // Open has said why the file is left alone
  const std::string path = SaveTarget(s.path);

  Json document = Json::object();
  for (const auto& [key, value] : s.values) {
    if (const int* i = std::get_if<int>(&value)) {
      document[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      if (std::isfinite(*f)) {
        document[key] = FloatForJson(*f);
      } else {
        Log::Warning("Prefs: not saving \"" + key + "\": a float that is not finite has no JSON form");
      }
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
      document[key] = *text;
    }
  }
  const std::string data = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

  namespace fs = std::filesystem;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return SaveFailed(path, "cannot create folder '" + folder.string() + "'", ec.value());

  const std::string temp = path + ".tmp-" + std::to_string(getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return SaveFailed(path, "cannot create '" + temp + "'", errno);

  std::string failedStep;  // empty while every step succeeds
  if (!WriteAll(fd, data)) {
    failedStep = "cannot write '" + temp + "'";
  } else if (::fsync(fd) != 0) {
    failedStep = "cannot flush '" + temp + "'";
  }
  int error = errno;
  if (::close(fd) != 0 && failedStep.empty()) {
    error = errno;
    failedStep = "cannot close '" + temp + "'";
  }
  if (failedStep.empty() && std::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    failedStep = "cannot rename '" + temp + "' over it";
  }
  if (!failedStep.empty()) {
    ::unlink(temp.c_str());
    return SaveFailed(path, failedStep, error);
  }

  // Makes the rename itself durable. The new file is already in place, so a failure here is
  // only a warning (and some file systems cannot sync a folder at all: EINVAL).
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL)) {
    Log::Warning("Prefs: saved '" + path + "' but could not sync its folder: " + ErrnoText(errno));
  }
  if (dirFd >= 0) ::close(dirFd);
#ifdef __EMSCRIPTEN__
  // In the browser the file lives in memory until the page copies it into IndexedDB.
  EM_ASM(if (Module.zephraPrefsSaved) Module.zephraPrefsSaved(););
#endif
  return true;
}

int Prefs::AddListener(std::function<void(std::string_view key, const PrefValue& value)> listener) {
  PrefsState& s = State();
  const int id = s.nextListenerId++;
  s.listeners.push_back({id, std::move(listener)});
  return id;
}

void Prefs::RemoveListener(int id) {
  PrefsState& s = State();
  if (id == 0) return;
  for (ListenerEntry& entry : s.listeners) {
    if (entry.id != id) continue;
    if (s.dispatchDepth == 0) {
      std::erase_if(s.listeners, [id](const ListenerEntry& e) { return e.id == id; });
    } else {
      entry.id = 0;  // it may be the one running: keep its function alive until the sweep
      s.deadListeners = true;
    }
    return;
  }
}

void Prefs::UseMemoryOnly() {
  PrefsState& s = State();
  ForgetValues(s);
  s.path.clear();
  s.leftAlone = false;
}

}  // namespace engine
