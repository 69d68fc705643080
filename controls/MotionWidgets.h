// Widgets that move over time: a decorator that moves its child along expression functions,
// and surface widgets that fly from a start point to an end point, straight or along an arc,
// fading between two transparency levels. The turning decorator is in RotateWidget.h.
//
// Non-finite function values are ignored (the coordinate stays). A flight without a positive
// time to live goes to its end point and dies at once.
#pragma once

#include <cstdint>
#include <string>

#include "controls/ParamFunctions.h"
#include "foundation/GeneralClasses.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetContainers.h"

namespace vc {

// The generator of the engine the owner reaches; null without either.
TRandomGenerator* OwnerRandom(IWidgetOwner* owner);

// Draws the widget into `surface` as RenderToSurface would (its bounds' size, an alpha channel,
// cleared first), reusing the surface when there is one; makes it through the engine otherwise.
// False when there is no surface to draw into.
bool RenderWidgetInto(IWidget* widget, Ref<ISurface>& surface, IEngine* engine);
// As RenderWidgetInto, drawn into `scratch`; `kept` takes the new picture only when it differs,
// so that a picture redrawn the same keeps its surface and content stamp. False as
// RenderWidgetInto.
bool RenderWidgetKeepingSame(IWidget* widget, Ref<ISurface>& kept, Ref<ISurface>& scratch,
                             IEngine* engine);
// `surface` (made through the engine when null) with an alpha channel at that size; cleared
// when asked, and always when the size changes.
bool PrepareSurface(Ref<ISurface>& surface, IEngine* engine, int32_t width, int32_t height,
                    bool clear);

// "move_func_widget": the functions "x" and "y" give its position and "dead" (when 0) ends it;
// they see the variables "x", "y" (the position before the step), "delta" and "time" (ms).
class TMoveFuncWidget : public TBehaviourWidget {
 public:
  void Initialize() override;
  void Update(int32_t dt) override;
  // The decorator's keys and the child "functions".
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  Ref<TFunctionCollection> Functions;
  Ref<TParamCollection> Params;
};
VC_TYPE_NAME(TMoveFuncWidget, "move_func_widget");

// "move_widget": a straight flight over its time to live.
class TMoveWidget : public TSurfaceWidget {
 public:
  void Initialize() override;
  // Takes the start level.
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  // Places the widget at the start point.
  void LoadFromStorage(IHierStorage* storage) override;

  // Sets left and top for the current time; subclasses replace the path.
  virtual void UpdatePosition();

  uint8_t StartLevel = 0, EndLevel = 0;
  int32_t StartPosX = 0, StartPosY = 0, EndPosX = 0, EndPosY = 0;

 protected:
  // The time along the path and the path's length in ms: both 1 (the end) without a positive
  // time to live.
  int64_t PathTime() const;
  int64_t PathSpan() const;
};
VC_TYPE_NAME(TMoveWidget, "move_widget");

// "circular_motion_widget": along the arc about the centre at the start point's radius, from the
// start point's angle to the end point's, across the angle pi the shorter way.
class TCircularMotionWidget : public TMoveWidget {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void UpdatePosition() override;

  int32_t CenterX = 0, CenterY = 0;
};
VC_TYPE_NAME(TCircularMotionWidget, "circular_motion_widget");

}  // namespace vc
