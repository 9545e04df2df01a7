// Value conversion for bound operations.
#include "engine/core/value.h"

namespace engine {

// Words argument kinds for error messages and converts a value to the kind an operation takes.
const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "nothing";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::String:
      return "a string";
  }
  return "nothing";
}

bool ConvertValue(const Value& in, ArgKind kind, Value& out) {
  if (kind == ArgKind::None) {
    // An operation without an argument accepts any value, strings included, and the value is
    // dropped.
    out = std::monostate{};
    return true;
  }
  if (kind == ArgKind::String) {
    if (const auto* s = std::get_if<std::string>(&in)) {
      out = *s;
      return true;
    }
    return false;
  }
  // A double holds every int and float exactly, so one intermediate serves all the numeric pairs.
  double number = 0.0;
  if (const auto* b = std::get_if<bool>(&in)) {
    number = *b ? 1.0 : 0.0;
  } else if (const auto* i = std::get_if<int>(&in)) {
    number = *i;
  } else if (const auto* f = std::get_if<float>(&in)) {
    number = *f;
  } else {
    // An empty value or a string ends here, with out left untouched.
    return false;
  }
  switch (kind) {
    case ArgKind::Bool:
      out = number != 0.0;
      return true;
    case ArgKind::Int:
      // Truncates towards zero: 2.7 gives 2 and -2.7 gives -2.
      out = static_cast<int>(number);
      return true;
    case ArgKind::Float:
      out = static_cast<float>(number);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
