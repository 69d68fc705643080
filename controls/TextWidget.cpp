/*
 * Lays out and draws a text widget's characters with a bitmap font. Layout turns each character
 * into a 1-based symbol entry, visible only when the font has a glyph for it. It then places the
 * entries on one line, optionally ending in three dots, or breaks them into lines at carriage
 * returns and spaces; both paths hide what does not fit and apply vertical alignment. Every
 * property setter, SetParent, Prepare and LoadFromStorage lays out again. When no font is found
 * the old layout stays and is redone at the next Draw or position query.
 */
#include "controls/TextWidget.h"

#include <algorithm>
#include <exception>

#include "engine/MultiLanguages.h"
#include "foundation/Utf8.h"

namespace vc {

namespace {

// In multi-line layout a carriage return ends a line, and a space is where an overlong line may
// break.
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kSpace = 32;
constexpr char16_t kDot = u'.';
constexpr int kEllipsisDots = 3;

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

}  // namespace

void TTextWidget::Initialize() {
  TImageWidget::Initialize();
  SetTypeName(ClassTypeName<TTextWidget>());
  Symbols.clear();
}

const TPropertyTable& TTextWidget::ClassProperties() {
  using W = TTextWidget;
  // Each text property lays the text out again.
  static const TPropertyTable table(
      TImageWidget::ClassProperties(),
      {
          TProperty<W>{"text", [](W& w) { return Variant(w.Text); },
                       [](W& w, const Variant& v) {
                         w.Text = v.AsWideString();
                         w.Layout();
                       }},
          {"text_utf8", [](W& w) { return Variant(Utf8EncodeStr(w.Text)); },
           [](W& w, const Variant& v) {
             w.Text = Utf8DecodeStr(v.AsString());
             w.Layout();
           }},
          {"multiline", [](W& w) { return Variant(w.MultiLine); },
           [](W& w, const Variant& v) {
             w.MultiLine = v.AsBool();
             w.Layout();
           }},
          {"usefixedwidth", [](W& w) { return Variant(w.UseFixedWidth); },
           [](W& w, const Variant& v) {
             w.UseFixedWidth = v.AsBool();
             w.Layout();
           }},
          {"fixedwidth", [](W& w) { return Variant(int(w.FixedWidth)); },
           [](W& w, const Variant& v) {
             w.FixedWidth = v.AsInt();
             w.Layout();
           }},
          {"textalign", [](W& w) { return Variant(w.TextAlign); },
           [](W& w, const Variant& v) {
             w.TextAlign = v.AsString();
             w.Layout();
           }},
          {"textvertalign", [](W& w) { return Variant(w.TextVertAlign); },
           [](W& w, const Variant& v) {
             w.TextVertAlign = v.AsString();
             w.Layout();
           }},
          {"ellipsis", [](W& w) { return Variant(w.Ellipsis); },
           [](W& w, const Variant& v) {
             w.Ellipsis = v.AsBool();
             w.Layout();
           }},
      });
  return table;
}

void TTextWidget::SetParent(IWidgetOwner* owner) {
  TImageWidget::SetParent(owner);
  Layout();
}

void TTextWidget::Prepare() {
  Layout();
  TImageWidget::Prepare();
}

Ref<IFontResource> TTextWidget::FindFont() {
  return QueryInterface<IFontResource>(FindResource());
}

int64_t TTextWidget::Advance(const TPlaced& glyph) const {
  return UseFixedWidth ? FixedWidth : glyph.Width;
}

int64_t TTextWidget::HorizontalStart(int64_t lineWidth) {
  if (TextAlign == "right") return GetWidth() - lineWidth;
  // Uses integer halving; a line wider than the widget starts at a negative offset. For example,
  // width 100 and a line of 60 give 20 when centred and 40 when right-aligned; any other value
  // counts as left.
  if (TextAlign == "center") return (GetWidth() - lineWidth) / 2;
  return 0;
}

void TTextWidget::PlaceLine(const std::vector<TPlaced>& glyphs, int first, int last, int64_t h,
                            int64_t top) {
  for (int i = first; i <= last; ++i) {
    TSymbolInfo& info = Symbols[i];
    // Invisible entries keep their rect and take no room on the line.
    if (!info.Visible) continue;
    const TPlaced& g = glyphs[i];
    // A glyph is centred in its fixed cell: a cell of 20 and a glyph of 12 give inset 4 and rect
    // 4..16, then the pen moves 20.
    const int64_t inset = UseFixedWidth ? (int64_t{FixedWidth} - g.Width) / 2 : 0;
    info.Rect = TRect{ClampToInt32(h + inset), ClampToInt32(top), ClampToInt32(h + inset + g.Width),
                      ClampToInt32(top + g.Height)};
    h += Advance(g);
  }
}

void TTextWidget::LayoutOneLine(const std::vector<TPlaced>& glyphs, const TPlaced& dot) {
  const int64_t width = GetWidth();
  const int64_t height = GetHeight();
  const int count = static_cast<int>(glyphs.size());
  int64_t whole = 0;
  for (int i = 0; i < count; ++i)
    if (Symbols[i].Visible) whole += Advance(glyphs[i]);
  // A cut text keeps room for its dots; the font must have a dot to draw them.
  const int64_t dotAdvance = Advance(dot);
  // Cutting needs a dot glyph of nonzero width. Without ellipsis an overlong line is still
  // truncated, just without dots.
  const bool cut = Ellipsis && whole > width && dot.Width > 0;
  const int64_t room = cut ? width - kEllipsisDots * dotAdvance : width;
  int64_t x = 0;
  int64_t tallest = 0;
  bool full = false;
  for (int i = 0; i < count; ++i) {
    TSymbolInfo& info = Symbols[i];
    // Once a character does not fit, every later one is hidden too, even a narrower one, so only a
    // prefix shows.
    if (full) {
      info.Visible = false;
      continue;
    }
    if (!info.Visible) continue;
    const int64_t advance = Advance(glyphs[i]);
    if (x + advance > room) {
      info.Visible = false;
      full = true;
      continue;
    }
    tallest = std::max<int64_t>(tallest, glyphs[i].Height);
    x += advance;
  }
  // Counts the dots that fit after the kept text, at most three, and fewer only when the widget is
  // narrower than three dots. For example, width 100, fifteen glyphs of 10 and a dot of 5: room 85
  // keeps 8 glyphs, so x is 80, and (100 - 80) / 5 = 4 gives 3 dots at 80, 85 and 90.
  const int64_t dots = cut ? std::min<int64_t>(kEllipsisDots, std::max<int64_t>(width - x, 0) /
                                                                  std::max<int64_t>(dotAdvance, 1))
                           : 0;
  if (dots > 0) tallest = std::max<int64_t>(tallest, dot.Height);
  int64_t v = 0;
  if (TextVertAlign == "middle") v = (height - tallest) / 2;
  if (TextVertAlign == "bottom") v = height - tallest;
  // Alignment treats the kept text plus its dots as one line width.
  int64_t h = HorizontalStart(x + dots * dotAdvance);
  PlaceLine(glyphs, 0, count - 1, h, v);
  h += x;
  const int64_t inset = UseFixedWidth ? (int64_t{FixedWidth} - dot.Width) / 2 : 0;
  for (int64_t i = 0; i < dots; ++i, h += dotAdvance)
    EllipsisDots.push_back(TRect{ClampToInt32(h + inset), ClampToInt32(v),
                                 ClampToInt32(h + inset + dot.Width),
                                 ClampToInt32(v + dot.Height)});
}

void TTextWidget::LayoutLines(const std::vector<TPlaced>& glyphs) {
  const int64_t width = GetWidth();
  const int64_t height = GetHeight();
  const int count = static_cast<int>(glyphs.size());
  int64_t textHeight = 0;
  for (int i = 0; i < count; ++i)
    if (Symbols[i].Visible) textHeight = std::max<int64_t>(textHeight, glyphs[i].Height);
  // A textlineheight of 0 spaces the lines by the tallest visible glyph.
  const int64_t lineHeight = TextLineHeight != 0 ? TextLineHeight : textHeight;
  int start = 0;
  int64_t y = 0;
  int64_t lines = 0;
  while (start < count) {
    int64_t x = 0;
    int lastSpace = -1;
    int end = -1;
    // Scans until a carriage return or the first visible glyph that overflows; the character that
    // stopped the scan is included in x.
    for (int i = start; i < count && end < 0; ++i) {
      const char16_t c = Symbols[i].Character.empty() ? 0 : Symbols[i].Character[0];
      if (c == kCarriageReturn) end = i;
      if (c == kSpace) lastSpace = i;
      if (Symbols[i].Visible) {
        x += Advance(glyphs[i]);
        if (x > width) end = i;
      }
    }
    if (end < 0) end = count - 1;
    if (x > width) {
      if (lastSpace < 0) {
        // No space to break at: the word is cut, keeping at least one glyph on the line.
        while (end > start && x > width) {
          if (Symbols[end].Visible) x -= Advance(glyphs[end]);
          --end;
        }
      } else {
        // Breaks at the last space before the overflow: the advances from the overflow back to the
        // space are taken off, and the space itself is hidden and ends this line. For example,
        // width 50, every glyph 10 wide including the space, and "abc defgh": e overflows at 60,
        // taking off e, d and the space leaves 30, and the next line starts at d.
        for (int i = end; i >= lastSpace; --i)
          if (Symbols[i].Visible) x -= Advance(glyphs[i]);
        Symbols[lastSpace].Visible = false;
        end = lastSpace;
      }
    }
    // Lines are top-aligned at y here; vertical alignment is applied to the whole block
    // afterwards.
    PlaceLine(glyphs, start, end, HorizontalStart(x), y);
    const bool finished = end == count - 1;
    start = end + 1;
    y += lineHeight;
    ++lines;
    // The check runs after placing, so a line whose top is within the height is kept: height 40
    // and line height 16 place lines at 0, 16 and 32, then hide the rest.
    if (y > height) {
      for (int i = start; i < count; ++i) Symbols[i].Visible = false;
      break;
    }
    if (finished) break;
  }
  int64_t v = 0;
  // Every line but the last counts a full line height; the last counts only the tallest glyph.
  const int64_t block = textHeight + lineHeight * (lines - 1);
  if (TextVertAlign == "middle") v = (height - block) / 2;
  if (TextVertAlign == "bottom") v = height - block;
  if (v == 0) return;
  for (TSymbolInfo& info : Symbols) {
    if (!info.Visible) continue;
    info.Rect.Top = ClampToInt32(info.Rect.Top + v);
    info.Rect.Bottom = ClampToInt32(info.Rect.Bottom + v);
  }
}

void TTextWidget::Layout() {
  Ref<IFontResource> font = FindFont();
  // Without a font the previous symbols stay, and the pending flag makes the next Draw or
  // GetSymbolPosition lay out again.
  LayoutPending = !font;
  if (!font) return;
  Symbols.clear();
  EllipsisDots.clear();
  std::vector<TPlaced> glyphs;
  Symbols.reserve(Text.size());
  glyphs.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    TSymbolInfo info;
    // There is one entry per 16-bit unit, so a character outside the basic plane becomes two
    // entries.
    info.Character = std::u16string(1, Text[i]);
    info.Index = static_cast<int32_t>(i + 1);
    TPlaced placed;
    if (Ref<ISymbol> symbol = font->GetSymbol(info.Character)) {
      placed = TPlaced{symbol->GetWidth(), symbol->GetHeight()};
      info.Visible = true;
      info.Rect = TRect{0, 0, placed.Width, placed.Height};
    }
    Symbols.push_back(std::move(info));
    glyphs.push_back(placed);
  }
  if (MultiLine) {
    LayoutLines(glyphs);
  } else {
    TPlaced dot;
    // The dot is looked up only with ellipsis on; a missing or zero-width dot turns cutting off.
    if (Ref<ISymbol> symbol = Ellipsis ? font->GetSymbol(std::u16string(1, kDot)) : nullptr)
      dot = TPlaced{symbol->GetWidth(), symbol->GetHeight()};
    LayoutOneLine(glyphs, dot);
  }
}

