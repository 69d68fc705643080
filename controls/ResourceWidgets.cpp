#include "controls/ResourceWidgets.h"

#include <algorithm>
#include <exception>

namespace vc {

namespace {

void WriteInt(IHierStorage* storage, const std::string& name, int64_t value) {
  storage->WriteValue(name, Variant(std::to_string(value)));
}

uint8_t LowByte(int32_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TResourceWidget

void TResourceWidget::LoadFromStorage(IHierStorage* storage) {
  TSingleWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {{"resourcename", {}}};
  const TAttrValues values(storage, kReads);
  ResourceName = values.View(0);
}

void TResourceWidget::SaveToStorage(IHierStorage* storage) {
  TSingleWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("resourcename", Variant(ResourceName));
}

Ref<IResource> TResourceWidget::FindResource() {
  IEngine* engine = GetParent() ? GetParent()->GetEngine() : nullptr;
  if (!engine || ResourceName.empty()) return nullptr;
  return engine->GetResource(ResourceName);
}

// ---------------------------------------------------------------------------------------------
// TImageWidget

void TImageWidget::Initialize() {
  TResourceWidget::Initialize();
  SetTypeName("image_widget");
}

Ref<IImageResource> TImageWidget::FindImage() {
  return QueryInterface<IImageResource>(FindResource());
}

const TPropertyTable& TImageWidget::ClassProperties() {
  using W = TImageWidget;
  static const TPropertyTable table(
      TResourceWidget::ClassProperties(),
      {
          TProperty<W>{"fillcolor", [](W& w) { return Variant(unsigned(w.FillColor)); },
                       [](W& w, const Variant& v) {
                         w.FillColor = VarIsNumeric(v)
                                           ? static_cast<uint32_t>(v.AsInt64())
                                           : static_cast<uint32_t>(ParseInt32Def(
                                                 v.AsString(), 0, TNumberSyntax::nsLenient,
                                                 TIntegerBase::ibDecimalOrHex));
                       }},
          {"drawmode", [](W& w) { return Variant(int(w.DrawMode)); },
           [](W& w, const Variant& v) { w.DrawMode = static_cast<uint8_t>(v.AsInt()); }},
          {"resourcename", [](W& w) { return Variant(w.GetResourceName()); },
           [](W& w, const Variant& v) { w.SetResourceName(v.AsString()); }},
          // Setting the size also sizes the copied rectangle.
          {"width", nullptr,
           [](W& w, const Variant& v) {
             w.SetWidth(v.AsInt());
             w.CopyRect.Right = ClampToInt32(int64_t{w.CopyRect.Left} + w.GetWidth());
           }},
          {"height", nullptr,
           [](W& w, const Variant& v) {
             w.SetHeight(v.AsInt());
             w.CopyRect.Bottom = ClampToInt32(int64_t{w.CopyRect.Top} + w.GetHeight());
           }},
      });
  return table;
}

void TImageWidget::DrawImage(ISurface* surface, int32_t x, int32_t y, const TRect& source) {
  if (!surface) return;
  Ref<IImageResource> image = FindImage();
  if (!image) return;
  Ref<ISurface> picture = image->GetSurface();
  if (!picture) return;
  const TRect dest{x, y, ClampToInt32(int64_t{x} + GetWidth()),
                   ClampToInt32(int64_t{y} + GetHeight())};
  if (DrawMode == dm_CopyRect)
    surface->Draw(picture.get(), source, dest, GetTransparentLevel());
  else if (DrawMode == dm_FillColor)
    surface->FillColor(RGBQuadFromARGB(FillColor), picture.get(), source, dest,
                       GetTransparentLevel());
}

void TImageWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  DrawImage(surface, x, y, CopyRect);
}

void TImageWidget::LoadFromStorage(IHierStorage* storage) {
  TResourceWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {
      {"resourceleft", {}}, {"resourcetop", {}}, {"drawmode", {}}, {"fillcolor", {}}};
  const TAttrValues values(storage, kReads);
  // A number that does not read keeps its default; the other keys still load.
  CopyRect.Left = values.Int(0, 0);
  CopyRect.Top = values.Int(1, 0);
  CopyRect.Right = ClampToInt32(int64_t{CopyRect.Left} + GetWidth());
  CopyRect.Bottom = ClampToInt32(int64_t{CopyRect.Top} + GetHeight());
  DrawMode = values.View(2) == "fillcolor" ? dm_FillColor : dm_CopyRect;
  FillColor = static_cast<uint32_t>(values.Int(3, 0));
}

void TImageWidget::SaveToStorage(IHierStorage* storage) {
  TResourceWidget::SaveToStorage(storage);
  if (!storage) return;
  WriteInt(storage, "resourceleft", CopyRect.Left);
  WriteInt(storage, "resourcetop", CopyRect.Top);
  storage->WriteValue("drawmode", Variant(DrawMode == dm_FillColor ? "fillcolor" : "copyrect"));
  WriteInt(storage, "fillcolor", static_cast<int32_t>(FillColor));
}

// ---------------------------------------------------------------------------------------------
// TAnimationWidget

void TAnimationWidget::Initialize() {
  TImageWidget::Initialize();
  SetTypeName("animation_widget");
  Timeline = TTimeline();
  StateTime = 0;
  CurrentFrame = 0;
}

const TPropertyTable& TAnimationWidget::ClassProperties() {
  using W = TAnimationWidget;
  static const TPropertyTable table(
      TImageWidget::ClassProperties(),
      {
          TProperty<W>{"animationtime", [](W& w) { return Variant(int(w.AnimationTime)); }},
          {"framescount", [](W& w) { return Variant(int(w.FramesCount)); }},
          {"currentframe", [](W& w) { return Variant(int(w.CurrentFrame)); },
           [](W& w, const Variant& v) { w.CurrentFrame = v.AsInt(); }},
          {"loop", [](W& w) { return Variant(w.Timeline.Loop); },
           [](W& w, const Variant& v) { w.Timeline.SetLoop(v.AsBool()); }},
          {"stoponfirst", [](W& w) { return Variant(w.Timeline.StopOnFirst); },
           [](W& w, const Variant& v) { w.Timeline.StopOnFirst = v.AsBool(); }},
      });
  return table;
}

void TAnimationWidget::SetParent(IWidgetOwner* owner) {
  TImageWidget::SetParent(owner);
  Timeline.Running = true;
}

void TAnimationWidget::Update(int32_t dt) {
  TImageWidget::Update(dt);
  if (!Timeline.Running) return;
  StateTime = ClampToInt32(int64_t{StateTime} + dt);
  switch (Timeline.Advance(StateTime, AnimationTime)) {
    case ts_Rest:
      CurrentFrame = 0;
      break;
    case ts_Pass:
      // Without a duration there is no frame to compute.
      CurrentFrame =
          AnimationTime > 0 ? ClampToInt32(int64_t{FramesCount} * StateTime / AnimationTime) : 0;
      break;
    case ts_Keep:
      break;
  }
}

void TAnimationWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  if (width <= 0 || AnimationTime <= 0) return;
  const int32_t perRow = ResourceWidth / width;
  if (perRow <= 0) return;
  const int64_t frame = CurrentFrame;
  TRect source;
  source.Left = ClampToInt32(OriginX + (frame % perRow) * width);
  source.Right = ClampToInt32(int64_t{source.Left} + width);
  source.Top = ClampToInt32(OriginY + (frame / perRow) * height);
  source.Bottom = ClampToInt32(int64_t{source.Top} + height);
  SetCopyRect(source);
  DrawImage(surface, x, y, source);
}

void TAnimationWidget::LoadFromStorage(IHierStorage* storage) {
  TImageWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {{"resourceleft", {}},   {"resourcetop", {}},
                                         {"framescount", {}},    {"resourcewidth", {}},
                                         {"resourceheight", {}}, {"animationtime", {}}};
  {
    const TAttrValues values(storage, kReads);
    OriginX = values.Int(0, 0);
    OriginY = values.Int(1, 0);
    FramesCount = values.Int(2, 0);
    ResourceWidth = values.Int(3, 0);
    ResourceHeight = values.Int(4, 0);
    AnimationTime = values.Int(5, 0);
  }
  Timeline.LoadFromStorage(storage);
}

void TAnimationWidget::SaveToStorage(IHierStorage* storage) {
  TImageWidget::SaveToStorage(storage);
  if (!storage) return;
  WriteInt(storage, "framescount", FramesCount);
  WriteInt(storage, "resourceleft", OriginX);
  WriteInt(storage, "resourcetop", OriginY);
  WriteInt(storage, "resourceheight", ResourceHeight);
  WriteInt(storage, "resourcewidth", ResourceWidth);
  WriteInt(storage, "animationtime", AnimationTime);
  Timeline.SaveToStorage(storage);
}

// ---------------------------------------------------------------------------------------------
// TBlinkWidget

void TBlinkWidget::Initialize() {
  TImageWidget::Initialize();
  SetTypeName("blink_widget");
  Timeline = TTimeline();
}

const TPropertyTable& TBlinkWidget::ClassProperties() {
  using W = TBlinkWidget;
  static const TPropertyTable table(
      TImageWidget::ClassProperties(),
      {
          TProperty<W>{"firstperiod", [](W& w) { return Variant(int(w.FirstPeriod)); },
                       [](W& w, const Variant& v) { w.FirstPeriod = v.AsInt(); }},
          {"secondperiod", [](W& w) { return Variant(int(w.SecondPeriod)); },
           [](W& w, const Variant& v) { w.SecondPeriod = v.AsInt(); }},
          {"loop", [](W& w) { return Variant(w.Timeline.Loop); },
           [](W& w, const Variant& v) { w.Timeline.SetLoop(v.AsBool()); }},
          {"stoponfirst", [](W& w) { return Variant(w.Timeline.StopOnFirst); },
           [](W& w, const Variant& v) { w.Timeline.StopOnFirst = v.AsBool(); }},
          {"start_transparentlevel", [](W& w) { return Variant::OfInteger(w.StartLevel, varByte); },
           [](W& w, const Variant& v) { w.StartLevel = LowByte(v.AsInt()); }},
          {"peak_transparentlevel", [](W& w) { return Variant::OfInteger(w.PeakLevel, varByte); },
           [](W& w, const Variant& v) { w.PeakLevel = LowByte(v.AsInt()); }},
          {"end_transparentlevel", [](W& w) { return Variant::OfInteger(w.EndLevel, varByte); },
           [](W& w, const Variant& v) { w.EndLevel = LowByte(v.AsInt()); }},
      });
  return table;
}

void TBlinkWidget::SetParent(IWidgetOwner* owner) {
  TImageWidget::SetParent(owner);
  Timeline.Running = true;
}

uint8_t TBlinkWidget::LevelAt(int64_t time) const {
  int64_t level;
  // A slope without a duration goes straight to its end level.
  if (time < FirstPeriod)
    level =
        FirstPeriod > 0 ? StartLevel + time * (PeakLevel - StartLevel) / FirstPeriod : PeakLevel;
  else
    level = SecondPeriod > 0
                ? PeakLevel + (time - FirstPeriod) * (EndLevel - PeakLevel) / SecondPeriod
                : EndLevel;
  return static_cast<uint8_t>(level & 0xFF);
}

void TBlinkWidget::Update(int32_t dt) {
  TImageWidget::Update(dt);
  if (!Timeline.Running) return;
  int32_t time = GetCurrentTime();
  const TTimelineShow show = Timeline.Advance(time, int64_t{FirstPeriod} + SecondPeriod);
  SetCurrentTime(time);
  if (show == ts_Rest) SetTransparentLevel(StartLevel);
  if (show == ts_Pass) SetTransparentLevel(LevelAt(time));
}

void TBlinkWidget::LoadFromStorage(IHierStorage* storage) {
  TImageWidget::LoadFromStorage(storage);
  if (!storage) return;
  FirstPeriod = ReadInt(storage, "firstperiod", 1);
  SecondPeriod = ReadInt(storage, "secondperiod", FirstPeriod);
  StartLevel = LowByte(ReadInt(storage, "start_transparentlevel", 0));
  PeakLevel = LowByte(ReadInt(storage, "peak_transparentlevel", 0));
  EndLevel = LowByte(ReadInt(storage, "end_transparentlevel", StartLevel));
  Timeline.LoadFromStorage(storage);
}

void TBlinkWidget::SaveToStorage(IHierStorage* storage) {
  TImageWidget::SaveToStorage(storage);
  if (!storage) return;
  WriteInt(storage, "firstperiod", FirstPeriod);
  WriteInt(storage, "secondperiod", SecondPeriod);
  WriteInt(storage, "start_transparentlevel", StartLevel);
  WriteInt(storage, "peak_transparentlevel", PeakLevel);
  WriteInt(storage, "end_transparentlevel", EndLevel);
  Timeline.SaveToStorage(storage);
}

}  // namespace vc
