// Non-template parts of the field codecs.
#include "engine/core/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace detail {

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

double FloatForJson(float value) {
  if (!std::isfinite(value)) return 0.0;  // JSON has no NaN or infinity
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

bool ReadFloats(const Json& j, float* out, std::size_t count, std::size_t minCount, std::string& error) {
  if (!j.is_array() || j.size() < minCount || j.size() > count) {
    error = "expected an array of " + std::to_string(count) + " numbers, got " + JsonTypeName(j);
    if (j.is_array()) error += " of " + std::to_string(j.size());
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      error = "expected a number at [" + std::to_string(i) + "], got " + JsonTypeName(j[i]);
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace detail

bool FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext&, std::string& error) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        auto byte = [&](std::size_t at) {
          return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        out = Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return true;
      }
    }
    error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"";
    return false;
  }
  float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!detail::ReadFloats(j, c, 4, 3, error)) return false;
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace engine
