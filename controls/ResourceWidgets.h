// Widgets that draw an engine resource named by "resourcename": a rectangle of an image, frames
// of an animation sheet, and an image whose transparency swells and fades. The text widget of
// the same family is in TextWidget.h.
//
// A missing resource, or one of another kind, draws nothing; zero durations or a zero frame
// width never divide: such a widget shows no frames.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "controls/Timeline.h"
#include "engine/ImageDecoders.h"
#include "foundation/GeneralClasses.h"
#include "widgets/PaintWidgets.h"
#include "widgets/WidgetClasses.h"

namespace vc {

class TResourceWidget : public TSingleWidget {
 public:
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  // The engine's resource of that name through the parent; null without either.
  Ref<IResource> FindResource();

  const std::string& GetResourceName() const { return ResourceName; }
  void SetResourceName(std::string name) { ResourceName = std::move(name); }

 private:
  std::string ResourceName;
};

// "image_widget": copies copyrect of the image, or fills the image's shape with one colour. With
// "fit" the whole image is drawn instead, shrunk or grown to the widget's size with its sides kept
// in proportion and centred: for pictures made at another size than their place on screen.
class TImageWidget : public TResourceWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  Ref<IImageResource> FindImage();

  // The part of the image drawn: the loaded rectangle, or an animation's last frame.
  TRect GetCopyRect() const { return CopyRect; }
  uint32_t GetFillColor() const { return FillColor; }
  uint8_t GetDrawMode() const { return DrawMode; }
  bool GetFit() const { return Fit; }

 protected:
  void SetCopyRect(const TRect& rect) { CopyRect = rect; }
  // The image's rectangle `source` at (x, y) in the widget's size and draw mode.
  void DrawImage(ISurface* surface, int32_t x, int32_t y, const TRect& source);

 private:
  TRect CopyRect;
  uint32_t FillColor = 0;  // $AARRGGBB
  uint8_t DrawMode = dm_CopyRect;
  bool Fit = false;
  // The image as last fitted, and the picture and content stamp it was made from: a picture is
  // shrunk once, not every frame, and again when it changes in place.
  Ref<ISurface> Fitted;
  Ref<ISurface> FittedFrom;
  uint64_t FittedStamp = 0;
  void DrawFitted(ISurface* surface, int32_t x, int32_t y, const Ref<ISurface>& picture);
};
VC_TYPE_NAME(TImageWidget, "image_widget");

// "animation_widget": framescount frames of width x height, left to right along rows of
// resourcewidth pixels from the origin, one pass per animationtime ms.
class TAnimationWidget : public TImageWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  // Starts running once attached.
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  const TTimeline& GetTimeline() const { return Timeline; }

 private:
  int32_t FramesCount = 0;
  int32_t OriginX = 0, OriginY = 0;
  int32_t ResourceHeight = 0;
  int32_t ResourceWidth = 0;
  int32_t AnimationTime = 0;
  // Start delay, passes, cycle delay; its clock is StateTime, the time spent in its state.
  TTimeline Timeline;
  int32_t StateTime = 0;
  int32_t CurrentFrame = 0;
};
VC_TYPE_NAME(TAnimationWidget, "animation_widget");

// "blink_widget": the image with its transparency running from the start level to the peak in
// firstperiod ms and on to the end level in secondperiod ms; its clock is the widget's time.
class TBlinkWidget : public TImageWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  const TTimeline& GetTimeline() const { return Timeline; }

 private:
  int32_t FirstPeriod = 0;
  int32_t SecondPeriod = 0;
  uint8_t StartLevel = 0, PeakLevel = 0, EndLevel = 0;
  // Start delay, passes, cycle delay; its clock is the widget's current time.
  TTimeline Timeline;

  // The level at `time` ms into a pass.
  uint8_t LevelAt(int64_t time) const;
};
VC_TYPE_NAME(TBlinkWidget, "blink_widget");

}  // namespace vc
