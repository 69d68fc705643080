// Values as XML text and back: escaping, decimals, date-times, Base64, variants, and the test
// for XML names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NumberText.h"
#include "foundation/SimpleXML.h"
#include "foundation/Variants.h"

namespace vc {

// Runs of ordinary characters are copied with one append each, and each of the five special
// characters becomes its entity: "a<b" gives "a&lt;b".
void AppendXmlEscaped(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity;
    switch (text[i]) {
      case '"':
        entity = "&quot;";
        break;
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      default:
        continue;
    }
    out.append(text.data() + start, i - start);
    out += entity;
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  // The escaped text is never shorter than the input, so its size is a lower bound for the
  // reservation.
  out.reserve(text.size());
  AppendXmlEscaped(out, text);
  return out;
}

std::string XmlFloatToStr(double value) {
  return FormatDouble(value);
}

double XmlStrToFloat(std::string_view text) {
  // Documents written under a decimal-comma locale are read as well.
  std::string s(text);
  size_t comma = s.find(',');
  // Only the first comma is replaced, so "1,5" is read as 1.5.
  if (comma != std::string::npos) s[comma] = '.';
  double result = 0;
  if (!TryParseDouble(s, result, TNumberSyntax::nsLenient))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return result;
}

std::string XmlDateTimeToStr(TDateTime value) {
  TDateTimeParts p = DecodeDateTimeParts(value);
  char buf[40];
  // The year takes four digits and the other parts two, with "T" between date and time and "-"
  // between the time fields as well; XmlStrToDateTime expects the same delimiters.
  std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d-%.2d-%.2d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second);
  return buf;
}

TDateTime XmlStrToDateTime(std::string_view text) {
  // The delimiter expected after each of the six parts, in the order the writer puts them.
  static const char kDelimiters[6] = {'-', '-', 'T', '-', '-', '-'};
  uint32_t parts[6] = {0, 0, 0, 0, 0, 0};
  size_t i = 0;
  for (int k = 0; k < 6; ++k) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      parts[k] = parts[k] * 10 + uint32_t(text[i++] - '0');
      // Each part is limited to 65535, which keeps the uint16_t casts below exact.
      if (parts[k] > 65535) throw EConvertError("Invalid date: " + std::string(text));
    }
    // Reading stops at the first missing delimiter and the parts not read stay 0: "12-3" gives
    // year 12, month 3 and zero for the rest.
    if (i < text.size() && text[i] == kDelimiters[k])
      ++i;
    else
      break;
  }
  return EncodeDateTimeParts(uint16_t(parts[0]), uint16_t(parts[1]), uint16_t(parts[2]),
                             uint16_t(parts[3]), uint16_t(parts[4]), uint16_t(parts[5]), 0);
}

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Any other character, including the "=" padding, counts as 0, so padding adds only zero bits.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}
}  // namespace

std::string BinToBase64(const void* data, size_t size, int maxLineLength) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::string text;
  // Every 3 input bytes become 4 characters, with a partial group rounded up.
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    uint32_t group = uint32_t(p[i]) << 16;
    if (i + 1 < size) group |= uint32_t(p[i + 1]) << 8;
    if (i + 2 < size) group |= p[i + 2];
    text += kBase64[group >> 18];
    text += kBase64[(group >> 12) & 63];
    // For a single byte 0x4D the group is 0x4D0000, giving "TQ" followed by "==".
    text += i + 1 < size ? kBase64[(group >> 6) & 63] : '=';
    text += i + 2 < size ? kBase64[group & 63] : '=';
  }
  // A maxLineLength below 1 means a single unbroken line.
  if (maxLineLength < 1 || text.size() <= size_t(maxLineLength)) return text;
  std::string lines;
  lines.reserve(text.size() + text.size() / size_t(maxLineLength) * 2);
  for (size_t i = 0; i < text.size(); i += size_t(maxLineLength)) {
    // Lines are separated by CR LF, with none after the last.
    if (i) lines += "\r\n";
    lines.append(text, i, size_t(maxLineLength));
  }
  return lines;
}

std::string Base64ToBin(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  // Every byte up to a space is dropped, so the line breaks that BinToBase64 puts in are ignored.
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') s += c;
  std::string out;
  if (s.size() < 4) return out;
  out.reserve(s.size() / 4 * 3);
  // Only whole groups of 4 are decoded; 1 to 3 trailing characters are ignored.
  for (size_t i = 0; i + 4 <= s.size(); i += 4) {
    uint32_t group = uint32_t(Base64Value(s[i])) << 18 | uint32_t(Base64Value(s[i + 1])) << 12 |
                     uint32_t(Base64Value(s[i + 2])) << 6 | uint32_t(Base64Value(s[i + 3]));
    out += char(group >> 16);
    // "=" in the third place means the group held one byte, and in the fourth place two.
    if (s[i + 2] == '=') continue;
    out += char((group >> 8) & 0xFF);
    if (s[i + 3] == '=') continue;
    out += char(group & 0xFF);
  }
  return out;
}

bool IsBinaryXml(std::string_view data) {
  return data.substr(0, 14) == kBinaryXmlSignature;
}

bool IsXmlDataString(std::string_view data) {
  if (IsBinaryXml(data)) return true;
  size_t i = 0;
  // Only tab, LF, CR and space may come before the declaration, which must be followed by a space.
  while (i < data.size() &&
         (data[i] == '\t' || data[i] == '\n' || data[i] == '\r' || data[i] == ' '))
    ++i;
  return data.substr(i, 6) == "<?xml ";
}

std::string VarToXmlStr(const Variant& value) {
  const Variant& v = FindVarData(value);
  switch (v.VarType()) {
    case varEmpty:
      return {};
    case varNull:
      // A null value is written as the marker "{{null}}", while an empty value gives an empty
      // string.
      return "{{null}}";
    case varSingle:
      return FormatSingle(float(v.AsDouble()));
    case varDouble:
    case varCurrency:
      return XmlFloatToStr(v.AsDouble());
    case varDate:
      return XmlDateTimeToStr(v.AsDateTime());
    case varBoolean:
      // Booleans are written as "1" and "0".
      return v.AsBool() ? "1" : "0";
    case varString:
      return v.RawString();
    case varByteArray: {
      std::vector<uint8_t> bytes = v.AsBytes();
      // Byte arrays become Base64 on one line, since a line length of 0 turns off line breaking.
      return BinToBase64(bytes.data(), bytes.size(), 0);
    }
    default:
      return v.AsString();
  }
}

bool IsXmlName(std::string_view name) {
  // The same rules as the reader's name test: an ASCII letter or "_" first, then also digits, "-",
  // "." or ":"; any byte outside ASCII makes the name invalid.
  auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !start(name[0])) return false;
  for (char c : name.substr(1))
    if (!start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':') return false;
  return true;
}

}  // namespace vc
