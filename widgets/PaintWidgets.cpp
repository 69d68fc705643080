/*
 * Two painting widgets. TRectWidget fills exactly its own loaded width and height with Color at
 * the widget's transparency. TSurfaceWidget takes its size from the surface set through the
 * "surface" property, and by DrawMode either copies that surface or fills FillColor through it.
 */
#include "widgets/PaintWidgets.h"

#include <exception>

namespace vc {

void TRectWidget::Initialize() {
  TSingleWidget::Initialize();
  SetTypeName(ClassTypeName<TRectWidget>());
}

void TRectWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  if (!surface) return;
  // An unmasked fill includes its right and bottom edges: the last pixel inside is one less,
  // so the rectangle covers exactly width x height pixels and an empty one nothing.
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  // Width 3 at x 5 gives Left 5 and Right 7; a width or height of 0 or less returns here instead.
  if (width <= 0 || height <= 0) return;
  const TRect r{x, y, x + width - 1, y + height - 1};
  surface->FillColor(Color, nullptr, r, r, GetTransparentLevel());
}

void TRectWidget::LoadFromStorage(IHierStorage* storage) {
  TSingleWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {{"color", {}}};
  const TAttrValues values(storage, kReads);
  // The colour text goes through StrToColorDef with 0 as its default argument.
  StrToColorDef(Color, values.Text(0), 0);
}

void TSurfaceWidget::Initialize() {
  TVisualWidget::Initialize();
  SetTypeName(ClassTypeName<TSurfaceWidget>());
}

void TSurfaceWidget::ReleaseLinks() {
  // With the surface reference dropped, GetWidth and GetHeight answer 0 after the release.
  Surface = nullptr;
  TVisualWidget::ReleaseLinks();
}

int32_t TSurfaceWidget::GetWidth() {
  return Surface ? Surface->GetWidth() : 0;
}

int32_t TSurfaceWidget::GetHeight() {
  return Surface ? Surface->GetHeight() : 0;
}

void TSurfaceWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!target || !Surface) return;
  const int32_t w = Surface->GetWidth();
  const int32_t h = Surface->GetHeight();
  // Source and destination have the same size, so the surface lands unscaled with its top-left
  // corner at (x, y).
  const TRect source{0, 0, w, h};
  const TRect dest{x, y, x + w, y + h};
  if (DrawMode == dm_CopyRect)
    target->Draw(Surface.get(), source, dest, GetTransparentLevel());
  else if (DrawMode == dm_FillColor)
    target->FillColor(FillColor, Surface.get(), source, dest, GetTransparentLevel());
}

const TPropertyTable& TSurfaceWidget::ClassProperties() {
  using W = TSurfaceWidget;
  static const TPropertyTable table(
      TVisualWidget::ClassProperties(),
      {
          TProperty<W>{"surface", [](W& w) { return Variant(Ref<IUnknown>(w.Surface)); },
                       [](W& w, const Variant& v) {
                         // A variant that is not an interface clears the surface, and so does an
                         // interface that QueryInterface cannot turn into ISurface.
                         w.Surface = v.VarType() == varUnknown
                                         ? QueryInterface<ISurface>(v.AsInterface())
                                         : nullptr;
                       }},
          {"fillcolor", [](W& w) { return Variant(unsigned(ARGBFromRGBQuad(w.FillColor))); },
           [](W& w, const Variant& v) { StrToColorDef(w.FillColor, v.AsString(), 0); }},
          {"drawmode", [](W& w) { return Variant(int(w.DrawMode)); },
           [](W& w, const Variant& v) { w.DrawMode = static_cast<uint8_t>(v.AsInt()); }},
      });
  return table;
}

void TSurfaceWidget::LoadFromStorage(IHierStorage* storage) {
  TVisualWidget::LoadFromStorage(storage);
  if (!storage) return;
  // Only the exact text "fillcolor" picks fill mode; absent or any other text gives copy mode,
  // matching the two words SaveToStorage writes.
  DrawMode = ReadText(storage, "drawmode", "copyrect") == "fillcolor" ? dm_FillColor : dm_CopyRect;
  StrToColorDef(FillColor, ReadText(storage, "fillcolor"), 0);
}

void TSurfaceWidget::SaveToStorage(IHierStorage* storage) {
  TVisualWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("drawmode", Variant(DrawMode == dm_FillColor ? "fillcolor" : "copyrect"));
  // The colour is written as its ARGB number, the same value the "fillcolor" property reports.
  storage->WriteValue("fillcolor", Variant(std::to_string(ARGBFromRGBQuad(FillColor))));
}

}  // namespace vc
