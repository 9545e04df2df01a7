// The one way the game reads JSON: every file (scenes, the scene list, preferences, scripts, recordings,
// the ads settings) goes through here, so the same limits hold for all of them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
  static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{16} << 20;
  static constexpr int DEFAULT_MAX_DEPTH = 256;

  // Text longer than this is refused before parsing.
  std::size_t maxBytes = DEFAULT_MAX_BYTES;
  // Arrays and objects nested deeper are refused. 0: no cap, for event handlers that keep no nesting.
  int maxDepth = DEFAULT_MAX_DEPTH;
  bool comments = false;  // "//" and "/* */" between tokens
  // Refused unless set: with it the later value of a key replaces the earlier one.
  bool duplicateKeysReplace = false;
  // A stricter rule for numbers than "finite double": returns why one is refused, or empty when it fits.
  std::function<std::string(const nlohmann::json& number)> checkNumber;
  // Names the file in a size error: "<noun> may be at most 16 MiB".
  std::string noun = "a JSON file";
};

// Errors read "<file>: <JSON path or line and column>: <reason>". Syntax errors, bad UTF-8 inside
// strings, numbers past a double and nesting past the cap are placed by line and column; duplicate keys
// and numbers refused by checkNumber by their JSON path ("/objects/3/name"; "/" is the root).
class JsonReader {
 public:
  // The whole file into text. A file over maxBytes is refused unread.
  static bool ReadFile(const std::string& path, const JsonLimits& limits, std::string& text,
                       std::string& error);

  static bool Parse(std::string_view text, const std::string& file, const JsonLimits& limits,
                    nlohmann::json& out, std::string& error);
  // Keeps the keys in file order.
  static bool Parse(std::string_view text, const std::string& file, const JsonLimits& limits,
                    nlohmann::ordered_json& out, std::string& error);

  // ReadFile, then Parse.
  static bool Load(const std::string& path, const JsonLimits& limits, nlohmann::json& out,
                   std::string& error);

  // The parser's events straight to a handler of its own (size and depth caps apply; duplicate keys
  // and checkNumber are the handler's business). The handler's parse_error sees syntax errors; false
  // when the handler or a cap stopped the parse, with error set for a cap (empty otherwise).
  static bool Events(std::string_view text, const JsonLimits& limits,
                     nlohmann::json_sax<nlohmann::json>& handler, std::string& error);

  // "line L, column C" for a byte offset in text (1-based).
  static std::string LineColumn(std::string_view text, std::size_t byteOffset);
};

}  // namespace engine
