// Bitmap fonts and font substitutes.
//
// A bitmap font is an image resource holding every glyph plus a table of glyph rectangles keyed
// by the decimal text of the character code. A font substitute chains fonts: a character missing
// from the first is taken from the next. A glyph is only meaningful with the picture of the font
// that answered it, so GetGlyph hands out both together.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/EngineResources.h"
#include "engine/EngineSurface.h"
#include "engine/ImageDecoders.h"
#include "foundation/GeneralClasses.h"

namespace vc {

class ISymbol : public virtual INamedObject {
 public:
  virtual int32_t GetScanCode() = 0;
  virtual void SetScanCode(int32_t value) = 0;
  // Right and bottom exclusive.
  virtual TRect GetRect() = 0;
  virtual void SetRect(const TRect& value) = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
};

// One glyph, element "symbol": "scancode", "left", "top", "width", "height", all required.
class TSymbol : public TNamedObject, public virtual ISymbol, public virtual IPersistObject {
 public:
  int32_t GetScanCode() override { return ScanCode; }
  void SetScanCode(int32_t value) override { ScanCode = value; }
  TRect GetRect() override { return Rect; }
  void SetRect(const TRect& value) override { Rect = value; }
  int32_t GetWidth() override { return Rect.Right - Rect.Left; }
  int32_t GetHeight() override { return Rect.Bottom - Rect.Top; }

  // Raises EConvertError when an attribute is missing or not a decimal integer.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return "symbol"; }
  bool GetPersistent() const override { return false; }

  int32_t ScanCode = 0;
  TRect Rect;
};

class ISymbolCollection : public virtual ITypedCollection<ISymbol> {
 public:
  // By name (the decimal code as written) or by position; null when absent.
  virtual Ref<ISymbol> FindSymbol(const Variant& key) const = 0;
  // Under the symbol's name; false, storing nothing, for a name already present.
  virtual bool AddSymbol(const Ref<ISymbol>& symbol) = 0;
};

class TSymbolCollection : public TKeyedCollection<ISymbol>, public virtual ISymbolCollection {
 public:
  Ref<ISymbol> FindSymbol(const Variant& key) const override { return FindItem(key); }
  bool AddSymbol(const Ref<ISymbol>& symbol) override { return AddItem(symbol); }
  bool AddItem(const Ref<ISymbol>& symbol);
  void Delete(const Variant& key) override;
  void Clear() override;
  // Grows with every add, delete and clear, so a glyph replaced under the same code (the count
  // unchanged) is still seen by lookups kept aside.
  uint64_t GetChanges() const { return Changes; }

 private:
  uint64_t Changes = 0;
};

// A glyph and the picture it is cut from; both null when no font has the character.
struct TGlyph {
  Ref<ISymbol> Symbol;
  Ref<ISurface> Surface;
};

class IFontResource : public virtual IImageResource {
 public:
  // The glyph of the first character of ch (a UTF-16 code unit); null for an empty text or a
  // character the font lacks.
  virtual Ref<ISymbol> GetSymbol(const std::u16string& ch) = 0;
  // The same glyph with the surface that holds it (null when the picture failed to decode).
  virtual TGlyph GetGlyph(const std::u16string& ch) = 0;
};

// An image resource with a glyph table (element "symbols", only the first counts). The table
// survives Detach and a failed decode.
class TFontResource : public TImageResource, public virtual IFontResource {
 public:
  TFontResource();

  Ref<ISymbol> GetSymbol(const std::u16string& ch) override;
  TGlyph GetGlyph(const std::u16string& ch) override;

  // The image keys, then the glyph table; a glyph with a missing or bad attribute, or a repeated
  // "scancode", is dropped.
  void LoadFromStorage(IHierStorage* storage) override;
  std::string GetTagName() const override;

  Ref<TSymbolCollection> Symbols;

 private:
  // Glyphs already looked up by code unit, null for those the table lacks; dropped whenever the
  // table changes. Text is drawn glyph by glyph every frame, and the table's own lookup goes
  // through the glyph's name.
  std::unordered_map<char16_t, Ref<ISymbol>> Found;
  uint64_t FoundAtChange = 0;
};
VC_TYPE_NAME(TFontResource, "FontResource");

// Fonts named in "fonts" (comma-separated, in search order), found among the resources declared
// before it when attached.
class TFontSubstituteResource : public TResource, public virtual IFontResource {
 public:
  // Those of the font that answered the last GetSymbol; 0, 0 and null before any.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  Ref<ISurface> GetSurface() override;
  // The first font's glyph that has it; CurrentFont is left on that font (or on the last font
  // tried when none has it).
  Ref<ISymbol> GetSymbol(const std::u16string& ch) override;
  TGlyph GetGlyph(const std::u16string& ch) override;

  void Attach(IResourceOwner* owner) override;
  void Detach() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override;

  std::string FontNames;
  TInterfaceCollection<IFontResource> Fonts;
  Ref<IFontResource> CurrentFont;
};
VC_TYPE_NAME(TFontSubstituteResource, "FontSubstituteResource");

}  // namespace vc
