// The portable float text must write and read exactly what the library's std::to_chars / from_chars do, since
// the browser build uses it for prefs, scene fields and traces that the desktop build reads and compares.
#include "engine/core/float_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::FloatText;

// With asFloat set, value is a float widened to double, and the digits must be the shortest that
// identify the float: 0.1f gives "0.1", not the longer digits of its widened value.
std::string Portable(double value, bool asFloat) {
  char buffer[64];
  const auto [end, ec] = FloatText::PortableToChars(buffer, buffer + sizeof buffer, value, asFloat);
  EXPECT_EQ(ec, std::errc());
  // The text carries no terminating zero, so the string is built from the two pointers.
  return std::string(buffer, end);
}

std::string Library(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

// Kept apart from the double version because the argument type selects the library's overload, and
// so how many digits are needed to read the same value back.
std::string Library(float value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

TEST(FloatText, WritesWhatTheLibraryWrites) {
  const double table[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.1,
                          0.5,
                          1e-5,
                          1.5e-7,
                          123456.0,
                          1e15,
                          1e16,
                          1e21,
                          1e22,
                          1e23,
                          12345678.9,
                          5e-324,
                          1e308,
                          3.14159265358979,
                          100.0,
                          1e-3,
                          0.0001,
                          123e-20,
                          2.5e10,
                          9007199254740993.0,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min()};
  for (double v : table) {
    EXPECT_EQ(Portable(v, false), Library(v)) << "double " << v;
    // Narrowing adds cases of its own: 5e-324, the smallest double, becomes 0 as a float.
    const auto f = static_cast<float>(v);
    EXPECT_EQ(Portable(static_cast<double>(f), true), Library(f)) << "float " << f;
  }
  // Random bit patterns cover every exponent and digit count.
  std::mt19937_64 random(7);
  // The seed is fixed, so each run tests the same patterns and a reported bit value can be
  // reproduced.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double d = 0.0;
    std::memcpy(&d, &bits, sizeof d);
    // The text for a NaN may depend on its sign and payload, so random ones are passed over; the
    // table covers the plain NaN. The float check for the same pattern is skipped too.
    if (std::isnan(d)) continue;
    ASSERT_EQ(Portable(d, false), Library(d)) << "bits " << bits;
    float f = 0.0f;
    // The upper half of the same 64 bits serves as the float's pattern.
    const auto fbits = static_cast<std::uint32_t>(bits >> 32);
    std::memcpy(&f, &fbits, sizeof f);
    if (std::isnan(f)) continue;
    ASSERT_EQ(Portable(static_cast<double>(f), true), Library(f)) << "float bits " << fbits;
  }
}

TEST(FloatText, TooSmallABufferIsReported) {
  char buffer[3];
  // 0.125 takes five characters and the buffer holds three.
  const auto result = FloatText::PortableToChars(buffer, buffer + sizeof buffer, 0.125, false);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(FloatText, ReadsWhatTheLibraryReads) {
  // Accepted, rejected and partly read texts: stop position, error and value must all match.
  const char* table[] = {"1",        "-2.5",     "0.1",      ".5",     "5.",  "1e10", "1E-3",     "1e",
                         "1e+",      "+1",       " 1",       "0x1A",   "inf", "-INF", "infinity", "nan",
                         "nan(abc)", "nan(",     "1e999",    "1e-999", "abc", "",     "-",        ".",
                         "12abc",    "4.9e-324", "1.5e-310", "00012",  "-0"};
  for (const char* text : table) {
    const char* last = text + std::strlen(text);
    // Both start at the same marker, since a rejected text such as "abc" leaves the value
    // unwritten; if just one reader wrote something, the values would differ.
    double mine = -7.0, theirs = -7.0;
    const auto a = FloatText::PortableFromChars(text, last, mine, false);
    const auto b = std::from_chars(text, last, theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    // Offsets show where reading stopped: "12abc" stops after 2 characters, and "1e" after 1,
    // because an exponent without digits is not part of the number.
    EXPECT_EQ(a.ptr - text, b.ptr - text) << '"' << text << '"';
    // NaN is unequal even to itself, so for those texts only the error and the stop position are
    // compared.
    if (!std::isnan(theirs)) {
      EXPECT_EQ(mine, theirs) << '"' << text << '"';
    }
  }
}

TEST(FloatText, ShortestDoubleKeepsTheFloatsDigits) {
  // A plain widening of 0.1f would give about 0.100000001490116, which is not the double 0.1.
  EXPECT_EQ(FloatText::ShortestDouble(0.1f), 0.1);
  EXPECT_EQ(FloatText::ShortestDouble(-2.75f), -2.75);
  // At the smallest normal float the check is that narrowing the result returns the same float.
  EXPECT_EQ(static_cast<float>(FloatText::ShortestDouble(1.17549435e-38f)), 1.17549435e-38f);
}

}  // namespace
