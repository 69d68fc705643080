// The one dynamically typed value of the engine: empty, null, booleans, integers, floating point,
// currency, date-time, UTF-8 and 16-bit strings, byte arrays and interfaces.
//
// Type codes follow the classic variant numbering, which the XML library's binary form stores.
// Conversions come in two forms: As...() converts strictly and raises EVariantError when the
// value cannot be converted (null never converts; empty converts to 0, false and ""), and
// As...Def(default) answers the default for empty, null or anything that does not convert.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/GeneralClasses.h"
#include "foundation/Utf8.h"

namespace vc {

using TVarType = uint16_t;

constexpr TVarType varEmpty = 0;
constexpr TVarType varNull = 1;
constexpr TVarType varSmallint = 2;  // 16-bit signed
constexpr TVarType varInteger = 3;   // 32-bit signed
constexpr TVarType varSingle = 4;
constexpr TVarType varDouble = 5;
constexpr TVarType varCurrency = 6;  // 64-bit integer scaled by 10000
constexpr TVarType varDate = 7;      // TDateTime
constexpr TVarType varOleStr = 8;    // 16-bit string
constexpr TVarType varBoolean = 11;
constexpr TVarType varUnknown = 13;  // interface
constexpr TVarType varShortInt = 16;
constexpr TVarType varByte = 17;
constexpr TVarType varWord = 18;
constexpr TVarType varLongWord = 19;
constexpr TVarType varInt64 = 20;
constexpr TVarType varString = 256;  // 8-bit string, UTF-8 here
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;
constexpr TVarType varByteArray = varArray | varByte;  // 0x2011
constexpr TVarType varVariantRef = varByRef | 12;      // 0x400C, refers to another variant

// Raised by the strict conversions.
class EVariantError : public EConvertError {
 public:
  using EConvertError::EConvertError;
};

class Variant {
 public:
  Variant() noexcept = default;  // empty
  Variant(bool v) : type_(varBoolean), data_(int64_t(v)) {}
  Variant(int v) : type_(varInteger), data_(int64_t(v)) {}
  Variant(unsigned v) : type_(varLongWord), data_(int64_t(v)) {}
  Variant(long v) : type_(varInt64), data_(int64_t(v)) {}
  Variant(long long v) : type_(varInt64), data_(int64_t(v)) {}
  Variant(double v) : type_(varDouble), data_(v) {}
  Variant(const char* utf8) : type_(varString), data_(std::in_place_type<std::string>, utf8) {}
  Variant(std::string utf8) : type_(varString), data_(std::move(utf8)) {}
  Variant(std::string_view utf8) : type_(varString), data_(std::in_place_type<std::string>, utf8) {}
  Variant(const char16_t* text) : type_(varOleStr), data_(std::u16string(text)) {}
  Variant(std::u16string text) : type_(varOleStr), data_(std::move(text)) {}
  Variant(Ref<IUnknown> intf) : type_(varUnknown), data_(std::move(intf)) {}

  static Variant Null() { return Variant(varNull, std::monostate{}); }
  // An integer of the given integer type code (2, 3, 16 to 20); the value is truncated to it.
  static Variant OfInteger(int64_t value, TVarType type);
  static Variant Single(float value) { return Variant(varSingle, double(value)); }
  // Currency from its scaled form (value * 10000).
  static Variant Currency(int64_t scaled) { return Variant(varCurrency, scaled); }
  static Variant FromCurrency(double value);
  static Variant DateTime(TDateTime value) { return Variant(varDate, value); }
  static Variant Bytes(std::vector<uint8_t> bytes) {
    return Variant(varByteArray, std::move(bytes));
  }
  // A reference to another variant, which must outlive this one.
  static Variant RefTo(const Variant& target) { return Variant(varVariantRef, &target); }

  TVarType VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  bool IsString() const noexcept { return type_ == varString || type_ == varOleStr; }

  // Strict conversions.
  bool AsBool() const;
  int32_t AsInt() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  TDateTime AsDateTime() const;
  int64_t AsCurrency() const;    // scaled by 10000
  std::string AsString() const;  // UTF-8
  std::u16string AsWideString() const;
  Ref<IUnknown> AsInterface() const;
  std::vector<uint8_t> AsBytes() const;

  // Lenient conversions.
  bool AsBoolDef(bool def) const;
  int32_t AsIntDef(int32_t def) const;
  int64_t AsInt64Def(int64_t def) const;
  double AsDoubleDef(double def) const;
  std::string AsStringDef(const std::string& def) const;

  // Direct access to the stored text without conversion; only for the matching type.
  const std::string& RawString() const { return std::get<std::string>(data_); }
  const std::u16string& RawWideString() const { return std::get<std::u16string>(data_); }
  const Variant* RefTarget() const { return std::get<const Variant*>(data_); }

  // Equality of values: numbers by value across types, texts by content across the two string
  // types, a text and a number by the number the text holds; empty equals only empty and null
  // only null.
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  using Storage = std::variant<std::monostate, int64_t, double, std::string, std::u16string,
                               Ref<IUnknown>, std::vector<uint8_t>, const Variant*>;
  template <class T>
  Variant(TVarType type, T&& value) : type_(type), data_(std::forward<T>(value)) {}

  TVarType type_ = varEmpty;
  Storage data_;
};

// Type tests look at the low 8 bits of the code only.
bool VarTypeIsOrdinal(TVarType type) noexcept;
bool VarTypeIsFloat(TVarType type) noexcept;
bool VarTypeIsNumeric(TVarType type) noexcept;
bool VarIsOrdinal(const Variant& v) noexcept;
bool VarIsFloat(const Variant& v) noexcept;
bool VarIsNumeric(const Variant& v) noexcept;
// Follows references (0x400C) to the variant that holds the value.
const Variant& FindVarData(const Variant& v) noexcept;
bool VarSameValue(const Variant& a, const Variant& b);

// Nearest integer, halves toward positive infinity (2.5 -> 3, -2.5 -> -2); saturates outside
// the 64-bit range, NaN gives 0.
int64_t RoundHalfUp(double value) noexcept;
// The value saturated at the 32-bit range.
int32_t ClampToInt32(int64_t value) noexcept;
// RoundHalfUp saturated at the 32-bit range: a position or size in pixels.
int32_t RoundToInt32(double value) noexcept;

}  // namespace vc
