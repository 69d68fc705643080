/*
 * Turns variant keys into a position or a name, compares texts trimmed and case-insensitively, and
 * implements the name and value accessors of the string and variant collections. SelectKey feeds
 * both GetItem methods through GetItemOf, so an integer key reads by position and a string key by
 * name.
 */
#include "foundation/TMYCollection.h"

#include <cstdint>

namespace vc {

namespace {

// Strips bytes 0 to 32 from both ends; an all-control text becomes empty.
std::string_view TrimControl(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// Only a to z change; bytes above 127 pass through unchanged.
unsigned char Upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

template <class Coll, class Value>
bool GetItemOf(const Coll& coll, const Variant& key, std::string& name, Value& value) {
  const TKeySelection sel = SelectKey(key);
  int index = -1;
  if (sel.Kind == TKeySelection::ksPosition) index = sel.Position;
  if (sel.Kind == TKeySelection::ksName) index = coll.IndexOf(sel.Name);
  // A key that selects nothing, or an absent name, leaves index at -1, so data is null and name
  // and value stay untouched.
  const Value* data = coll.GetList().GetData(index);
  if (!data) return false;
  name = coll.GetName(index);
  value = *data;
  return true;
}

}  // namespace

TKeySelection SelectKey(const Variant& key) {
  TKeySelection sel;
  switch (key.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: {
      // A position past the 32-bit range is outside every list; it must not wrap into one.
      const int64_t position = key.AsInt64();
      sel.Kind = TKeySelection::ksPosition;
      // Negative positions also become -1; for example 4294967296 selects nothing instead of
      // wrapping to 0.
      sel.Position = position >= 0 && position <= INT32_MAX ? static_cast<int>(position) : -1;
      break;
    }
    case varString:
    case varOleStr:
      sel.Kind = TKeySelection::ksName;
      sel.Name = key.AsString();
      break;
    // Any other type, such as a floating-point value, selects nothing.
    default:
      break;
  }
  return sel;
}

int CompareTrimmedText(std::string_view a, std::string_view b) {
  a = TrimControl(a);
  b = TrimControl(b);
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Answers the byte difference itself, so "ab" against "aD" gives -2, not just -1.
    const int d = Upper(a[i]) - Upper(b[i]);
    if (d != 0) return d;
  }
  // Equal prefixes: the shorter text sorts first, so "ab" against "abc " gives -1.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool TStringCollection::SetValue(std::string_view name, std::string value) {
  // Replaces an existing value only; an absent name adds nothing.
  std::string* slot = List.GetDataByName(name);
  if (!slot) return false;
  *slot = std::move(value);
  return true;
}

bool TStringCollection::GetItem(const Variant& key, std::string& name, std::string& value) const {
  return GetItemOf(*this, key, name, value);
}

bool TStringCollection::TryGetValue(std::string_view name, std::string& value) const {
  const std::string* slot = List.GetDataByName(name);
  if (!slot) return false;
  value = *slot;
  return true;
}

bool TVariantCollection::SetValue(std::string_view name, Variant value) {
  Variant* slot = List.GetDataByName(name);
  if (!slot) return false;
  *slot = std::move(value);
  return true;
}

bool TVariantCollection::GetItem(const Variant& key, std::string& name, Variant& value) const {
  return GetItemOf(*this, key, name, value);
}

}  // namespace vc