void TTextWidget::LayoutIfPending() {
  if (LayoutPending) Layout();
}

void TTextWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  if (!surface) return;
  Ref<IFontResource> font = FindFont();
  if (!font) return;
  // A window laid out before its fonts finished loading shows its texts once they are there.
  LayoutIfPending();
  auto drawGlyph = [&](const std::u16string& character, const TRect& at) {
    // Each glyph comes with the picture of the font that has it (substitutes chain fonts).
    const TGlyph glyph = font->GetGlyph(character);
    // A character whose glyph or picture cannot be found is skipped.
    if (!glyph.Symbol || !glyph.Surface) return;
    const TRect source = glyph.Symbol->GetRect();
    const TRect dest{ClampToInt32(int64_t{x} + at.Left), ClampToInt32(int64_t{y} + at.Top),
                     ClampToInt32(int64_t{x} + at.Right), ClampToInt32(int64_t{y} + at.Bottom)};
    // Only the copy and fill-colour draw modes paint glyphs; any other mode draws nothing.
    if (GetDrawMode() == dm_CopyRect)
      surface->Draw(glyph.Surface.get(), source, dest, GetTransparentLevel());
    else if (GetDrawMode() == dm_FillColor)
      surface->FillColor(RGBQuadFromARGB(GetFillColor()), glyph.Surface.get(), source, dest,
                         GetTransparentLevel());
  };
  for (const TSymbolInfo& info : Symbols)
    if (info.Visible) drawGlyph(info.Character, info.Rect);
  // The ellipsis dots are drawn after the characters, with the same mode and level.
  for (const TRect& at : EllipsisDots) drawGlyph(std::u16string(1, kDot), at);
}

