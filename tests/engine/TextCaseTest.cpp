/*
 * Checks that UpperCaseWide and LowerCaseWide map single UTF-16 units between case partners in
 * ASCII, Latin-1 and the basic Cyrillic block, and leave every other unit unchanged, including
 * surrogate halves and embedded zeros.
 */
#include "engine/TextCase.h"

#include <gtest/gtest.h>

namespace vc {
namespace {

TEST(TextCaseTest, MapsLatinAndCyrillicLettersOnly) {
  struct Case {
    char16_t lower, upper;
  };
  // Each pair sits at an end of a range, and 0x0451/0x0401 is a pair outside the contiguous
  // 0x0410–0x044F block.
  const Case pairs[] = {{u'a', u'A'},     {u'z', u'Z'},     {0x00E0, 0x00C0}, {0x00FE, 0x00DE},
                        {0x0430, 0x0410}, {0x044F, 0x042F}, {0x0451, 0x0401}};
  for (const Case& c : pairs) {
    EXPECT_EQ(UpperCaseWide(std::u16string(1, c.lower)), std::u16string(1, c.upper))
        << int(c.lower);
    EXPECT_EQ(LowerCaseWide(std::u16string(1, c.upper)), std::u16string(1, c.lower))
        << int(c.upper);
  }
  // No letters, or letters without a partner in these ranges: unchanged both ways.
  const std::u16string same = {u'0',   u'@',   u'[',   0x00D7, 0x00F7, 0x00DF, 0x00FF,
                               0x0400, 0x0450, 0x0452, 0x0100, 0xD83D, 0xDE00};
  EXPECT_EQ(UpperCaseWide(same), same);
  EXPECT_EQ(LowerCaseWide(same), same);
  EXPECT_EQ(UpperCaseWide(u"Hello, \u0451\u043B\u043A\u0430!"),
            u"HELLO, \u0401\u041B\u041A\u0410!");
  // The length is passed so that the zero unit stays inside the string, and the letter after it
  // must still be mapped.
  EXPECT_EQ(UpperCaseWide(std::u16string(u"a\0b", 3)), std::u16string(u"A\0B", 3));
}

}  // namespace
}  // namespace vc
