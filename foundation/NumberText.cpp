/*
 * Reads integers and decimal fractions from text, and writes floating-point values as text,
 * through std::from_chars and std::to_chars. Every parse first goes through TakeSign, which trims
 * blanks when lenient and takes at most one sign, so the digit readers only ever see unsigned
 * text. ParseInteger then reads hexadecimal or decimal digits and checks them against the
 * requested width. The fixed-width entry points are thin wrappers over it.
 */
#include "foundation/NumberText.h"

#include <charconv>
#include <limits>

namespace vc {

// The bytes are compared as unsigned so that bytes 128 and above, which are negative as plain char
// on many platforms, are not taken for blanks.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

namespace {

// Removes blanks (when lenient) and one sign; false when no digit can follow.
bool TakeSign(std::string_view& s, TNumberSyntax syntax, bool& negative) {
  if (syntax == TNumberSyntax::nsLenient) s = TrimBlanks(s);
  negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // A second sign is refused here because std::from_chars for double would itself accept a "-",
  // which would let "--1" read as 1.
  return !s.empty() && s.front() != '-' && s.front() != '+';
}

bool WholeUnsigned(std::string_view s, uint64_t& out, int radix) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, radix);
  // The whole text must be read: "12a" and values past 64 bits both fail, and an unsigned read
  // refuses any sign.
  return ec == std::errc() && end == s.data() + s.size();
}

// bits is the width of the result; signed decimal ranges are checked here.
bool ParseInteger(std::string_view s, TNumberSyntax syntax, TIntegerBase base, int bits,
                  int64_t& out) {
  bool negative;
  if (!TakeSign(s, syntax, negative)) return false;
  // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined; for 32 the mask
  // is 0xFFFFFFFF.
  const uint64_t mask = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
  uint64_t magnitude = 0;
  if (base == TIntegerBase::ibDecimalOrHex &&
      (s.front() == '$' || (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')))) {
    s.remove_prefix(s.front() == '$' ? 1 : 2);
    if (!WholeUnsigned(s, magnitude, 16) || magnitude > mask) return false;
    // Example for 32 bits: "-$10" gives magnitude 16 and pattern 0xFFFFFFF0, which sign-extends to
    // -16; "$FFFFFFFF" has bit 31 set and becomes -1.
    uint64_t pattern = negative ? (0 - magnitude) & mask : magnitude;
    // Sign-extend the pattern from its width.
    if (bits < 64 && (pattern >> (bits - 1)) & 1) pattern |= ~mask;
    out = int64_t(pattern);
    return true;
  }
  if (!WholeUnsigned(s, magnitude, 10)) return false;
  const uint64_t highest = mask >> 1;
  // The negative side allows one more: for 32 bits highest is 2147483647, so "-2147483648" is
  // accepted and "2147483648" is not.
  if (magnitude > (negative ? highest + 1 : highest)) return false;
  out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  return true;
}

}  // namespace

bool TryParseInt32(std::string_view text, int32_t& value, TNumberSyntax syntax, TIntegerBase base) {
  int64_t wide;
  if (!ParseInteger(text, syntax, base, 32, wide)) return false;
  value = int32_t(wide);
  return true;
}

bool TryParseInt64(std::string_view text, int64_t& value, TNumberSyntax syntax, TIntegerBase base) {
  return ParseInteger(text, syntax, base, 64, value);
}

bool TryParseDouble(std::string_view text, double& value, TNumberSyntax syntax) {
  std::string_view s = text;
  bool negative;
  if (!TakeSign(s, syntax, negative)) return false;
  double parsed = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = negative ? -parsed : parsed;
  return true;
}

int32_t ParseInt32Def(std::string_view text, int32_t def, TNumberSyntax syntax, TIntegerBase base) {
  int32_t value = def;
  return TryParseInt32(text, value, syntax, base) ? value : def;
}

std::string FormatDouble(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FormatSingle(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace vc