int32_t TTextWidget::GetTextWidth(const std::u16string& text) {
  Ref<IFontResource> font = FindFont();
  if (!font) return 0;
  int64_t width = 0;
  // The width is measured from the font alone, independent of the layout, alignment or widget
  // width.
  for (char16_t c : text) {
    if (Ref<ISymbol> symbol = font->GetSymbol(std::u16string(1, c)))
      width += UseFixedWidth ? FixedWidth : symbol->GetWidth();
  }
  return ClampToInt32(width);
}

int32_t TTextWidget::GetTextHeight(const std::u16string& text) {
  Ref<IFontResource> font = FindFont();
  if (!font) return 0;
  int32_t height = 0;
  for (char16_t c : text) {
    if (Ref<ISymbol> symbol = font->GetSymbol(std::u16string(1, c)))
      height = std::max(height, symbol->GetHeight());
  }
  return height;
}

bool TTextWidget::GetSymbolPosition(int32_t index, TRect& rect) {
  LayoutIfPending();
  // The index is 1-based, matching TSymbolInfo::Index, and the comparison is done in 64 bits.
  if (index < 1 || index > static_cast<int64_t>(Symbols.size())) return false;
  const TSymbolInfo& info = Symbols[index - 1];
  if (!info.Visible) return false;
  // The widget's global position is rounded half up and added to the widget-relative rect.
  const int64_t left = RoundHalfUp(GetGlobalLeft());
  const int64_t top = RoundHalfUp(GetGlobalTop());
  rect = TRect{ClampToInt32(left + info.Rect.Left), ClampToInt32(top + info.Rect.Top),
               ClampToInt32(left + info.Rect.Right), ClampToInt32(top + info.Rect.Bottom)};
  return true;
}

