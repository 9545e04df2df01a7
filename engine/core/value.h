// A small argument value for operations bound in scenes and called by scripts.
#pragma once

#include <string>
#include <variant>

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgKind { None, Bool, Int, Float, String };

const char* ArgKindName(ArgKind kind);

// Converts between the numeric kinds and bool; a string converts only to a string. False on mismatch.
bool ConvertValue(const Value& in, ArgKind kind, Value& out);

}  // namespace engine
