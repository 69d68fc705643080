#include "engine/TextCase.h"

#include <charconv>
#include <cstdint>

namespace vc {

namespace {

char16_t UpperUnit(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) ||
      (c >= 0x0430 && c <= 0x044F))
    return static_cast<char16_t>(c - 0x20);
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

bool TryParseInteger(std::string_view text, int32_t& value) {
  // from_chars takes a "-" but no "+"; a "+" may only stand before digits.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return false;
  }
  if (text.empty()) return false;
  int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

int32_t ParseIntegerDef(std::string_view text, int32_t def) {
  int32_t value = 0;
  return TryParseInteger(text, value) ? value : def;
}

bool TryVariantToInteger(const Variant& value, int32_t& result) {
  const Variant& v = FindVarData(value);
  if (v.IsString()) return TryParseInteger(v.AsString(), result);
  if (v.VarType() == varBoolean || !VarIsOrdinal(v)) return false;
  const int64_t wide = v.AsInt64();
  if (wide < INT32_MIN || wide > INT32_MAX) return false;
  result = static_cast<int32_t>(wide);
  return true;
}

}  // namespace vc
