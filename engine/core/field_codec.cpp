// Non-template parts of the field codecs.
#include "engine/core/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/float_text.h"
#include "engine/core/mathf.h"

namespace engine {
namespace detail {

// Turns JSON values into floats, 32-bit integers and colours, and says in words why one is
// refused. Array reads go element by element through the single-number read, which narrows a
// double with Mathf::ToFloat, and each level adds its part to the same error string. A colour
// comes either from hex text, decoded here, or from a number array through that same path. Nothing
// here keeps state between calls.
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
  return FloatText::ShortestDouble(value);
}

bool ReadFloats(const Json& j, float* out, std::size_t count, std::size_t minCount, std::string& error) {
  if (!j.is_array() || j.size() < minCount || j.size() > count) {
    error = "expected an array of " + std::to_string(count) + " numbers, got " + JsonTypeName(j);
    if (j.is_array()) error += " of " + std::to_string(j.size());
    return false;
  }
  // Only entries present in the array are written, so missing trailing ones keep what the caller
  // put there.
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!ReadFloat(j[i], out[i], error)) {
      error += " at [" + std::to_string(i) + "]";
      return false;
    }
  }
  return true;
}

bool ReadFloat(const Json& j, float& out, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number, got " + JsonTypeName(j);
    return false;
  }
  if (!Mathf::ToFloat(j.get<double>(), out)) {
    error = "the number " + j.dump() + " is out of range for a float";
    return false;
  }
  return true;
}

bool ReadInt32(const Json& j, int& out) {
  // nlohmann also counts unsigned numbers as integers, so they must be caught first: read as
  // int64, 18446744073709551615 would turn into -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(INT32_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const auto v = j.get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace detail

bool FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext&, std::string& error) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        // Two hex digits from position at, scaled to 0..1: "#FF8000" gives 255/255 = 1, 128/255 =
        // about 0.502, and 0, with alpha 1.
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
  // Alpha is preset to 1, so a three-number array gives an opaque colour.
  float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!detail::ReadFloats(j, c, 4, 3, error)) return false;
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace engine
