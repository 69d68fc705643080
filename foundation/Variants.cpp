#include "foundation/Variants.h"
#include "foundation/ElHashList.h"
#include "foundation/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vc {

int64_t RoundHalfUp(double value) noexcept {
  // Saturates instead of overflowing; NaN gives 0.
  if (!(value == value)) return 0;
  double r = std::floor(value + 0.5);
  if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return int64_t(r);
}

int32_t ClampToInt32(int64_t value) noexcept {
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

int32_t RoundToInt32(double value) noexcept {
  return ClampToInt32(RoundHalfUp(value));
}

namespace {

[[noreturn]] void CastError(TVarType from, const char* to) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Could not convert variant of type (%u) into type (%s)",
                unsigned(from), to);
  throw EVariantError(buf);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool ParseInt64(std::string_view s, int64_t& out) {
  return TryParseInt64(s, out, TNumberSyntax::nsLenient, TIntegerBase::ibDecimalOrHex);
}

bool ParseDouble(std::string_view s, double& out) {
  return TryParseDouble(s, out, TNumberSyntax::nsLenient);
}

// Reads "YYYY-MM-DD", optionally followed by "T" or a blank and "hh:mm[:ss[.zzz]]" (":" or "-"
// between the time parts).
bool ParseDateText(std::string_view s, TDateTime& out) {
  s = Trim(s);
  size_t i = 0;
  auto number = [&](int maxDigits, int& value) {
    size_t start = i;
    value = 0;
    while (i < s.size() && i - start < size_t(maxDigits) && s[i] >= '0' && s[i] <= '9')
      value = value * 10 + (s[i++] - '0');
    return i > start;
  };
  auto expect = [&](char c) { return i < s.size() && s[i] == c ? (++i, true) : false; };
  int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
  if (!number(4, y) || !expect('-') || !number(2, mo) || !expect('-') || !number(2, d))
    return false;
  if (i < s.size()) {
    if (!expect('T') && !expect(' ')) return false;
    char sep = 0;
    if (!number(2, h)) return false;
    if (expect(':'))
      sep = ':';
    else if (expect('-'))
      sep = '-';
    else
      return false;
    if (!number(2, mi)) return false;
    if (i < s.size()) {
      if (!expect(sep) || !number(2, sec)) return false;
      if (expect('.') && !number(3, ms)) return false;
    }
    if (i != s.size()) return false;
  }
  try {
    out = EncodeDateTimeParts(uint16_t(y), uint16_t(mo), uint16_t(d), uint16_t(h), uint16_t(mi),
                              uint16_t(sec), uint16_t(ms));
  } catch (const EConvertError&) {
    return false;  // a date that does not exist is no date-time text: the answer says so
  }
  return true;
}

std::string DateToText(TDateTime v) {
  TDateTimeParts p = DecodeDateTimeParts(v);
  char buf[48];
  if (p.MilliSecond)
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u.%03u", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second, p.MilliSecond);
  else
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second);
  return buf;
}

bool IsIntegerType(TVarType t) {
  return t == varSmallint || t == varInteger || t == varBoolean ||
         (t >= varShortInt && t <= varInt64);
}

}  // namespace

Variant Variant::OfInteger(int64_t value, TVarType type) {
  switch (type) {
    case varSmallint:
      return Variant(type, int64_t(int16_t(value)));
    case varInteger:
      return Variant(type, int64_t(int32_t(value)));
    case varShortInt:
      return Variant(type, int64_t(int8_t(value)));
    case varByte:
      return Variant(type, int64_t(uint8_t(value)));
    case varWord:
      return Variant(type, int64_t(uint16_t(value)));
    case varLongWord:
      return Variant(type, int64_t(uint32_t(value)));
    case varInt64:
      return Variant(type, value);
    default:
      CastError(type, "Integer");
  }
}

Variant Variant::FromCurrency(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 9.2e14) CastError(varDouble, "Currency");
  return Currency(RoundHalfUp(value * 10000.0));
}

bool Variant::AsBool() const {
  const Variant& v = FindVarData(*this);
  switch (v.type_) {
    case varEmpty:
      return false;
    case varSingle:
    case varDouble:
    case varDate:
      return std::get<double>(v.data_) != 0.0;
    case varString:
    case varOleStr: {
      std::string text = v.AsString();
      std::string_view t = Trim(text);
      if (EqualsNoCase(t, "true") || EqualsNoCase(t, "yes")) return true;
      if (EqualsNoCase(t, "false") || EqualsNoCase(t, "no")) return false;
      double d;
      if (ParseDouble(t, d)) return d != 0.0;
      CastError(v.type_, "Boolean");
    }
    default:
      if (IsIntegerType(v.type_) || v.type_ == varCurrency) return std::get<int64_t>(v.data_) != 0;
      CastError(v.type_, "Boolean");
  }
}

