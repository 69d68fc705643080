#include "foundation/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vc {
namespace {

struct RoundTrip {
  std::u16string wide;
  std::string utf8;
};

TEST(Utf8, RoundTripsEveryLength) {
  const RoundTrip cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},  // surrogate pair <-> one 4-byte sequence
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(1, char16_t(0xD800)), "\xED\xA0\x80"},  // lone surrogate kept
      {std::u16string(1, char16_t(0xDC00)) + u"x", "\xED\xB0\x80x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8EncodeStr(c.wide), c.utf8);
    EXPECT_EQ(Utf8DecodeStr(c.utf8), c.wide);
  }
}

TEST(Utf8, MalformedInputBecomesReplacementAndDecodingGoesOn) {
  const RoundTrip cases[] = {
      {u"\ufffd(", "\xC3\x28"},  // lead without continuation
      {u"a\ufffdb",
       "a\x80"
       "b"},                            // stray continuation
      {u"\ufffd\ufffd", "\xC0\xAF"},    // overlong "/": lead and continuation both bad
      {u"\ufffd", "\xE0\x80\x80"},      // overlong 3-byte
      {u"\ufffd", "\xF4\x90\x80\x80"},  // above U+10FFFF
      {u"\ufffd", "\xFF"},
      {u"x\ufffd", "x\xE2\x82"},            // cut short at the end
      {u"ok", std::string("ok\0junk", 7)},  // stops at an embedded NUL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8DecodeStr(c.utf8), c.wide);
  }
  EXPECT_EQ(Utf8DecodePChar(nullptr), u"");
  EXPECT_EQ(Utf8DecodePChar("\xC3\xA9t\xC3\xA9"), u"\u00e9t\u00e9");
}

TEST(Utf8, BufferRoutinesCountAndStopAtCapacity) {
  const char16_t text[] = u"a\u00e9\u20ac\U0001F600";  // 1 + 2 + 3 + 4 bytes, 5 units
  EXPECT_EQ(UnicodeToUtf8Buf(nullptr, 0, text, 5), 11);
  EXPECT_EQ(UnicodeToUtf8Buf(nullptr, 0, nullptr, 5), 0);
  char buf[8];
  // Room for 7 bytes: "a", "é", "€" fit (6), the 4-byte character does not.
  EXPECT_EQ(UnicodeToUtf8Buf(buf, 8, text, 5), 7);
  EXPECT_STREQ(buf, "a\xC3\xA9\xE2\x82\xAC");

  const char bytes[] = "a\xC3\xA9\xF0\x9F\x98\x80";
  EXPECT_EQ(Utf8ToUnicodeBuf(nullptr, 0, bytes, 7), 5);
  char16_t wide[4];
  // Room for 3 units: the pair does not fit whole, so it is left out.
  EXPECT_EQ(Utf8ToUnicodeBuf(wide, 4, bytes, 7), 3);
  EXPECT_EQ(std::u16string(wide), u"a\u00e9");
  EXPECT_EQ(Utf8ToUnicodeBuf(nullptr, 0, "\xC3", 1), 2);  // malformed still counts
}

TEST(DateTimeParts, EncodeAndDecode) {
  struct Case {
    TDateTimeParts parts;
    double value;
  };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 12, 0, 0, 0}, 2.5},
      {{2000, 2, 29, 6, 0, 0, 0}, 36585.25},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // before the epoch the fraction still counts forward
      {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
      {{9999, 12, 31, 23, 59, 59, 999}, 2958465.99999998843},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto& p = c.parts;
    EXPECT_NEAR(
        EncodeDateTimeParts(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MilliSecond),
        c.value, 1e-9);
    EXPECT_EQ(DecodeDateTimeParts(c.value), p);
  }
  EXPECT_THROW(EncodeDateTimeParts(2023, 2, 29, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTimeParts(2024, 13, 1, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTimeParts(2024, 1, 1, 24, 0, 0, 0), EConvertError);
  for (double outside : {std::nan(""), 1e300, -1e300, 2958466.0, -693594.0})
    EXPECT_EQ(DecodeDateTimeParts(outside), TDateTimeParts{}) << outside;
}

}  // namespace
}  // namespace vc
