/*
 * Implements the hashing and ASCII letter-case helpers behind the ordered hash list, with its
 * out-of-line error raising and growth step. The CRC-32 lookup table is built on first use and
 * shared by every later call.
 */
#include "foundation/ElHashList.h"

#include <array>

namespace vc {

namespace {

std::array<std::uint32_t, 256> BuildCrc32Table() noexcept {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Each of the eight steps shifts one bit out and folds in the polynomial when that bit was
    // set, so table[n] is the CRC of byte n alone.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

std::uint32_t UpdateCrc32(std::uint32_t crc, std::uint8_t byte) noexcept {
  // Built once, on the first call; C++ makes this initialisation thread-safe.
  static const std::array<std::uint32_t, 256> table = BuildCrc32Table();
  return (crc >> 8) ^ table[(crc ^ byte) & 0xFF];
}

std::uint32_t StringCrc32(std::string_view text) noexcept {
  std::uint32_t crc = 0;
  for (char c : text) crc = UpdateCrc32(crc, static_cast<std::uint8_t>(c));
  return crc;
}

std::uint32_t GetQuickHash(std::string_view text) noexcept {
  std::uint32_t h = 0;
  for (char c : text) h = h * 5 + static_cast<std::uint8_t>(c);
  return h;
}

std::uint32_t HashName(std::string_view name) noexcept {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace elhash_detail {

void Raise(const char* message) {
  throw EElHashListError(message);
}

int GrownCapacity(int capacity) noexcept {
  // Small lists grow by 4, middle-sized ones by 16 and larger ones by a quarter: 8 becomes 12, 64
  // becomes 80 and 100 becomes 125.
  if (capacity < 9) return capacity + 4;
  if (capacity < 65) return capacity + 16;
  return capacity + capacity / 4;
}

}  // namespace elhash_detail

}  // namespace vc
