// Widgets that paint: a filled rectangle and a software surface shown as a copy or as a mask.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GeneralClasses.h"
#include "widgets/WidgetClasses.h"

namespace vc {

// Fills its rectangle with a colour ("rect_widget").
class TRectWidget : public TSingleWidget {
 public:
  void Initialize() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  // The colour from "color"; it is not written back.
  void LoadFromStorage(IHierStorage* storage) override;
  void SetColor(TRGBQuad color) { Color = color; }

 private:
  TRGBQuad Color;
};
VC_TYPE_NAME(TRectWidget, "rect_widget");

enum TDrawMode : uint8_t { dm_CopyRect = 0, dm_FillColor = 1 };

// Shows a surface set through the property "surface" ("surface_widget").
class TSurfaceWidget : public TVisualWidget {
 public:
  void Initialize() override;
  void ReleaseLinks() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

 private:
  Ref<ISurface> Surface;
  uint8_t DrawMode = dm_CopyRect;  // another value draws nothing
  TRGBQuad FillColor;
};
VC_TYPE_NAME(TSurfaceWidget, "surface_widget");

}  // namespace vc
