// Shortest round-trip text for floats and doubles, and reading it back: the one conversion that prefs,
// scene fields, the command line and traces share. std::to_chars / std::from_chars where the library has
// them for floating point, else a portable version with the same output and the same accepted input
// (the browser build's library lacks them).
#pragma once

#include <charconv>

namespace engine {

class FloatText {
 public:
  // As std::to_chars(first, last, value) without a format: the shortest text that reads back as value.
  static std::to_chars_result ToChars(char* first, char* last, float value);
  static std::to_chars_result ToChars(char* first, char* last, double value);
  // As std::from_chars(first, last, value) with the general format.
  static std::from_chars_result FromChars(const char* first, const char* last, double& value);
  static std::from_chars_result FromChars(const char* first, const char* last, float& value);

  // The double whose shortest text is the float's (0.1f gives 0.1, not 0.10000000149011612); JSON
  // writers use it so files show what the game means. Non-finite values come back as they are.
  static double ShortestDouble(float value);

  // The portable versions, used where the library lacks its own; public so tests compare them with it.
  static std::to_chars_result PortableToChars(char* first, char* last, double value, bool asFloat);
  static std::from_chars_result PortableFromChars(const char* first, const char* last, double& value,
                                                  bool asFloat);
};

}  // namespace engine
