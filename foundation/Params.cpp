/*
 * Splits separator-delimited parameter strings into items and name-value pairs, and keeps named
 * variant parameters in a collection that can be stored. SplitList does the cutting and uses
 * FindClosingBrace to step over brace groups. SplitNameValueList divides each item at its first
 * name-value separator, and GetParamValue searches those pairs. TParamCollection::SetValue updates
 * or appends by name, and LoadFromStorage feeds each stored section through it.
 */
#include "foundation/Params.h"

namespace vc {

namespace {

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimBoth(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Depth counts from start: in "{a{b}c}" from 0 it returns to 0 at the last brace, position 6. Any
// character other than a brace at start returns start itself.
std::size_t FindClosingBrace(std::string_view text, std::size_t start) {
  int depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}') --depth;
    if (depth == 0) return i;
  }
  return std::string_view::npos;
}

int SplitList(std::string_view text, TOneArrayOfString& items, char separator) {
  items.clear();
  std::string_view s = TrimBoth(text);
  constexpr auto npos = std::string_view::npos;
  for (;;) {
    std::size_t p = s.find(separator);
    const std::size_t b = s.find('{');
    // Only a brace opening before the next separator matters: in "b={x=2\y=3}" the "{" at 2
    // precedes the separator at 6, so the cut moves past the "}" at 10, and with no later
    // separator the rest becomes one item.
    if (b != npos && p != npos && b < p) {
      const std::size_t c = FindClosingBrace(s, b);
      // An unclosed brace leaves the cut at the first separator.
      if (c != npos) p = s.find(separator, c + 1);
    }
    std::string_view item;
    if (p != npos) {
      item = s.substr(0, p);
      s.remove_prefix(p + 1);
    } else {
      item = s;
      s = {};
    }
    // Two adjacent separators yield no item.
    if (!item.empty()) items.emplace_back(item);
    if (p == npos) break;
  }
  return static_cast<int>(items.size());
}

int SplitNameValueList(std::string_view text, TTwoArrayOfString& pairs, char itemSeparator,
                       char nameValueSeparator) {
  TOneArrayOfString items;
  const int count = SplitList(text, items, itemSeparator);
  pairs.assign(count, TNameValue{});
  std::size_t j = 0;
  for (const std::string& item : items) {
    // The first separator splits, so a value may hold the separator itself: "b={x=2}" gives name
    // "b" and value "x=2".
    const std::size_t p = item.find(nameValueSeparator);
    // Skipped items fill no entry; j counts only pairs, so the unfilled default entries stay at
    // the end.
    if (p == std::string::npos) continue;
    std::string_view name(item.data(), p);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    std::string_view value(item);
    value.remove_prefix(p + 1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
      value = value.substr(1, value.size() - 2);
    pairs[j].Name = name;
    pairs[j].Value = value;
    ++j;
  }
  return count;
}

bool GetParamValue(std::string_view text, std::string_view name, std::string& value,
                   char itemSeparator, char nameValueSeparator) {
  value.clear();
  TTwoArrayOfString pairs;
  SplitNameValueList(text, pairs, itemSeparator, nameValueSeparator);
  const std::string wanted = UpperCaseAscii(name);
  // The first matching pair in list order wins.
  for (const TNameValue& pair : pairs) {
    if (UpperCaseAscii(pair.Name) == wanted) {
      value = pair.Value;
      return true;
    }
  }
  return false;
}

std::string StripBraces(std::string_view text) {
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
    return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

int CountChar(char c, std::string_view text) {
  int n = 0;
  for (char x : text) n += x == c;
  return n;
}

void TParamCollection::SetValue(const std::string& name, const Variant& value) {
  if (Ref<IParam> param = Find(name)) {
    param->SetValue(value);
    return;
  }
  // The new parameter is named before it is added, because AddParam files it under its own name.
  Ref<TParam> param = Create<TParam>();
  param->SetName(name);
  param->SetValue(value);
  AddParam(param);
}

void TParamCollection::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  const int count = storage->GetSectionCount("param");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> entry = storage->GetSection("param", i);
    if (!entry) continue;
    // Name and value are both read as text, so a section that lacks them sets an empty-named
    // parameter to empty text.
    SetValue(entry->ReadValue("name", Variant()).AsStringDef(""),
             Variant(entry->ReadValue("value", Variant()).AsStringDef("")));
  }
}

void TParamCollection::SaveToStorage(IHierStorage* storage) {
  if (!storage) return;
  for (int i = 0; i < GetCount(); ++i) {
    Ref<IParam> param = At(i);
    if (!param) continue;
    Ref<IHierStorage> entry = storage->AddSection("param");
    entry->WriteValue("name", Variant(param->GetName()));
    entry->WriteValue("value", param->GetValue());
  }
}

}  // namespace vc
