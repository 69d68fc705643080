/*
 * Reads and writes glyph rectangles, counts changes to a font's glyph table, and looks up glyphs
 * for bitmap fonts and font substitutes. A font resource loads its image first, then turns each
 * entry of its "symbols" table into a TSymbol added to Symbols. GetSymbol caches lookups by code
 * unit and throws the cache away whenever the collection's change count moves. A font substitute
 * turns its comma-separated names into fonts on Attach, asks them in order, and leaves CurrentFont
 * on the last one asked, which GetWidth, GetHeight and GetSurface then report.
 */
#include "engine/EngineFonts.h"

#include <exception>
#include <string>

#include "foundation/NumberText.h"
#include "foundation/Params.h"
#include "foundation/Utf8.h"

namespace vc {
namespace {

// A missing attribute comes back as the empty default text, which fails the parse and raises, so
// every attribute of a symbol is required.
int32_t ReadDecimal(IHierStorage* storage, const char* name) {
  const std::string text = storage->ReadValue(name, Variant()).AsStringDef("");
  int32_t value = 0;
  if (!TryParseInt32(text, value))
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

}  // namespace

// All five values are read before any field is set, so a read that raises leaves this symbol as it
// was.
void TSymbol::LoadFromStorage(IHierStorage* storage) {
  const int32_t code = ReadDecimal(storage, "scancode");
  const int32_t left = ReadDecimal(storage, "left");
  const int32_t top = ReadDecimal(storage, "top");
  const int32_t width = ReadDecimal(storage, "width");
  const int32_t height = ReadDecimal(storage, "height");
  // Example: left 10, top 4, width 6, height 8 gives the rectangle (10, 4, 16, 12), right and
  // bottom exclusive.
  ScanCode = code;
  // In 64 bits: a hostile table must not overflow the edges.
  Rect = TRect{left, top, int32_t(int64_t(left) + width), int32_t(int64_t(top) + height)};
}

// Width and height are written back as differences taken in 64 bits, so the rectangle (10, 4, 16,
// 12) saves as width 6 and height 8 again.
void TSymbol::SaveToStorage(IHierStorage* storage) {
  storage->WriteValue("scancode", Variant(std::to_string(ScanCode)));
  storage->WriteValue("left", Variant(std::to_string(Rect.Left)));
  storage->WriteValue("top", Variant(std::to_string(Rect.Top)));
  storage->WriteValue("width", Variant(std::to_string(int64_t(Rect.Right) - Rect.Left)));
  storage->WriteValue("height", Variant(std::to_string(int64_t(Rect.Bottom) - Rect.Top)));
}

// Only an add the base collection accepted counts as a change; a refused duplicate leaves Changes,
// and so every cached lookup, untouched.
bool TSymbolCollection::AddItem(const Ref<ISymbol>& symbol) {
  const bool added = TKeyedCollection<ISymbol>::AddItem(symbol);
  if (added) ++Changes;
  return added;
}

void TSymbolCollection::Delete(const Variant& key) {
  // Counted before the call: an absent name raises, and a change counted too many is harmless.
  ++Changes;
  TKeyedCollection<ISymbol>::Delete(key);
}

// A clear always counts as a change, even on an empty table.
void TSymbolCollection::Clear() {
  ++Changes;
  TKeyedCollection<ISymbol>::Clear();
}

TFontResource::TFontResource() : Symbols(Create<TSymbolCollection>()) {}

// Only ch[0] is used. The cache is rebuilt when the table's change count differs from the one it
// was filled at. try_emplace inserts an empty entry for a new code unit, which is then filled from
// the table by its decimal text: u'A' (65) looks up "65". A miss stores null, so an absent
// character is not searched again until the table changes.
Ref<ISymbol> TFontResource::GetSymbol(const std::u16string& ch) {
  if (ch.empty()) return nullptr;
  if (FoundAtChange != Symbols->GetChanges()) {
    Found.clear();
    FoundAtChange = Symbols->GetChanges();
  }
  auto [it, added] = Found.try_emplace(ch[0]);
  if (added) it->second = Symbols->Find(std::to_string(ch[0]));
  return it->second;
}

// A character the table lacks gives both members null rather than a surface without a glyph.
TGlyph TFontResource::GetGlyph(const std::u16string& ch) {
  Ref<ISymbol> symbol = GetSymbol(ch);
  if (!symbol) return {};
  return TGlyph{symbol, Surface};
}

std::string TFontResource::GetTagName() const {
  return ClassTypeName<TFontResource>();
}

// Only the first "symbols" section is read. Each glyph is created as the registered type "Symbol",
// named by its scancode text. A bad attribute raises inside the try and drops that glyph alone.
// AddSymbol refuses a name already present, so the first glyph of a code wins.
void TFontResource::LoadFromStorage(IHierStorage* storage) {
  TImageResource::LoadFromStorage(storage);
  if (storage->GetSectionCount("symbols") < 1) return;
  Ref<IHierStorage> table = storage->GetSection("symbols", 0);
  if (!table) return;
  const int count = table->GetSectionCount("symbol");
  for (int i = 0; i < count; ++i) {
    try {
      Ref<IHierStorage> section = table->GetSection("symbol", i);
      if (!section) continue;
      const std::string code = section->ReadValue("scancode", Variant("")).AsStringDef("");
      Ref<INamedObject> created = CreateNamedObject("Symbol", code);
      Ref<ISymbol> symbol = QueryInterface<ISymbol>(created);
      Ref<IPersistObject> persist = QueryInterface<IPersistObject>(created);
      if (!symbol || !persist) continue;
      persist->LoadFromStorage(section.get());
      Symbols->AddSymbol(symbol);
    } catch (const std::exception&) {
      // The glyph is dropped; the rest of the table loads.
    }
  }
}

// Width, height and surface all come from CurrentFont, which only GetGlyph sets.
int32_t TFontSubstituteResource::GetWidth() {
  return CurrentFont ? CurrentFont->GetWidth() : 0;
}

int32_t TFontSubstituteResource::GetHeight() {
  return CurrentFont ? CurrentFont->GetHeight() : 0;
}

Ref<ISurface> TFontSubstituteResource::GetSurface() {
  return CurrentFont ? CurrentFont->GetSurface() : nullptr;
}

Ref<ISymbol> TFontSubstituteResource::GetSymbol(const std::u16string& ch) {
  return GetGlyph(ch).Symbol;
}

// Fonts are tried in the order of "fonts", and a null entry is skipped. The first glyph found is
// returned with its own font's surface.
TGlyph TFontSubstituteResource::GetGlyph(const std::u16string& ch) {
  for (int i = 0; i < Fonts.GetCount(); ++i) {
    CurrentFont = Fonts.At(i);
    if (!CurrentFont) continue;
    TGlyph glyph = CurrentFont->GetGlyph(ch);
    if (glyph.Symbol) return glyph;
  }
  return {};
}

std::string TFontSubstituteResource::GetTagName() const {
  return ClassTypeName<TFontSubstituteResource>();
}

// The list is rebuilt on every attach. A name that is no resource of the owner, or no font, is
// skipped, and an owner without IResourceServices leaves the list empty. A font declared after
// this substitute is not yet present, so it is not found.
void TFontSubstituteResource::Attach(IResourceOwner* owner) {
  TResource::Attach(owner);
  Fonts.Clear();
  CurrentFont = nullptr;
  Ref<IResourceServices> services = QueryInterface<IResourceServices>(owner);
  if (!services) return;
  TOneArrayOfString names;
  SplitList(FontNames, names, ',');
  for (const std::string& name : names) {
    if (Ref<IFontResource> font = QueryInterface<IFontResource>(services->GetResource(name)))
      Fonts.Add(name, font);
  }
}

// The font references are dropped before the base forgets the owner.
void TFontSubstituteResource::Detach() {
  Fonts.Clear();
  CurrentFont = nullptr;
  TResource::Detach();
}

// Only the names are read here; they become fonts when the resource is attached.
void TFontSubstituteResource::LoadFromStorage(IHierStorage* storage) {
  TResource::LoadFromStorage(storage);
  FontNames = storage->ReadValue("fonts", Variant("")).AsStringDef("");
}

void TFontSubstituteResource::SaveToStorage(IHierStorage* storage) {
  TResource::SaveToStorage(storage);
  storage->WriteValue("fonts", Variant(FontNames));
}

}  // namespace vc
