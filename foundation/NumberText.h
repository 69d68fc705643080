// Numbers read from and written to text, without the locale.
//
// Strict text is an optional sign ("+" or "-", one) and digits, nothing else. Lenient text may
// also have blanks (bytes 0 to 32) around the number. Where hexadecimal is allowed, "$" or "0x"
// (after the sign) starts hexadecimal digits, which name the bits of the result's width:
// "$FFFFFFFF" is -1 as a 32-bit number, and a "-" before it negates that. Decimal text must fit
// the result's range. Decimal fractions take "." as their only separator, an exponent, and
// "inf" or "nan".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vc {

enum class TNumberSyntax { nsStrict, nsLenient };

// Whether "$" and "0x" hexadecimal is read.
enum class TIntegerBase { ibDecimal, ibDecimalOrHex };

// False, value unchanged, when the text holds no number of that form.
bool TryParseInt32(std::string_view text, int32_t& value,
                   TNumberSyntax syntax = TNumberSyntax::nsStrict,
                   TIntegerBase base = TIntegerBase::ibDecimal);
bool TryParseInt64(std::string_view text, int64_t& value,
                   TNumberSyntax syntax = TNumberSyntax::nsStrict,
                   TIntegerBase base = TIntegerBase::ibDecimal);
bool TryParseDouble(std::string_view text, double& value,
                    TNumberSyntax syntax = TNumberSyntax::nsStrict);

// The number the text holds, or def.
int32_t ParseInt32Def(std::string_view text, int32_t def,
                      TNumberSyntax syntax = TNumberSyntax::nsStrict,
                      TIntegerBase base = TIntegerBase::ibDecimal);

// The text without the blanks and control characters at its ends.
std::string_view TrimBlanks(std::string_view s);

// The shortest text that reads back as the same value, with "." as the separator.
std::string FormatDouble(double value);
std::string FormatSingle(float value);

}  // namespace vc
