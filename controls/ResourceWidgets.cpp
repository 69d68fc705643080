/*
 * Draws engine image resources and keeps their settings in hierarchical storage and in property
 * tables. TResourceWidget holds the resource name and finds the resource through the parent's
 * engine. TImageWidget draws a rectangle of that image, or the image's shape filled with one
 * colour; with fit it draws the whole image, resampled by the local Resample into a cached
 * surface. TAnimationWidget and TBlinkWidget build on it: on each Update a TTimeline advances
 * their clock, the animation picks a frame that its Draw turns into a source rectangle, and the
 * blink sets the widget's transparent level. Every Load and Save calls its base class first and
 * returns early on a null storage.
 */
#include "controls/ResourceWidgets.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "engine/EngineSurface.h"
#include "foundation/Variants.h"

namespace vc {

namespace {

// Integers are stored as decimal text; FillColor reaches here as a signed 32-bit value.
void WriteInt(IHierStorage* storage, const std::string& name, int64_t value) {
  storage->WriteValue(name, Variant(std::to_string(value)));
}

// Keeps the low eight bits rather than clamping, so 300 becomes 44 and -1 becomes 255.
uint8_t LowByte(int32_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

// How the cells of a row of n source pixels cover each of m target pixels: the first source
// pixel and the share of each in the target pixel's area (the shares add up to 1).
struct TSpan {
  // Index of the first source pixel overlapping the target pixel, never above n - 1.
  int First = 0;
  // One share per overlapped source pixel, in order from First.
  std::vector<float> Shares;
};

std::vector<TSpan> AreaSpans(int n, int m) {
  std::vector<TSpan> spans(static_cast<size_t>(m));
  const double step = double(n) / m;
  for (int i = 0; i < m; ++i) {
    const double a = i * step, b = (i + 1) * step;
    TSpan& span = spans[static_cast<size_t>(i)];
    // The min keeps First a valid index into the row.
    span.First = std::min(static_cast<int>(a), n - 1);
    // Each share is the part of source pixel k inside [a, b), divided by step; when enlarging by a
    // whole factor, each target pixel lies inside one source pixel and gets a single share of 1.
    for (int k = span.First; k < n && k < b; ++k)
      span.Shares.push_back(float((std::min<double>(b, k + 1) - std::max<double>(a, k)) / step));
  }
  return spans;
}

// The source resampled to w x h by averaging the area each target pixel covers, which keeps a
// shrunk picture free of the jagged edges and flicker of picking single pixels. Colours are
// weighted by their alpha so that clear pixels do not darken their neighbours.
Ref<ISurface> Resample(ISurface& source, int w, int h) {
  const int ws = source.GetWidth(), hs = source.GetHeight();
  const bool alpha = source.GetUseAlphaChannel();
  const std::vector<TSpan> columns = AreaSpans(ws, w), rows = AreaSpans(hs, h);
  // The rows shrunk across first: four premultiplied channels per target column.
  std::vector<float> across(size_t(hs) * size_t(w) * 4);
  for (int y = 0; y < hs; ++y) {
    const TRGBQuad* line = source.ReadScanLine(y);
    // An unreadable source line gives no picture at all; DrawFitted then draws nothing.
    if (!line) return nullptr;
    float* out = &across[size_t(y) * size_t(w) * 4];
    for (int x = 0; x < w; ++x, out += 4) {
      const TSpan& span = columns[size_t(x)];
      for (size_t k = 0; k < span.Shares.size(); ++k) {
        const TRGBQuad p = line[size_t(span.First) + k];
        // Without an alpha channel every pixel counts as fully opaque.
        const float a = alpha ? p.A / 255.0f : 1.0f, share = span.Shares[k];
        out[0] += share * a * p.R;
        out[1] += share * a * p.G;
        out[2] += share * a * p.B;
        out[3] += share * (alpha ? p.A : 255);
      }
    }
  }
  Ref<TSurface> result = Create<TSurface>();
  result->SetUseAlphaChannel(alpha);
  result->SetSize(w, h);
  // If the surface did not take the size, no result is returned.
  if (result->GetWidth() != w || result->GetHeight() != h) return nullptr;
  for (int y = 0; y < h; ++y) {
    TRGBQuad* line = result->GetScanLine(y);
    const TSpan& span = rows[size_t(y)];
    for (int x = 0; x < w; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < span.Shares.size(); ++k) {
        // Premultiplied sums of source row First + k at target column x, from the first pass.
        const float* in = &across[(size_t(span.First) + k) * size_t(w) * 4 + size_t(x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += span.Shares[k] * in[c];
      }
      // Dividing by the covered alpha undoes the premultiplying: a pixel half opaque red 255 and
      // half clear sums to 127.5 red and 127.5 alpha, so a is 0.5, red comes back as 255 and alpha
      // rounds to 128.
      const float a = sum[3] / 255.0f;
      auto channel = [&](float v) {
        // A fully clear pixel gets zero colour instead of a division by zero.
        return static_cast<uint8_t>(std::clamp(std::lround(a > 0 ? v / a : 0.0f), 0L, 255L));
      };
      line[x] = TRGBQuad{static_cast<uint8_t>(std::clamp(std::lround(sum[3]), 0L, 255L)),
                         channel(sum[0]), channel(sum[1]), channel(sum[2])};
    }
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TResourceWidget

void TResourceWidget::LoadFromStorage(IHierStorage* storage) {
  TSingleWidget::LoadFromStorage(storage);
  // The base class has already loaded its part before the null check.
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
  // Without a parent there is no engine to ask.
  IEngine* engine = GetParent() ? GetParent()->GetEngine() : nullptr;
  if (!engine || ResourceName.empty()) return nullptr;
  return engine->GetResource(ResourceName);
}

// ---------------------------------------------------------------------------------------------
// TImageWidget

void TImageWidget::Initialize() {
  TResourceWidget::Initialize();
  SetTypeName(ClassTypeName<TImageWidget>());
}

Ref<IImageResource> TImageWidget::FindImage() {
  // Null when the resource is missing or is not an image.
  return QueryInterface<IImageResource>(FindResource());
}

const TPropertyTable& TImageWidget::ClassProperties() {
  using W = TImageWidget;
  // Built on the first call; it extends the resource widget's table with these entries.
  static const TPropertyTable table(
      TResourceWidget::ClassProperties(),
      {
          TProperty<W>{"fillcolor", [](W& w) { return Variant(unsigned(w.FillColor)); },
                       [](W& w, const Variant& v) {
                         // A numeric variant is taken as it is; text is parsed leniently in
                         // decimal or hex, and text that does not parse gives 0.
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
             // Width and height have setters only here; each also moves CopyRect's right or bottom
             // edge to left plus the new size, widened to 64 bits and clamped so a large left
             // cannot wrap.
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
  // The destination always has the widget's size, whatever the size of the source rectangle.
  const TRect dest{x, y, ClampToInt32(int64_t{x} + GetWidth()),
                   ClampToInt32(int64_t{y} + GetHeight())};
  // Any DrawMode other than these two draws nothing.
  if (DrawMode == dm_CopyRect)
    surface->Draw(picture.get(), source, dest, GetTransparentLevel());
  else if (DrawMode == dm_FillColor)
    surface->FillColor(RGBQuadFromARGB(FillColor), picture.get(), source, dest,
                       GetTransparentLevel());
}

void TImageWidget::Draw(ISurface* surface, int32_t x, int32_t y) {
  // Without fit, the stored CopyRect of the image is drawn at the widget's size.
  if (!Fit) {
    DrawImage(surface, x, y, CopyRect);
    return;
  }
  // A null surface skips the resource lookup, so nothing is drawn.
  Ref<IImageResource> image = surface ? FindImage() : nullptr;
  if (Ref<ISurface> picture = image ? image->GetSurface() : nullptr)
    DrawFitted(surface, x, y, picture);
}

void TImageWidget::DrawFitted(ISurface* surface, int32_t x, int32_t y,
                              const Ref<ISurface>& picture) {
  const int32_t ws = picture->GetWidth(), hs = picture->GetHeight();
  if (ws <= 0 || hs <= 0 || GetWidth() <= 0 || GetHeight() <= 0) return;
  // The smaller ratio keeps the whole picture inside the widget: a 400 x 200 picture in a 100 x
  // 100 widget scales by 0.25 to 100 x 50 and is drawn 25 pixels down.
  const double scale = std::min(double(GetWidth()) / ws, double(GetHeight()) / hs);
  const int32_t w =
      std::clamp<int32_t>(static_cast<int32_t>(RoundHalfUp(ws * scale)), 1, GetWidth());
  const int32_t h =
      std::clamp<int32_t>(static_cast<int32_t>(RoundHalfUp(hs * scale)), 1, GetHeight());
  const uint64_t stamp = picture->GetContentStamp();
  // Resampling runs again only for another picture, changed content, a missing result or a new
  // target size.
  if (FittedFrom != picture || FittedStamp != stamp || !Fitted || Fitted->GetWidth() != w ||
      Fitted->GetHeight() != h) {
    Fitted = Resample(*picture, w, h);
    // After a failed resample FittedFrom is cleared, so the next draw tries again.
    FittedFrom = Fitted ? picture : nullptr;
    FittedStamp = stamp;
  }
  if (!Fitted) return;
  // Integer halving of the spare room centres the picture, leaving any odd pixel on the right or
  // bottom.
  const int32_t left = ClampToInt32(int64_t{x} + (GetWidth() - w) / 2);
  const int32_t top = ClampToInt32(int64_t{y} + (GetHeight() - h) / 2);
  surface->Draw(Fitted.get(), TRect{0, 0, w, h},
                TRect{left, top, ClampToInt32(int64_t{left} + w), ClampToInt32(int64_t{top} + h)},
                GetTransparentLevel());
}

void TImageWidget::LoadFromStorage(IHierStorage* storage) {
  TResourceWidget::LoadFromStorage(storage);
  if (!storage) return;
  static constexpr TAttrRead kReads[] = {
      {"resourceleft", {}}, {"resourcetop", {}}, {"drawmode", {}}, {"fillcolor", {}}, {"fit", {}}};
  const TAttrValues values(storage, kReads);
  // A number that does not read keeps its default; the other keys still load.
  CopyRect.Left = values.Int(0, 0);
  CopyRect.Top = values.Int(1, 0);
  // Right and bottom follow from the widget's size, as in the width and height setters.
  CopyRect.Right = ClampToInt32(int64_t{CopyRect.Left} + GetWidth());
  CopyRect.Bottom = ClampToInt32(int64_t{CopyRect.Top} + GetHeight());
  // Any text other than "fillcolor", including none, gives copy mode.
  DrawMode = values.View(2) == "fillcolor" ? dm_FillColor : dm_CopyRect;
  FillColor = static_cast<uint32_t>(values.Int(3, 0));
  Fit = values.Yes(4);
}

void TImageWidget::SaveToStorage(IHierStorage* storage) {
  TResourceWidget::SaveToStorage(storage);
  if (!storage) return;
  WriteInt(storage, "resourceleft", CopyRect.Left);
  WriteInt(storage, "resourcetop", CopyRect.Top);
  storage->WriteValue("drawmode", Variant(DrawMode == dm_FillColor ? "fillcolor" : "copyrect"));
  // Written as signed, so a colour with a high alpha byte is stored as a negative number; the load
  // casts it back to the same bits.
  WriteInt(storage, "fillcolor", static_cast<int32_t>(FillColor));
  // Fit is written only when set.
  if (Fit) storage->WriteValue("fit", Variant("yes"));
}

// ---------------------------------------------------------------------------------------------
// TAnimationWidget

void TAnimationWidget::Initialize() {
  TImageWidget::Initialize();
  SetTypeName(ClassTypeName<TAnimationWidget>());
  // Puts the timeline, the clock and the frame back to their starting values.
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
  // Attaching to an owner starts the timeline.
  Timeline.Running = true;
}

void TAnimationWidget::Update(int32_t dt) {
  TImageWidget::Update(dt);
  if (!Timeline.Running) return;
  // The sum is taken in 64 bits and clamped, so a long run cannot wrap the clock.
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
  // Frames that fit side by side in one row of the sheet; a sheet narrower than a frame draws
  // nothing.
  const int32_t perRow = ResourceWidth / width;
  if (perRow <= 0) return;
  const int64_t frame = CurrentFrame;
  TRect source;
  // Frames run left to right, then down a row: with a 320-pixel sheet and 64-pixel frames, 5 fit
  // per row, so frame 7 is at column 2, row 1, i.e. OriginX + 128 and OriginY + height.
  source.Left = ClampToInt32(OriginX + (frame % perRow) * width);
  source.Right = ClampToInt32(int64_t{source.Left} + width);
  source.Top = ClampToInt32(OriginY + (frame / perRow) * height);
  source.Bottom = ClampToInt32(int64_t{source.Top} + height);
  // Stored so GetCopyRect reports the last drawn frame, and a save writes its corner.
  SetCopyRect(source);
  // Fit is not used here; the frame rectangle is always copied.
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
    // Same keys as the base class's CopyRect corner, read again as the sheet's origin.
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
  // The base call has already written resourceleft and resourcetop from CopyRect; these writes use
  // the same names with the origin.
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
  SetTypeName(ClassTypeName<TBlinkWidget>());
  // Resets the timeline to its defaults.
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

// Linear on each slope: with start 0, peak 200 and firstperiod 500, time 250 gives 100; with end 0
// and secondperiod 1000, time 750 gives 200 - 50 = 150.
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
  // Keeps the low byte of the computed level.
  return static_cast<uint8_t>(level & 0xFF);
}

void TBlinkWidget::Update(int32_t dt) {
  TImageWidget::Update(dt);
  if (!Timeline.Running) return;
  int32_t time = GetCurrentTime();
  // One pass lasts both periods, summed in 64 bits; the advanced time is then written back as the
  // widget's time.
  const TTimelineShow show = Timeline.Advance(time, int64_t{FirstPeriod} + SecondPeriod);
  SetCurrentTime(time);
  // At rest the level returns to the start; in a pass it follows LevelAt; any other state leaves
  // it as it is.
  if (show == ts_Rest) SetTransparentLevel(StartLevel);
  if (show == ts_Pass) SetTransparentLevel(LevelAt(time));
}

void TBlinkWidget::LoadFromStorage(IHierStorage* storage) {
  TImageWidget::LoadFromStorage(storage);
  if (!storage) return;
  // Read in this order because the defaults chain: secondperiod defaults to firstperiod and the
  // end level to the start level.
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
