/*
 * Enciphers text in 8-byte blocks with the 32-cycle block cipher and turns the bytes into
 * hexadecimal text and back. Each block is read as two little-endian words, enciphered, and
 * written back in place. A tail of fewer than 8 bytes is xored with a mask taken from the last
 * enciphered block, so the output is exactly as long as the input. CodeString joins the two
 * layers: encipher then encode, or decode then decipher.
 */
#include "foundation/Cipher.h"

#include <algorithm>

namespace vc {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint32_t kDecipherSum = 0xC6EF3720u;  // 32 * kDelta, wrapped
constexpr int kCycles = 32;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The tail mask used when a text holds no full block.
TTeaMsgBlock KeyMask(const TTeaKeyBlock& key) {
  // Both directions derive the same mask from the key, so a text shorter than 8 bytes deciphers by
  // the same xor.
  return {key.k[2] ^ key.k[0] ^ kDelta, key.k[3] ^ key.k[1] ^ kDelta};
}

// The tail is 1 to 7 bytes; words are zero-padded on reading and TeaPutWord stops at the end of
// the text, so only tail bytes change. Example: for 11 bytes the 3 tail bytes are xored with the
// low 3 bytes of mask.y, and z is left alone. Xoring twice with one mask restores the bytes.
void XorTail(std::string& out, size_t start, TTeaMsgBlock mask) {
  const std::string_view tail = std::string_view(out).substr(start);
  const uint32_t y = TeaGetWord(tail.substr(0, 4)) ^ mask.y;
  const uint32_t z = tail.size() > 4 ? TeaGetWord(tail.substr(4, 4)) ^ mask.z : 0;
  TeaPutWord(y, out, start);
  if (tail.size() > 4) TeaPutWord(z, out, start + 4);
}

}  // namespace

uint32_t TeaGetWord(std::string_view piece) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4 && i < piece.size(); ++i) {
    // Lowest byte first: "AB" reads as 0x4241.
    word |= uint32_t(static_cast<unsigned char>(piece[i])) << (8 * i);
  }
  return word;
}

void TeaPutWord(uint32_t word, std::string& text, size_t position) {
  // Bytes that would fall past the end are dropped.
  for (size_t i = 0; i < 4 && position + i < text.size(); ++i) {
    text[position + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
  }
}

TTeaKeyBlock TeaKeyFromString(std::string_view key) {
  TTeaKeyBlock block;
  key = key.substr(0, std::min<size_t>(key.size(), 16));
  // A key of 5 characters fills k0 and the low byte of k1; the rest of the words stay zero.
  for (size_t i = 0; i < 4 && 4 * i < key.size(); ++i)
    block.k[i] = TeaGetWord(key.substr(4 * i, 4));
  return block;
}

void TeaEncipher(TTeaMsgBlock& block, const TTeaKeyBlock& key) {
  uint32_t y = block.y, z = block.z, sum = 0;
  for (int i = 0; i < kCycles; ++i) {
    // sum advances between the two halves, so z is mixed with the updated sum.
    y += key.k[sum & 3] + (z ^ sum) + ((z >> 5) ^ (z << 4));
    sum += kDelta;
    z += key.k[(sum >> 11) & 3] + (y ^ sum) + ((y >> 5) ^ (y << 4));
  }
  block = {y, z};
}

void TeaDecipher(TTeaMsgBlock& block, const TTeaKeyBlock& key) {
  uint32_t y = block.y, z = block.z, sum = kDecipherSum;
  for (int i = 0; i < kCycles; ++i) {
    // Each step of the enciphering loop is undone in reverse order: z with the current sum, then
    // sum is lowered, then y, starting from the final sum after 32 cycles.
    z -= key.k[(sum >> 11) & 3] + (y ^ sum) + ((y >> 5) ^ (y << 4));
    sum -= kDelta;
    y -= key.k[sum & 3] + (z ^ sum) + ((z >> 5) ^ (z << 4));
  }
  block = {y, z};
}

std::string TeaEncryptString(std::string_view text, std::string_view keyText) {
  const TTeaKeyBlock key = TeaKeyFromString(keyText);
  std::string out(text);
  TTeaMsgBlock mask = KeyMask(key);
  const size_t blocks = text.size() / 8;
  for (size_t i = 0; i < blocks; ++i) {
    TTeaMsgBlock b{TeaGetWord(text.substr(8 * i, 4)), TeaGetWord(text.substr(8 * i + 4, 4))};
    TeaEncipher(b, key);
    TeaPutWord(b.y, out, 8 * i);
    TeaPutWord(b.z, out, 8 * i + 4);
    // The tail mask is the last block after enciphering, which is also what the stored text holds
    // there.
    mask = b;
  }
  if (text.size() % 8 != 0) XorTail(out, blocks * 8, mask);
  return out;
}

std::string TeaDecryptString(std::string_view text, std::string_view keyText) {
  const TTeaKeyBlock key = TeaKeyFromString(keyText);
  std::string out(text);
  TTeaMsgBlock mask = KeyMask(key);
  const size_t blocks = text.size() / 8;
  for (size_t i = 0; i < blocks; ++i) {
    TTeaMsgBlock b{TeaGetWord(text.substr(8 * i, 4)), TeaGetWord(text.substr(8 * i + 4, 4))};
    mask = b;  // the tail mask is the last block as stored, still enciphered
    TeaDecipher(b, key);
    TeaPutWord(b.y, out, 8 * i);
    TeaPutWord(b.z, out, 8 * i + 4);
  }
  // The mask matches the one used when enciphering, so the same xor restores the tail.
  if (text.size() % 8 != 0) XorTail(out, blocks * 8, mask);
  return out;
}

int CharTableIndex(char c, std::string_view table, int count) {
  // A negative count searches nothing and answers -1.
  const size_t n = std::min<size_t>(table.size(), count < 0 ? 0 : size_t(count));
  for (size_t i = 0; i < n; ++i) {
    if (table[i] == c) return int(i);
  }
  return -1;
}

std::string_view TStringFormat_HEX::GetCharTable() {
  static constexpr char kTable[] =
      "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+"
      "\"'\t\n\r";
  // The terminating zero is left out of the table, so a NUL byte never matches.
  return std::string_view(kTable, sizeof(kTable) - 1);
}

std::string TStringFormat_HEX::Encode(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High nibble first: byte 0x3C becomes "3C".
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
  }
  return out;
}

