// The process-wide preferences store: typed key/value pairs kept in one JSON file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// What a key holds; monostate means "no value" (a deleted key, as listeners are told).
using PrefValue = std::variant<std::monostate, int, float, std::string>;

// Game code reads and writes settings from anywhere, so this is one static store.
//
// Types: every key holds one int, float or string. A Get of a key holding another type returns
// the default, with one widening: GetFloat reads an int as that number (GetInt never truncates
// a float). HasKey is true whatever the type.
//
// File: one JSON object, keys in sorted (byte) order, ints as JSON integers, floats as JSON
// numbers with a fraction or exponent (so 1.0f comes back as a float), strings as strings.
// Floats are written in their shortest exact form and read back bit for bit. A NaN or infinite
// float has no JSON form: Save leaves it out with a warning. Strings that are not valid UTF-8
// are written with U+FFFD in place of the bad bytes.
//
// Loading (Open): a missing file is an empty store, silently. A file that exists but cannot be read
// (no permission, a read error, a folder, a named pipe or anything else but a regular file) is left
// alone for the whole run: the store starts empty, Save keeps the values in memory and writes
// nothing, and one warning says where the file is and why. A file that is not a JSON object
// (unparseable, torn, an array, garbage) is renamed to "<path>.corrupt" with a warning and the store
// starts empty; so is a file over 1 MiB, unread. Inside a good object, an entry of an unsupported
// kind (array, object, boolean, null, an integer outside int, a number outside float, even one past
// double) is dropped with a warning naming it; the other entries load. Temporary files left by saves
// of processes that died mid-save are removed.
//
// Saving: through a symbolic link (or a chain of them) the file saved is the one at its end, even
// one that does not exist yet, and the link stays. Writes "<file>.tmp-<pid>" beside that file,
// fsyncs it, renames it over the file and fsyncs the folder, creating the folder first if needed;
// the old file is whole until the rename. On failure the error is logged (path and reason), the
// temporary file is removed, the old file is untouched, the values stay in memory and Save returns
// false.
//
// Until Open is called the store is memory-only, so code that never opens a file (tests) never
// writes into the user's home. Not thread-safe: called from the game thread.
class Prefs {
 public:
  // A settings file holds a few dozen short entries; anything near this size is not one of ours, and
  // is set aside unread rather than held in memory. Copies of the file (a recording's) share the cap.
  static constexpr long MAX_FILE_BYTES = 1L << 20;

  // $ZEPHRA_PREFS if set and non-empty; else $XDG_DATA_HOME/zephra/prefs.json (when it is an
  // absolute path, as XDG asks); else $HOME/.local/share/zephra/prefs.json.
  static std::string DefaultPath();

  // Forgets every value in memory and loads the file at path. An empty path means UseMemoryOnly.
  static void Open(const std::string& path);
  static const std::string& Path();  // empty when memory-only

  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, const std::string& defaultValue = "");
  static void SetString(std::string_view key, const std::string& value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  static bool Save();  // true on success, and always when memory-only or the file is left alone

  // Told of every write: each SetX call (even with an unchanged value), and with monostate for
  // each key that DeleteKey or DeleteAll removes (deleting a missing key tells nobody). Open and
  // UseMemoryOnly tell nobody. Listeners persist across Open, run in the order added, and may
  // read, write, add or remove listeners (a listener added during a write hears the next one).
  // The value reference is valid only during the call. Returns an id for RemoveListener.
  static int AddListener(std::function<void(std::string_view key, const PrefValue& value)> listener);
  static void RemoveListener(int id);

  // Forgets every value and drops the file: Save then succeeds and writes nothing.
  static void UseMemoryOnly();
};

}  // namespace engine