void TTextWidget::LoadFromStorage(IHierStorage* storage) {
  TImageWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {
      {"text", {}},       {"textlineheight", {}}, {"usefixedwidth", {}},    {"multiline", {}},
      {"fixedwidth", {}}, {"textalign", "left"},  {"textvertalign", "top"}, {"ellipsis", {}}};
  const TAttrValues values(storage, kReads);
  // The stored text goes through translation before UTF-8 decoding, so saving writes back the
  // translated text.
  Text = Utf8DecodeStr(TranslateString(values.Text(0)));
  TextLineHeight = values.Int(1, 0);
  UseFixedWidth = values.Yes(2);
  MultiLine = values.Yes(3);
  // A text that holds no number turns the fixed width off.
  if (!TryParseInt32(values.View(4), FixedWidth, TNumberSyntax::nsLenient,
                     TIntegerBase::ibDecimalOrHex)) {
    FixedWidth = 0;
    // This overrides a usefixedwidth of yes read just above.
    UseFixedWidth = false;
  }
  TextAlign = values.View(5);
  TextVertAlign = values.View(6);
  Ellipsis = values.Yes(7);
  // Layout runs once every attribute is set; without a font yet it is left pending.
  Layout();
}

void TTextWidget::SaveToStorage(IHierStorage* storage) {
  TImageWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("text", Variant(Utf8EncodeStr(Text)));
  storage->WriteValue("textlineheight", Variant(std::to_string(TextLineHeight)));
  storage->WriteValue("usefixedwidth", Variant(YesNo(UseFixedWidth)));
  storage->WriteValue("multiline", Variant(YesNo(MultiLine)));
  storage->WriteValue("fixedwidth", Variant(std::to_string(FixedWidth)));
  storage->WriteValue("textalign", Variant(TextAlign));
  storage->WriteValue("textvertalign", Variant(TextVertAlign));
  // Ellipsis is written only when on, while the other flags are always written as yes or no.
  if (Ellipsis) storage->WriteValue("ellipsis", Variant("yes"));
}

}  // namespace vc
