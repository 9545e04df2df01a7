// Shortest round-trip float text: the library's own where it has one, else printf digits trimmed to the
// fewest that read back, laid out the way std::to_chars lays them out.
#include "engine/core/float_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::to_chars_result Emit(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

bool ReadsBack(const char* text, double value, bool asFloat) {
  if (asFloat) return std::strtof(text, nullptr) == static_cast<float>(value);
  return std::strtod(text, nullptr) == value;
}

// The length of the longest prefix in the general format std::from_chars accepts (no leading space or
// plus sign, no hexadecimal), or 0 when there is none.
std::size_t GeneralPrefix(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto lowerIs = [&](const char* at, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - at) < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if ((at[i] | 0x20) != word[i]) return false;
    }
    return true;
  };
  if (lowerIs(p, "infinity")) return static_cast<std::size_t>(p + 8 - first);
  if (lowerIs(p, "inf")) return static_cast<std::size_t>(p + 3 - first);
  if (lowerIs(p, "nan")) {
    p += 3;
    // nan(chars): only when the parenthesis closes over letters, digits and underscores.
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    return static_cast<std::size_t>(p - first);
  }
  const char* digitsStart = p;
  while (p < last && *p >= '0' && *p <= '9') ++p;
  bool any = p > digitsStart;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    any = any || p > fraction;
  }
  if (!any) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q < last && *q >= '0' && *q <= '9') ++q;
    if (q > exponent) p = q;  // an exponent without digits is not part of the number
  }
  return static_cast<std::size_t>(p - first);
}

}  // namespace

std::to_chars_result FloatText::PortableToChars(char* first, char* last, double value, bool asFloat) {
  if (std::isnan(value)) return Emit(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Emit(first, last, value < 0 ? "-inf" : "inf");
  if (value == 0.0) return Emit(first, last, std::signbit(value) ? "-0" : "0");

  // The fewest significant digits that read back as the same value.
  char scientific[48];
  const int maxDigits = asFloat ? 9 : 17;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    if (ReadsBack(scientific, value, asFloat)) break;
  }
  // Split "-d.ddde±xx" into sign, digits and exponent.
  std::string text(scientific);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the decimal point
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  // Scientific as printf writes it: at least two exponent digits.
  std::string sci = digits.substr(0, 1);
  if (count > 1) sci += "." + digits.substr(1);
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  sci += exponentText;
  // Plain: the digits with the point moved by the exponent, zeros filled in.
  std::string plain;
  if (exponent >= count - 1) {
    // A whole number is written with all its exact digits, not the shortest digits padded with zeros.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
    plain = whole;
  } else if (exponent >= 0) {
    plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  // The shorter of the two; plain on a tie, as std::to_chars does.
  std::string out = plain.size() <= sci.size() ? plain : sci;
  if (negative) out.insert(0, "-");
  return Emit(first, last, out);
}

std::from_chars_result FloatText::PortableFromChars(const char* first, const char* last, double& value,
                                                    bool asFloat) {
  const std::size_t length = GeneralPrefix(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  // strtod needs a terminated copy; the accepted prefix is what it reads in full.
  std::string copy(first, length);
  errno = 0;
  char* end = nullptr;
  double parsed = 0.0;
  if (asFloat) {
    parsed = static_cast<double>(std::strtof(copy.c_str(), &end));
  } else {
    parsed = std::strtod(copy.c_str(), &end);
  }
  const char* stop = first + (end - copy.c_str());
  // Overflow, and underflow to zero, leave the value as it was; a subnormal result is a result.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0)) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

// libstdc++ announces its floating-point conversions; libc++ 13 declares them deleted.
#ifdef __cpp_lib_to_chars
std::to_chars_result FloatText::ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result FloatText::ToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::from_chars_result FloatText::FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatText::FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatText::ToChars(char* first, char* last, float value) {
  return PortableToChars(first, last, static_cast<double>(value), true);
}
std::to_chars_result FloatText::ToChars(char* first, char* last, double value) {
  return PortableToChars(first, last, value, false);
}
std::from_chars_result FloatText::FromChars(const char* first, const char* last, double& value) {
  return PortableFromChars(first, last, value, false);
}
std::from_chars_result FloatText::FromChars(const char* first, const char* last, float& value) {
  double wide = 0.0;
  const std::from_chars_result result = PortableFromChars(first, last, wide, true);
  if (result.ec == std::errc()) value = static_cast<float>(wide);
  return result;
}
#endif

double FloatText::ShortestDouble(float value) {
  char text[32];
  const auto [end, ec] = ToChars(text, text + sizeof text, value);
  double wide = 0.0;
  if (ec == std::errc() && FromChars(text, end, wide).ec == std::errc() &&
      static_cast<float>(wide) == value) {
    return wide;
  }
  return static_cast<double>(value);
}

}  // namespace engine