std::string TStringFormat_HEX::Decode(std::string_view text) const {
  const std::string_view table = GetCharTable();
  std::string out;
  out.reserve(text.size() / 2);
  bool restarted = false;
  bool high = true;
  unsigned char pending = 0;
  for (char c : text) {
    // Small letters are raised first, so "3c" decodes like "3C".
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Only the first 18 entries are searched: the 16 digits, "X" at 16 and "$" at 17. Every other
    // character, including the separators further along the table, is skipped.
    const int index = CharTableIndex(c, table, 18);
    if (index < 0) continue;
    if (index < 16) {
      if (high) {
        pending = static_cast<unsigned char>(index << 4);
      } else {
        out += static_cast<char>(pending | index);
      }
      high = !high;
    } else if (index == 17 && !restarted) {
      restarted = true;
      out.clear();
      high = true;
    }
    // "X" (a "0x" prefix) is skipped like a separator.
  }
  // A high nibble still pending at the end is dropped.
  return out;
}

bool TStringFormat_HEX::IsValid(std::string_view text, bool check) const {
  if (!check) return true;
  const std::string_view table = GetCharTable();
  // Checks against the whole table, so small letters and separators that Decode skips still count
  // as valid.
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return CharTableIndex(c, table, int(table.size())) >= 0; });
}

const TStringFormat* StringFormatByCode(int format) {
  // Function-local statics, so the pointers handed out stay valid for the rest of the program.
  static const TStringFormat plain;
  static const TStringFormat_HEX hex;
  switch (format) {
    case sfPlain:
      return &plain;
    case sfHex:
      return &hex;
    default:
      return nullptr;
  }
}

std::string TCipher_Xtea::CodeString(std::string_view text, int action, int format) const {
  const TStringFormat* form = StringFormatByCode(format);
  // The format is checked before the action, so an unknown format gives an empty result for any
  // action.
  if (!form) return {};
  switch (action) {
    case paEncode:
      return form->Encode(TeaEncryptString(text, key_));
    case paDecode:
      return TeaDecryptString(form->Decode(text), key_);
    default:
      return {};
  }
}

}  // namespace vc
