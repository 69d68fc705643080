/*
 * Maps letter case one 16-bit unit at a time by fixed offsets inside a few ranges, on a copy of
 * the input, and reads a stored value as a 32-bit integer, either by strict parsing of text or by
 * checking the range of a wide ordinal.
 */
#include "engine/TextCase.h"

#include <cstdint>

#include "foundation/NumberText.h"

namespace vc {

namespace {

char16_t UpperUnit(char16_t c) {
  // In these ranges each small letter sits 0x20 above its capital, so U+0430 becomes U+0410;
  // U+00FF lies past the range and stays.
  if ((c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) ||
      (c >= 0x0430 && c <= 0x044F))
    return static_cast<char16_t>(c - 0x20);
  // U+0451 is 0x50 above its capital U+0401, outside the offset rule, so it is mapped on its own.
  if (c == 0x0451) return 0x0401;
  return c;
}

char16_t LowerUnit(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) ||
      (c >= 0x0410 && c <= 0x042F))
    return static_cast<char16_t>(c + 0x20);
  if (c == 0x0401) return 0x0451;
  return c;
}

}  // namespace

std::u16string UpperCaseWide(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) c = UpperUnit(c);
  return result;
}

std::u16string LowerCaseWide(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) c = LowerUnit(c);
  return result;
}

bool TryVariantToInteger(const Variant& value, int32_t& result) {
  const Variant& v = FindVarData(value);
  if (v.IsString()) return TryParseInt32(v.AsString(), result);
  // Booleans are refused before the ordinal test.
  if (v.VarType() == varBoolean || !VarIsOrdinal(v)) return false;
  const int64_t wide = v.AsInt64();
  // The value is widened to 64 bits first, so 2147483648 is refused instead of wrapping.
  if (wide < INT32_MIN || wide > INT32_MAX) return false;
  result = static_cast<int32_t>(wide);
  return true;
}

}  // namespace vc
