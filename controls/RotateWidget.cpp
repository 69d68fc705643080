/*
 * Draws its child turned by Angle about (CenterX, CenterY) and moves that angle with the widget's
 * time. Update sets Angle from the current time; Draw renders the child into ChildPicture, turns
 * it into Surface only when the pictures' stamps or the turn's settings differ from LastTurn, and
 * copies Surface to the target. SetParent makes Surface for the new owner's engine, and
 * ReleaseLinks drops both kept pictures.
 */
#include "controls/RotateWidget.h"

#include "controls/MotionWidgets.h"
#include "foundation/NumberText.h"

namespace vc {

void TRotateWidget::Initialize() {
  TBehaviourWidget::Initialize();
  SetTypeName(ClassTypeName<TRotateWidget>());
  RotationTime = 1000;
}

const TPropertyTable& TRotateWidget::ClassProperties() {
  using W = TRotateWidget;
  static const TPropertyTable table(
      TBehaviourWidget::ClassProperties(),
      {
          TProperty<W>{"smooth", [](W& w) { return Variant(w.Smooth); },
                       [](W& w, const Variant& v) { w.Smooth = v.AsBool(); }},
          {"rotate", [](W& w) { return Variant(w.Rotate); },
           [](W& w, const Variant& v) { w.Rotate = v.AsBool(); }},
          {"centerx", [](W& w) { return Variant(int(w.CenterX)); },
           [](W& w, const Variant& v) { w.CenterX = v.AsInt(); }},
          {"centery", [](W& w) { return Variant(int(w.CenterY)); },
           [](W& w, const Variant& v) { w.CenterY = v.AsInt(); }},
          {"rotationtime", [](W& w) { return Variant(int(w.RotationTime)); },
           [](W& w, const Variant& v) { w.RotationTime = v.AsInt(); }},
          {"startangle", [](W& w) { return Variant(w.StartAngle); },
           [](W& w, const Variant& v) { w.StartAngle = v.AsDouble(); }},
          {"angle", [](W& w) { return Variant(w.Angle); },
           [](W& w, const Variant& v) { w.Angle = v.AsDouble(); }},
      });
  return table;
}

void TRotateWidget::SetParent(IWidgetOwner* owner) {
  TBehaviourWidget::SetParent(owner);
  // The old surface is dropped so a new one is made for the new owner's engine.
  Surface = nullptr;
  PrepareSurface(Surface, owner ? owner->GetEngine() : nullptr, GetWidth(), GetHeight(), false);
}

void TRotateWidget::ReleaseLinks() {
  TBehaviourWidget::ReleaseLinks();
  Surface = nullptr;
  ChildPicture = nullptr;
}

void TRotateWidget::Update(int32_t dt) {
  TBehaviourWidget::Update(dt);
  // A negative time, rotation switched off or a zero rotation time leaves Angle as it is.
  if (GetCurrentTime() < 0 || !Rotate || RotationTime == 0) return;
  // Example: with a rotationtime of 1000, 250 ms in gives StartAngle - 90.
  Angle = StartAngle - double(int64_t{GetCurrentTime()} * 360) / RotationTime;
}

void TRotateWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!target || !GetChild()) return;
  const int32_t w = GetWidth(), h = GetHeight();
  // Without a rendered child or a usable surface nothing is drawn.
  if (!RenderWidgetKeepingSame(GetChild().get(), ChildPicture, ChildScratch, GetEngine()) ||
      !PrepareSurface(Surface, GetEngine(), w, h, false))
    return;
  TTurn turn{
      ChildPicture->GetContentStamp(), Surface->GetContentStamp(), Angle, CenterX, CenterY, Smooth};
  if (!(turn == LastTurn)) {
    Surface->DrawTransformed(ChildPicture.get(), CenterX, CenterY, Angle, Smooth ? 1 : 0, 65536);
    // Records the stamp the turn left on Surface, so an unchanged next frame compares equal and
    // skips turning.
    turn.Into = Surface->GetContentStamp();
    LastTurn = turn;
  }
  // Copied at full level 255.
  target->Draw(Surface.get(), TRect{0, 0, w, h}, TRect{x, y, x + w, y + h}, 255);
}

void TRotateWidget::LoadFromStorage(IHierStorage* storage) {
  TBehaviourWidget::LoadFromStorage(storage);
  if (!storage) return;
  Smooth = ReadYes(storage, "smooth");
  Rotate = ReadYes(storage, "rotate");
  CenterX = ReadInt(storage, "centerx", 0);
  CenterY = ReadInt(storage, "centery", 0);
  double angle = 0.0;
  StartAngle = TryParseDouble(ReadText(storage, "startangle", "0"), angle, TNumberSyntax::nsLenient)
                   ? angle
                   : 0.0;
  RotationTime = ReadInt(storage, "rotationtime", 1000);
  // The angle starts at the loaded start angle until Update moves it.
  Angle = StartAngle;
}

}  // namespace vc