int64_t Variant::AsInt64() const {
  const Variant& v = FindVarData(*this);
  switch (v.type_) {
    case varEmpty:
      return 0;
    case varSingle:
    case varDouble:
    case varDate: {
      double d = std::get<double>(v.data_);
      if (!(d >= -9.2e18 && d <= 9.2e18)) CastError(v.type_, "Int64");
      return RoundHalfUp(d);
    }
    case varCurrency:
      return RoundHalfUp(double(std::get<int64_t>(v.data_)) / 10000.0);
    case varString:
    case varOleStr: {
      std::string text = v.AsString();
      int64_t i;
      if (ParseInt64(text, i)) return i;
      double d;
      if (ParseDouble(text, d) && d >= -9.2e18 && d <= 9.2e18) return RoundHalfUp(d);
      CastError(v.type_, "Int64");
    }
    default:
      if (IsIntegerType(v.type_)) return std::get<int64_t>(v.data_);
      CastError(v.type_, "Int64");
  }
}

int32_t Variant::AsInt() const {
  int64_t i;
  try {
    i = AsInt64();
  } catch (const EVariantError&) {
    CastError(FindVarData(*this).type_, "Integer");
  }
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
    // Hexadecimal text of a 32-bit pattern ("$FFFFFFFF") is a negative 32-bit number.
    const Variant& v = FindVarData(*this);
    if (v.IsString() && i > 0 && i <= 0xFFFFFFFFll) return int32_t(uint32_t(i));
    CastError(v.type_, "Integer");
  }
  return int32_t(i);
}

double Variant::AsDouble() const {
  const Variant& v = FindVarData(*this);
  switch (v.type_) {
    case varEmpty:
      return 0.0;
    case varSingle:
    case varDouble:
    case varDate:
      return std::get<double>(v.data_);
    case varCurrency:
      return double(std::get<int64_t>(v.data_)) / 10000.0;
    case varString:
    case varOleStr: {
      double d;
      if (ParseDouble(v.AsString(), d)) return d;
      CastError(v.type_, "Double");
    }
    default:
      if (IsIntegerType(v.type_)) return double(std::get<int64_t>(v.data_));
      CastError(v.type_, "Double");
  }
}

TDateTime Variant::AsDateTime() const {
  const Variant& v = FindVarData(*this);
  if (v.IsString()) {
    std::string text = v.AsString();
    TDateTime dt;
    if (ParseDateText(text, dt)) return dt;
    double d;
    if (ParseDouble(text, d)) return d;
    CastError(v.type_, "Date");
  }
  try {
    return v.AsDouble();
  } catch (const EVariantError&) {
    CastError(v.type_, "Date");
  }
}

int64_t Variant::AsCurrency() const {
  const Variant& v = FindVarData(*this);
  if (v.type_ == varCurrency) return std::get<int64_t>(v.data_);
  if (IsIntegerType(v.type_)) return std::get<int64_t>(v.data_) * 10000;
  double d = v.AsDouble();
  if (!std::isfinite(d) || std::fabs(d) > 9.2e14) CastError(v.type_, "Currency");
  return RoundHalfUp(d * 10000.0);
}

std::string Variant::AsString() const {
  const Variant& v = FindVarData(*this);
  switch (v.type_) {
    case varEmpty:
      return {};
    case varString:
      return std::get<std::string>(v.data_);
    case varOleStr:
      return Utf8EncodeStr(std::get<std::u16string>(v.data_));
    case varBoolean:
      return std::get<int64_t>(v.data_) ? "True" : "False";
    case varSingle:
      return FormatDouble(double(float(std::get<double>(v.data_))));
    case varDouble:
      return FormatDouble(std::get<double>(v.data_));
    case varCurrency:
      return FormatDouble(double(std::get<int64_t>(v.data_)) / 10000.0);
    case varDate:
      return DateToText(std::get<double>(v.data_));
    default:
      if (IsIntegerType(v.type_)) return std::to_string(std::get<int64_t>(v.data_));
      CastError(v.type_, "String");
  }
}

std::u16string Variant::AsWideString() const {
  const Variant& v = FindVarData(*this);
  if (v.type_ == varOleStr) return std::get<std::u16string>(v.data_);
  return Utf8DecodeStr(v.AsString());
}

