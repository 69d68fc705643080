/*
 * Pins TCipher_Xtea and the Tea helpers. It checks fixed encodings that saved files depend on,
 * round trips for every length up to 40 bytes, and blocks enciphered one by one. A short tail is
 * masked instead of padded, so the length is kept. It also checks how the hex format decodes loose
 * input. Encode and Decode wrap CodeString, with hex as the default format.
 */
#include <gtest/gtest.h>

#include "foundation/Cipher.h"

namespace vc {
namespace {

std::string Encode(std::string_view text, std::string_view key, int format = sfHex) {
  return TCipher_Xtea(std::string(key)).CodeString(text, paEncode, format);
}
std::string Decode(std::string_view text, std::string_view key, int format = sfHex) {
  return TCipher_Xtea(std::string(key)).CodeString(text, paDecode, format);
}

// Frozen output: stored save files depend on these bytes never changing.
TEST(Cipher, FrozenVectors) {
  struct Case {
    const char* key;
    const char* text;
    const char* hex;
  } cases[] = {
      {"", "abc", "D81B54"},
      {"", "abcdefgh", "CA8BD71B3658C199"},
      {"Key16Characters!", "Hello, world! 123", "61E8D8547499FCB98E4A6FC58C5C93F6BD"},
      {"abcde", "<?xml version=\"1.0\"?><a/>",
       "F3E50DA94E68F1264DEE699F40DD96F48C7FE53DACF9013CB2"},
      {"0123456789abcdef", "0123456789", "C5E838FE8B39A992FDD1"},
      {"0123456789abcdefIGNORED", "0123456789", "C5E838FE8B39A992FDD1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each vector is checked in both directions, so a change to either direction alone fails. The
    // last two cases show that key characters past the sixteenth are ignored.
    EXPECT_EQ(Encode(c.text, c.key), c.hex);
    EXPECT_EQ(Decode(c.hex, c.key), c.text);
  }
}

TEST(Cipher, RoundTripKeepsLengthForEveryTailAndKeyLength) {
  const std::string keys[] = {"", "k3y5!", "0123456789ABCDEF", "K%y0fTwentyFiveCharacters"};
  for (const std::string& key : keys) {
    for (size_t n = 0; n <= 40; ++n) {
      std::string text;
      // Byte i is i*37+n cut to eight bits. For example, n=40 and i=6 give 262, stored as 6.
      // Across all lengths this reaches zero and values above 127.
      for (size_t i = 0; i < n; ++i) text += char(i * 37 + n);  // includes zero and high bytes
      SCOPED_TRACE(key + " / " + std::to_string(n));
      const std::string raw = TeaEncryptString(text, key);
      // The raw cipher output has the same length as the input. The hex form has exactly two
      // digits per byte.
      EXPECT_EQ(raw.size(), n);
      EXPECT_EQ(TeaDecryptString(raw, key), text);
      const std::string hex = Encode(text, key);
      EXPECT_EQ(hex.size(), 2 * n);
      EXPECT_EQ(Decode(hex, key), text);
      EXPECT_EQ(Decode(Encode(text, key, sfPlain), key, sfPlain), text);
    }
  }
}

TEST(Cipher, BlocksAreEncipheredAloneAndTailUsesLastBlock) {
  const std::string key = "secret";
  // Equal blocks give equal output: no chaining.
  const std::string twice = TeaEncryptString("ABCDEFGHABCDEFGH", key);
  // Without chaining, identical 8-byte blocks give identical output, so the two halves match.
  EXPECT_EQ(twice.substr(0, 8), twice.substr(8, 8));

  // The ninth byte is xored with the lowest byte of the enciphered first word.
  const std::string nine = TeaEncryptString("ABCDEFGHZ", key);
  EXPECT_EQ(uint8_t(nine[8]), uint8_t('Z' ^ uint8_t(nine[0])));

  // Without a full block the mask comes from the key alone: empty key gives 0x9E3779B9.
  const std::string three = TeaEncryptString(std::string("\0\0\0", 3), "");
  EXPECT_EQ(three, "\xB9\x79\x37");
}

TEST(Cipher, OnlySixteenKeyCharactersCount) {
  EXPECT_EQ(Encode("some longer text", "0123456789abcdefXYZ"),
            Encode("some longer text", "0123456789abcdef"));
  EXPECT_NE(Encode("some longer text", "0123456789abcdeX"),
            Encode("some longer text", "0123456789abcdef"));
}

TEST(Cipher, BlockRoutinesInvert) {
  const TTeaKeyBlock key = TeaKeyFromString("abcdEFGHijklMNOP");
  // Key words are read little-endian: "abcd" becomes 0x64636261.
  EXPECT_EQ(key.k[0], 0x64636261u);
  TTeaMsgBlock b{0x01234567u, 0x89ABCDEFu};
  TeaEncipher(b, key);
  EXPECT_FALSE(b.y == 0x01234567u && b.z == 0x89ABCDEFu);
  TeaDecipher(b, key);
  EXPECT_EQ(b.y, 0x01234567u);
  EXPECT_EQ(b.z, 0x89ABCDEFu);
}

TEST(Cipher, UnknownFormatOrActionGivesEmpty) {
  // The numbers 2 and 0 are not accepted formats and 7 is not an accepted action; each yields an
  // empty string instead of an exception.
  EXPECT_EQ(Encode("abc", "k", 2), "");
  EXPECT_EQ(Decode("616263", "k", 0), "");
  EXPECT_EQ(TCipher_Xtea("k").CodeString("abc", 7, sfHex), "");
}

TEST(HexFormat, DecodeSkipsSeparatorsAndHandlesDollarAndOddDigits) {
  const TStringFormat_HEX hex;
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"0a1B", "\x0A\x1B"},
      {" 0a\r\n1 b\t", "\x0A\x1B"},
      {"", ""},
      {"0a1", "\x0A"},          // final odd digit dropped
      {"FF$0a1B", "\x0A\x1B"},  // first "$" restarts
      {"F$0a$1B", "\x0A\x1B"},  // later ones are skipped
      {"x0AX", "\x0A"},         // "X" is skipped
      {"zz--41 ;42", "AB"},     // characters outside the table are skipped
      {std::string("41\0"
                   "42",
                   5),
       "AB"},  // so is a zero byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Decoding never fails: skipped characters simply contribute nothing, and an odd final digit
    // is dropped.
    EXPECT_EQ(hex.Decode(c.text), c.bytes);
  }
  EXPECT_EQ(hex.Encode("\x0A\x1B\xFF"), "0A1BFF");
}

TEST(HexFormat, IsValidChecksTheWholeTable) {
  const TStringFormat_HEX hex;
  // The table has 48 entries. With a limit of 18, '$' is found at index 17, while lower-case 'a'
  // is not among those first 18.
  EXPECT_EQ(hex.GetCharTable().size(), 48u);
  // The second argument decides whether a character outside the table, such as 'g', makes the text
  // invalid. Whitespace passes either way.
  EXPECT_TRUE(hex.IsValid("0A 1b\r\n", true));
  EXPECT_FALSE(hex.IsValid("0A g", true));
  EXPECT_TRUE(hex.IsValid("0A g", false));
  EXPECT_EQ(CharTableIndex('$', hex.GetCharTable(), 18), 17);
  EXPECT_EQ(CharTableIndex('a', hex.GetCharTable(), 18), -1);
}

}  // namespace
}  // namespace vc
