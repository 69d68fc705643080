// "rotate_widget": a decorator that draws its child turned about a point of the child's picture,
// the angle running down by 360 degrees every rotationtime ms while "rotate" is set.
#pragma once

#include <cstdint>

#include "foundation/GeneralClasses.h"
#include "widgets/WidgetContainers.h"

namespace vc {

class TRotateWidget : public TBehaviourWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  // Makes the turned picture's surface, of the child's size.
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  // The turned picture at (x, y), whole; the widget's own level is not applied.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  // Text of "startangle" that is no number keeps 0; the angle starts there.
  void LoadFromStorage(IHierStorage* storage) override;

  int32_t CenterX = 0, CenterY = 0;
  double Angle = 0.0;
  double StartAngle = 0.0;
  int32_t RotationTime = 1000;  // 0 does not turn
  bool Smooth = false;
  bool Rotate = false;
  // The turned picture, and the child's picture it is turned from; both kept between frames.
  Ref<ISurface> Surface;
  Ref<ISurface> ChildPicture;

 private:
  // Turning reads the turned picture's own pixels where the child's picture has no neighbour, so
  // a frame turns once: drawn again with nothing changed, the widget shows what it showed.
  Ref<ISurface> ChildScratch;
  struct TTurn {
    std::uint64_t From = 0, Into = 0;  // content stamps of the child's picture and the result
    double Angle = 0.0;
    int32_t CenterX = 0, CenterY = 0;
    bool Smooth = false;
    friend bool operator==(const TTurn&, const TTurn&) = default;
  } LastTurn;
};
VC_TYPE_NAME(TRotateWidget, "rotate_widget");

}  // namespace vc
