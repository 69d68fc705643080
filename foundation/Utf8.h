// UTF-8 <-> 16-bit text and date-time parts.
//
// Decoding is lenient so that one damaged byte never costs a whole text: a malformed sequence
// becomes U+FFFD and decoding goes on; four-byte sequences give surrogate pairs. Encoding writes
// surrogate pairs as four-byte sequences and a lone surrogate as its own three-byte sequence,
// which the decoder reads back unchanged, so every 16-bit string survives a round trip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Errors.h"

namespace vc {

// Raised by text-to-number and date conversions given text or parts they cannot take.
class EConvertError : public EFoundationError {
 public:
  using EFoundationError::EFoundationError;
};

// Encodes sourceChars 16-bit units into dest (at most maxBytes bytes including a closing NUL).
// With no dest, answers the bytes needed plus one. Answers bytes written plus one; 0 when there
// is no source.
int32_t UnicodeToUtf8Buf(char* dest, int32_t maxBytes, const char16_t* source, int32_t sourceChars);
// Decodes sourceBytes bytes into dest (at most maxChars units including a closing NUL). With no
// dest, answers the units needed plus one. Answers units written plus one (maxChars when full);
// 0 when there is no source. Never fails: malformed input gives U+FFFD.
int32_t Utf8ToUnicodeBuf(char16_t* dest, int32_t maxChars, const char* source, int32_t sourceBytes);

std::string Utf8EncodeStr(std::u16string_view text);
// Decodes up to the first NUL byte, as the NUL-terminated form does.
std::u16string Utf8DecodeStr(std::string_view utf8);
std::u16string Utf8DecodePChar(const char* utf8);

// Appends the UTF-8 form of one code point (a surrogate value is written as its own 3 bytes).
void AppendUtf8(std::string& out, uint32_t codePoint);

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

struct TDateTimeParts {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  friend bool operator==(const TDateTimeParts&, const TDateTimeParts&) = default;
};

// Raises EConvertError for an impossible date or time.
TDateTime EncodeDateTimeParts(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                              uint16_t minute, uint16_t second, uint16_t milliSecond);
TDateTimeParts DecodeDateTimeParts(TDateTime value);

}  // namespace vc
