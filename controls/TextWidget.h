// The text widget: a 16-bit text drawn with a bitmap font inside the widget's size, on one line
// or several, aligned left, right or centred and top, middle or bottom, optionally with a fixed
// advance per character. The layout (one placed glyph per character) is kept until something
// changes; others read a character's place through ITextWidget and measure texts with its font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/ResourceWidgets.h"
#include "engine/EngineFonts.h"
#include "foundation/GeneralClasses.h"

namespace vc {

class ITextWidget : public virtual IWidget {
 public:
  // Sum of the advances of the characters the font has; 0 without a font.
  virtual int32_t GetTextWidth(const std::u16string& text) = 0;
  // The tallest glyph among the characters the font has; 0 when none.
  virtual int32_t GetTextHeight(const std::u16string& text) = 0;
  // The laid-out rectangle of the character at the 1-based index, in screen coordinates; false,
  // leaving rect alone, outside the text or for a character not shown.
  virtual bool GetSymbolPosition(int32_t index, TRect& rect) = 0;
};

// One character of the text as laid out; the rectangle is relative to the widget.
struct TSymbolInfo {
  std::u16string Character;
  int32_t Index = 0;
  TRect Rect;
  bool Visible = false;
};

// "text_widget": resourcename names the font; drawmode, fillcolor and the transparency apply
// to every glyph. With "ellipsis" a one-line text too wide for the widget ends in "..." after
// the characters that fit with it, so that a cut name reads as cut.
class TTextWidget : public TImageWidget, public virtual ITextWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void Prepare() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  // "text" is translated from the current language when loaded.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  int32_t GetTextWidth(const std::u16string& text) override;
  int32_t GetTextHeight(const std::u16string& text) override;
  bool GetSymbolPosition(int32_t index, TRect& rect) override;

  // The font through the parent's engine; null without one or for a resource of another kind.
  Ref<IFontResource> FindFont();
  // Builds the glyph list again; without a font the previous layout stays.
  void Layout();

  // The laid-out characters, one for each character of the text.
  const std::vector<TSymbolInfo>& GetSymbols() const { return Symbols; }
  // The places of the dots that end a cut text, relative to the widget; empty when not cut.
  const std::vector<TRect>& GetEllipsis() const { return EllipsisDots; }

 private:
  std::u16string Text;
  int32_t FixedWidth = 0;
  bool UseFixedWidth = false;
  std::string TextAlign = "left";
  bool MultiLine = false;
  int32_t TextLineHeight = 0;
  std::string TextVertAlign = "top";
  bool Ellipsis = false;
  std::vector<TSymbolInfo> Symbols;
  std::vector<TRect> EllipsisDots;
  // A layout asked for while the font was not loaded yet: done when the font is first found.
  bool LayoutPending = false;
  void LayoutIfPending();

  struct TPlaced {
    int32_t Width = 0, Height = 0;
  };
  int64_t Advance(const TPlaced& glyph) const;
  int64_t HorizontalStart(int64_t lineWidth);
  // Places the visible glyphs first..last on a line starting at h with the given top.
  void PlaceLine(const std::vector<TPlaced>& glyphs, int first, int last, int64_t h, int64_t top);
  void LayoutOneLine(const std::vector<TPlaced>& glyphs, const TPlaced& dot);
  void LayoutLines(const std::vector<TPlaced>& glyphs);
};
VC_TYPE_NAME(TTextWidget, "text_widget");

}  // namespace vc
