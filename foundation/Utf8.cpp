#include "foundation/Utf8.h"

#include <cmath>
#include <cstring>

namespace vc {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsCont(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Decodes one code point at src[i]; advances i. Malformed input answers U+FFFD and skips the
// lead byte plus the continuation bytes that did belong to it.
uint32_t DecodeOne(const unsigned char* s, size_t n, size_t& i) {
  unsigned char c = s[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  int need;
  uint32_t cp, minValue;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1, cp = c & 0x1F, minValue = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2, cp = c & 0x0F, minValue = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3, cp = c & 0x07, minValue = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t j = i + 1;
  for (int k = 0; k < need; ++k, ++j) {
    if (j >= n || !IsCont(s[j])) {
      i = j;
      return kReplacement;
    }
    cp = (cp << 6) | (s[j] & 0x3F);
  }
  i = j;
  if (cp < minValue || cp > 0x10FFFF) return kReplacement;  // overlong or out of range
  return cp;
}

// Walks the bytes, handing out 16-bit units; stops when emit answers false.
template <class Emit>
void DecodeUnits(const char* source, size_t n, Emit&& emit) {
  auto* s = reinterpret_cast<const unsigned char*>(source);
  size_t i = 0;
  while (i < n) {
    uint32_t cp = DecodeOne(s, n, i);
    if (cp >= 0x10000) {
      if (!emit(char16_t(0xD800 + ((cp - 0x10000) >> 10)), 2)) return;
      if (!emit(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)), 1)) return;
    } else if (!emit(char16_t(cp), 1)) {
      return;
    }
  }
}

size_t EncodedSize(const char16_t* s, size_t n) {
  size_t bytes = 0;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 &&
               s[i + 1] <= 0xDFFF) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

// Encodes into out (room for at most cap bytes); answers bytes written. A character that does
// not fit whole ends the encoding.
size_t EncodeUnits(char* out, size_t cap, const char16_t* s, size_t n) {
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = s[i];
    size_t take = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      take = 2;
    }
    size_t len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (w + len > cap) break;
    switch (len) {
      case 1:
        out[w++] = char(cp);
        break;
      case 2:
        out[w++] = char(0xC0 | (cp >> 6));
        out[w++] = char(0x80 | (cp & 0x3F));
        break;
      case 3:
        out[w++] = char(0xE0 | (cp >> 12));
        out[w++] = char(0x80 | ((cp >> 6) & 0x3F));
        out[w++] = char(0x80 | (cp & 0x3F));
        break;
      default:
        out[w++] = char(0xF0 | (cp >> 18));
        out[w++] = char(0x80 | ((cp >> 12) & 0x3F));
        out[w++] = char(0x80 | ((cp >> 6) & 0x3F));
        out[w++] = char(0x80 | (cp & 0x3F));
        break;
    }
    i += take - 1;
  }
  return w;
}

}  // namespace

// A lone surrogate has no valid UTF-8 form; the 3-byte pattern of its value keeps it through a
// round trip instead of losing it.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int32_t UnicodeToUtf8Buf(char* dest, int32_t maxBytes, const char16_t* source,
                         int32_t sourceChars) {
  if (!source || sourceChars < 0) return 0;
  if (!dest) return int32_t(EncodedSize(source, size_t(sourceChars)) + 1);
  if (maxBytes <= 0) return 0;
  size_t written = EncodeUnits(dest, size_t(maxBytes) - 1, source, size_t(sourceChars));
  dest[written] = 0;
  return int32_t(written + 1);
}

int32_t Utf8ToUnicodeBuf(char16_t* dest, int32_t maxChars, const char* source,
                         int32_t sourceBytes) {
  if (!source || sourceBytes < 0) return 0;
  size_t count = 0;
  if (!dest) {
    DecodeUnits(source, size_t(sourceBytes), [&](char16_t, int) {
      ++count;
      return true;
    });
    return int32_t(count + 1);
  }
  if (maxChars <= 0) return 0;
  size_t cap = size_t(maxChars) - 1;
  // A surrogate pair is written whole or not at all.
  DecodeUnits(source, size_t(sourceBytes), [&](char16_t c, int unitsLeft) {
    if (count + size_t(unitsLeft) > cap) return false;
    dest[count++] = c;
    return true;
  });
  dest[count] = 0;
  return int32_t(count + 1);
}

std::string Utf8EncodeStr(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  out.resize(EncodedSize(text.data(), text.size()));
  EncodeUnits(out.data(), out.size(), text.data(), text.size());
  return out;
}

std::u16string Utf8DecodeStr(std::string_view utf8) {
  std::u16string out;
  size_t nul = utf8.find('\0');
  if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);
  out.reserve(utf8.size());
  DecodeUnits(utf8.data(), utf8.size(), [&](char16_t c, int) {
    out += c;
    return true;
  });
  return out;
}

std::u16string Utf8DecodePChar(const char* utf8) {
  if (!utf8) return {};
  return Utf8DecodeStr(std::string_view(utf8, std::strlen(utf8)));
}

namespace {

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1 January of year 1 (proleptic Gregorian) to the given date, that day counting 1.
int64_t DateSerial(int y, int m, int d) {
  int64_t days = d;
  for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
  int64_t py = y - 1;
  return days + py * 365 + py / 4 - py / 100 + py / 400;
}

constexpr int64_t kSerialOfZeroDate = 693594;  // DateSerial(1899, 12, 30)
constexpr int64_t kMsPerDay = 86400000;

}  // namespace

TDateTime EncodeDateTimeParts(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                              uint16_t minute, uint16_t second, uint16_t milliSecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    throw EConvertError("Invalid argument to date encode");
  if (hour >= 24 || minute >= 60 || second >= 60 || milliSecond >= 1000)
    throw EConvertError("Invalid argument to time encode");
  double date = double(DateSerial(year, month, day) - kSerialOfZeroDate);
  double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + milliSecond) / kMsPerDay;
  // Before the epoch the whole number counts days backwards while the fraction still counts
  // forward into the day.
  return date < 0 ? date - time : date + time;
}

TDateTimeParts DecodeDateTimeParts(TDateTime value) {
  TDateTimeParts parts;
  // Outside years 1 to 9999 there are no parts to give.
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return parts;
  double whole = std::trunc(value);
  int64_t ms = int64_t(std::llround(std::fabs(value - whole) * kMsPerDay));
  int64_t days = int64_t(whole);
  if (ms >= kMsPerDay) {  // rounding reached the next day
    ms -= kMsPerDay;
    days += value < 0 ? -1 : 1;
  }
  int64_t serial = days + kSerialOfZeroDate;  // 1 = 1 January of year 1
  if (serial < 1 || serial > DateSerial(9999, 12, 31)) return parts;
  // Civil date from the day count (Howard Hinnant's algorithm, era-based).
  int64_t z = serial - 1 + 306;  // days since 1 March of year 0
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  parts.Year = uint16_t(y);
  parts.Month = uint16_t(m);
  parts.Day = uint16_t(d);
  parts.Hour = uint16_t(ms / 3600000);
  parts.Minute = uint16_t(ms / 60000 % 60);
  parts.Second = uint16_t(ms / 1000 % 60);
  parts.MilliSecond = uint16_t(ms % 1000);
  return parts;
}

}  // namespace vc