Ref<IUnknown> Variant::AsInterface() const {
  const Variant& v = FindVarData(*this);
  if (v.type_ == varEmpty) return nullptr;
  if (v.type_ == varUnknown) return std::get<Ref<IUnknown>>(v.data_);
  CastError(v.type_, "Interface");
}

std::vector<uint8_t> Variant::AsBytes() const {
  const Variant& v = FindVarData(*this);
  if (v.type_ == varEmpty) return {};
  if (v.type_ == varByteArray) return std::get<std::vector<uint8_t>>(v.data_);
  if (v.type_ == varString) {
    const std::string& s = std::get<std::string>(v.data_);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  CastError(v.type_, "Array of Byte");
}

namespace {
template <class T, class F>
T OrDefault(const Variant& v, T def, F&& convert) {
  const Variant& target = FindVarData(v);
  if (target.IsEmpty() || target.IsNull()) return def;
  try {
    return convert(target);
  } catch (const EVariantError&) {
    return def;  // the lenient conversions: the default is their documented answer
  }
}
}  // namespace

bool Variant::AsBoolDef(bool def) const {
  return OrDefault(*this, def, [](const Variant& v) { return v.AsBool(); });
}
int32_t Variant::AsIntDef(int32_t def) const {
  return OrDefault(*this, def, [](const Variant& v) { return v.AsInt(); });
}
int64_t Variant::AsInt64Def(int64_t def) const {
  return OrDefault(*this, def, [](const Variant& v) { return v.AsInt64(); });
}
double Variant::AsDoubleDef(double def) const {
  return OrDefault(*this, def, [](const Variant& v) { return v.AsDouble(); });
}
std::string Variant::AsStringDef(const std::string& def) const {
  return OrDefault(*this, def, [](const Variant& v) { return v.AsString(); });
}

bool operator==(const Variant& x, const Variant& y) {
  const Variant& a = FindVarData(x);
  const Variant& b = FindVarData(y);
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsString() && b.IsString()) return a.AsString() == b.AsString();
  auto numeric = [](const Variant& v) {
    return IsIntegerType(v.type_) || VarTypeIsFloat(v.type_) || v.type_ == varDate;
  };
  if (numeric(a) && numeric(b)) {
    if (IsIntegerType(a.type_) && IsIntegerType(b.type_))
      return std::get<int64_t>(a.data_) == std::get<int64_t>(b.data_);
    return a.AsDouble() == b.AsDouble();
  }
  if ((numeric(a) && b.IsString()) || (a.IsString() && numeric(b))) {
    const Variant& text = a.IsString() ? a : b;
    const Variant& number = a.IsString() ? b : a;
    double d;
    return ParseDouble(text.AsString(), d) && d == number.AsDouble();
  }
  if (a.type_ != b.type_) return false;
  return a.data_ == b.data_;
}

bool VarTypeIsOrdinal(TVarType type) noexcept {
  TVarType t = type & 0xFF;
  return t == varSmallint || t == varInteger || t == varBoolean ||
         (t >= varShortInt && t <= varInt64);
}
bool VarTypeIsFloat(TVarType type) noexcept {
  TVarType t = type & 0xFF;
  return t == varSingle || t == varDouble || t == varCurrency;
}
bool VarTypeIsNumeric(TVarType type) noexcept {
  return VarTypeIsOrdinal(type) || VarTypeIsFloat(type);
}
bool VarIsOrdinal(const Variant& v) noexcept {
  return VarTypeIsOrdinal(FindVarData(v).VarType());
}
bool VarIsFloat(const Variant& v) noexcept {
  return VarTypeIsFloat(FindVarData(v).VarType());
}
bool VarIsNumeric(const Variant& v) noexcept {
  return VarTypeIsNumeric(FindVarData(v).VarType());
}

const Variant& FindVarData(const Variant& v) noexcept {
  const Variant* p = &v;
  // Bounded, so that a reference cycle cannot hang the caller.
  for (int hops = 0; p->VarType() == varVariantRef && hops < 64; ++hops) {
    const Variant* next = p->RefTarget();
    if (!next) break;
    p = next;
  }
  return *p;
}

bool VarSameValue(const Variant& x, const Variant& y) {
  const Variant& a = FindVarData(x);
  const Variant& b = FindVarData(y);
  if (a.IsEmpty()) return b.IsEmpty();
  if (a.IsNull()) return b.IsNull();
  if (b.IsEmpty() || b.IsNull()) return false;
  return a == b;
}

}  // namespace vc
