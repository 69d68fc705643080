/*
 * Tests the conversions between text and numbers. TryParseInt32 and TryParseInt64 are checked
 * under strict decimal or lenient syntax, with optional "$" or "0x" hex. TryParseDouble accepts
 * only the point as separator, and FormatDouble and FormatSingle must print text that reads back
 * exactly. A failed parse must leave the output variable untouched, and results must not depend on
 * the C locale.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vc {
namespace {

constexpr auto kStrict = TNumberSyntax::nsStrict;
constexpr auto kLenient = TNumberSyntax::nsLenient;
constexpr auto kHex = TIntegerBase::ibDecimalOrHex;

std::optional<int32_t> Int32(const char* text, TNumberSyntax syntax, TIntegerBase base) {
  // The sentinel 12345 reveals a failed parse that still wrote to value.
  int32_t value = 12345;
  if (TryParseInt32(text, value, syntax, base)) return value;
  EXPECT_EQ(value, 12345) << "changed on failure: " << text;
  return std::nullopt;
}

TEST(NumberText, Int32StrictDecimalAndLenientHex) {
  struct Case {
    const char* text;
    std::optional<int32_t> strict;   // strict decimal: the stores, settings, fonts
    std::optional<int32_t> lenient;  // lenient with "$"/"0x": widget XML, variants
  };
  const std::nullopt_t no = std::nullopt;
  // Strict decimal accepts only an optional sign and digits. Lenient syntax also trims surrounding
  // whitespace, and with kHex it takes "$" or "0x" after the sign. Hex reads the 32-bit pattern,
  // so eight F digits give -1 and a ninth digit fails.
  const Case cases[] = {
      {"0", 0, 0},
      {"42", 42, 42},
      {"-7", -7, -7},
      {"+7", 7, 7},
      {"007", 7, 7},
      {"2147483647", INT32_MAX, INT32_MAX},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"2147483648", no, no},
      {"-2147483649", no, no},
      {"", no, no},
      {"-", no, no},
      {"+", no, no},
      {"+-1", no, no},
      {"--1", no, no},
      {"- 1", no, no},
      {" 1", no, 1},
      {"1 ", no, 1},
      {" \t-8\n", no, -8},
      {"   ", no, no},
      {"1.5", no, no},
      {"1e3", no, no},
      {"12abc", no, no},
      {"$10", no, 16},
      {"0x10", no, 16},
      {"0X1f", no, 31},
      {"$FFFFFFFF", no, -1},  // hexadecimal names the 32 bits
      {"$80000000", no, INT32_MIN},
      {"-$1", no, -1},
      {"+$7F", no, 127},
      {"$100000000", no, no},
      {"$", no, no},
      {"0x", no, no},
      {"$-1", no, no},
      {"$G", no, no},
      {"0x 1", no, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(Int32(c.text, kStrict, TIntegerBase::ibDecimal), c.strict);
    EXPECT_EQ(Int32(c.text, kLenient, kHex), c.lenient);
    // ParseInt32Def parses as strict decimal and returns the default when that fails.
    EXPECT_EQ(ParseInt32Def(c.text, -99), c.strict.value_or(-99));
  }
  // Each difference alone: blanks without hexadecimal, hexadecimal without blanks.
  EXPECT_EQ(Int32(" 5 ", kLenient, TIntegerBase::ibDecimal), 5);
  EXPECT_EQ(Int32("$10", kLenient, TIntegerBase::ibDecimal), std::nullopt);
  EXPECT_EQ(Int32("$10", kStrict, kHex), 16);
  EXPECT_EQ(Int32(" $10", kStrict, kHex), std::nullopt);
}

TEST(NumberText, Int64UsesTheWholeWidth) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"2147483648", int64_t(2147483648)},
      {"$FFFFFFFF", int64_t(0xFFFFFFFF)},  // 32 bits of 64 are no sign
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$10000000000000000", std::nullopt},
  };
  for (const Case& c : cases) {
    int64_t value = 0;
    const bool ok = TryParseInt64(c.text, value, kLenient, kHex);
    EXPECT_EQ(ok ? std::optional<int64_t>(value) : std::nullopt, c.value) << c.text;
  }
}

TEST(NumberText, DoublesTakeOnlyThePoint) {
  struct Case {
    const char* text;
    std::optional<double> strict, lenient;
  };
  const std::nullopt_t no = std::nullopt;
  // A comma or a second point fails. "1e400" overflows and is refused instead of becoming
  // infinity, while "-inf" itself parses below.
  const Case cases[] = {
      {"2.5", 2.5, 2.5},     {"-1e3", -1000.0, -1000.0},
      {"+0.25", 0.25, 0.25}, {"7", 7.0, 7.0},
      {" 2.5 ", no, 2.5},    {"2,5", no, no},
      {"1.2.3", no, no},     {"2.5x", no, no},
      {"", no, no},          {" ", no, no},
      {"+-1", no, no},       {"--1", no, no},
      {"0x10", no, no},      {"$10", no, no},
      {"1e400", no, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    for (auto [syntax, expected] : {std::pair{kStrict, c.strict}, std::pair{kLenient, c.lenient}}) {
      double value = 99;
      const bool ok = TryParseDouble(c.text, value, syntax);
      EXPECT_EQ(ok ? std::optional<double>(value) : std::nullopt, expected);
      if (!ok) {
        EXPECT_EQ(value, 99);
      }
    }
  }
  double inf = 0;
  EXPECT_TRUE(TryParseDouble("-inf", inf));
  EXPECT_EQ(inf, -std::numeric_limits<double>::infinity());
}

TEST(NumberText, PrintsTheShortestFormThatReadsBack) {
  // A locale with a decimal comma, where the system has one; the routines must not care.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  const std::pair<double, const char*> cases[] = {{2.5, "2.5"}, {0.1, "0.1"},    {-0.125, "-0.125"},
                                                  {3.0, "3"},   {1e21, "1e+21"}, {0.0, "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatDouble(value), text);
  // Each value must survive FormatDouble followed by TryParseDouble unchanged, including a
  // subnormal and a value with a large exponent.
  for (double v : {1.0 / 3.0, 6.02214076e23, -4.9e-324, 123456.789}) {
    double back = 0;
    EXPECT_TRUE(TryParseDouble(FormatDouble(v), back));
    EXPECT_EQ(back, v);
  }
  // A single keeps its own shortest form, not that of the double it widens to.
  EXPECT_EQ(FormatSingle(0.1f), "0.1");
  // Widening 0.1f exposes the float's exact value, so FormatDouble needs 17 significant digits
  // where FormatSingle gives "0.1".
  EXPECT_EQ(FormatDouble(double(0.1f)), "0.10000000149011612");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace vc
