// String cipher of the save files and enciphered data files, and its hexadecimal text form.
//
// The block cycle is this program's own variant of the XTEA family (the key word is added into
// the mix, z enters through z xor sum), so published XTEA vectors do not apply. Every block is
// enciphered alone; a tail shorter than a block is xored with the last enciphered block, or with
// a mask derived from the key when the text is shorter than one block. Output length equals
// input length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vc {

enum TPAction { paEncode = 0, paDecode = 1 };

// Format codes of TCipher::CodeString.
constexpr int sfPlain = 1;
constexpr int sfHex = 16;

struct TTeaMsgBlock {
  uint32_t y = 0;
  uint32_t z = 0;
};
struct TTeaKeyBlock {
  uint32_t k[4] = {0, 0, 0, 0};
};

// Word of up to 4 bytes, the first byte lowest; a shorter piece is padded with zero bytes.
uint32_t TeaGetWord(std::string_view piece);
// Stores the word's bytes lowest first at the 0-based position onwards, stopping at the end.
void TeaPutWord(uint32_t word, std::string& text, size_t position);
// k0..k3 from the first 16 characters of the key, zero-padded.
TTeaKeyBlock TeaKeyFromString(std::string_view key);

void TeaEncipher(TTeaMsgBlock& block, const TTeaKeyBlock& key);
void TeaDecipher(TTeaMsgBlock& block, const TTeaKeyBlock& key);

std::string TeaEncryptString(std::string_view text, std::string_view key);
std::string TeaDecryptString(std::string_view text, std::string_view key);

// 0-based position of c among the first count characters of table; -1 when absent.
int CharTableIndex(char c, std::string_view table, int count);

// Byte <-> text forms. The plain form copies bytes both ways.
class TStringFormat {
 public:
  virtual ~TStringFormat() = default;
  virtual std::string Decode(std::string_view text) const { return std::string(text); }
  virtual std::string Encode(std::string_view bytes) const { return std::string(bytes); }
  virtual bool IsValid(std::string_view text, bool check) const {
    (void)text;
    (void)check;
    return true;
  }
};

// Upper-case hexadecimal, high nibble first, no separators. Decoding skips every character that
// is not a digit, a "$" (the first one restarts the result) or "X"; a final odd digit is dropped.
class TStringFormat_HEX : public TStringFormat {
 public:
  std::string Decode(std::string_view text) const override;
  std::string Encode(std::string_view bytes) const override;
  bool IsValid(std::string_view text, bool check) const override;
  static std::string_view GetCharTable();
};

// The text form of a format code, or null for an unknown code.
const TStringFormat* StringFormatByCode(int format);

class TCipher {
 public:
  virtual ~TCipher() = default;
  // paEncode: encipher, then encode with the format; paDecode: decode, then decipher. An unknown
  // format or action gives an empty result.
  virtual std::string CodeString(std::string_view text, int action, int format) const = 0;
};

class TCipher_Xtea : public TCipher {
 public:
  explicit TCipher_Xtea(std::string key) : key_(std::move(key)) {}
  std::string CodeString(std::string_view text, int action, int format) const override;

 private:
  std::string key_;
};

}  // namespace vc
