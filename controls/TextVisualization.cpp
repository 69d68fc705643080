/*
 * Drives a letter-by-letter reveal. InitVizualization turns each laid-out character of the child
 * text widgets into a letter widget plus a fade widget with a growing start delay, and records an
 * end time. Update or a click moves the state from visualizing to complete: the letters are
 * removed, the texts show again and the parent's event handler is notified. A click when complete
 * only posts an event.
 */
#include "controls/TextVisualization.h"

#include <algorithm>

#include "controls/TextWidget.h"
#include "foundation/SimpleXML.h"
#include "foundation/Utf8.h"

namespace vc {

void TControlTextVizualization::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TControlTextVizualization>());
  State = vs_None;
}

const TPropertyTable& TControlTextVizualization::ClassProperties() {
  using W = TControlTextVizualization;
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"InitVizualization", nullptr,
                       [](W& w, const Variant&) { w.InitVizualization(); }},
      });
  return table;
}

void TControlTextVizualization::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // The group is looked up again at every reparenting. The owner pointer is set only when the
  // group has a children collection and is a widget owner.
  LettersGroup = GetChildren()->Find("letters_group");
  LettersOwner = LettersGroup && LettersGroup->GetChildren()
                     ? dynamic_cast<IWidgetOwner*>(LettersGroup.get())
                     : nullptr;
}

void TControlTextVizualization::ReleaseLinks() {
  LettersGroup = nullptr;
  LettersOwner = nullptr;
  TControlWidget::ReleaseLinks();
}

void TControlTextVizualization::Post(int32_t code) {
  // Nothing is sent without a parent or a handler; the third argument is always 0.
  if (Ref<IEventHandler> handler{GetParent() ? GetParent()->GetEventHandler() : nullptr})
    handler->HandleEvent(this, code, 0);
}

void TControlTextVizualization::InitVizualization() {
  Ref<IWidgetCollection> letters = LettersGroup ? LettersGroup->GetChildren() : nullptr;
  if (!LettersOwner || !letters) return;
  // Old letters are killed and removed first, so calling this again restarts from scratch.
  for (int i = 0; i < letters->GetCount(); ++i) letters->WidgetAt(i)->SetDead(true);
  letters->RemoveDead();
  int64_t time = StartDelayTime;
  for (int i = 0; i < GetChildren()->GetCount(); ++i) {
    Ref<ITextWidget> text = QueryInterface<ITextWidget>(Ref<IWidget>(GetChildren()->WidgetAt(i)));
    if (!text) continue;
    LettersGroup->SetVisible(true);
    State = vs_Vizualization;
    text->SetVisible(false);
    const std::u16string s = text->GetProperty("text").AsWideString();
    Ref<TParamCollection> params = Create<TParamCollection>();
    for (int32_t k = 1; k <= static_cast<int32_t>(s.size()); ++k) {
      TRect r;
      // Positions are in screen coordinates. Characters the font lacks, or that the layout hid,
      // give no letter.
      if (!text->GetSymbolPosition(k, r)) continue;
      params->SetValue("name", Variant(std::to_string(k)));
      params->SetValue("anchor_left", Variant(std::to_string(r.Left)));
      params->SetValue("anchor_top", Variant(std::to_string(r.Top)));
      params->SetValue("width", Variant(std::to_string(int64_t{r.Right} - r.Left)));
      params->SetValue("height", Variant(std::to_string(int64_t{r.Bottom} - r.Top)));
      // A letter is data: "<", "&" and quotes must show as themselves in the template.
      params->SetValue("text", Variant(XmlEscape(Utf8EncodeStr(s.substr(k - 1, 1)))));
      Ref<IWidget> letter = CreateWidgetFromFactory("vizualization_letter", params.get());
      if (!letter) continue;
      // The same parameters serve the fade widget, renamed with the text widget's child index and
      // the 1-based character index.
      params->SetValue("name",
                       Variant("appear_letter_" + std::to_string(i) + "_" + std::to_string(k)));
      if (Ref<IWidget> appear = CreateWidgetFromFactory("transparent_widget", params.get())) {
        appear->SetParent(LettersOwner);
        letters->AddWidget(appear);
        appear->SetProperty("widget", Variant(Ref<IUnknown>(letter)));
        // A negative current time is a start delay: with startdelaytime 500 and letterdelaytime
        // 100, fades start at 500, 600 and 700 ms.
        appear->SetProperty("currenttime", Variant(ClampToInt32(-time)));
        time += LetterDelayTime;
        letter->SetTransparentLevel(0);
      }
      letter->SetParent(LettersOwner);
      // A letter without a fade widget keeps its own level and uses no delay.
      letters->AddWidget(letter);
    }
  }
  // This falls one letter delay after the last fade began: in the example, time ends at 800, so
  // EndTime is the current time plus 800, and Update completes once the time is strictly past it.
  EndTime = ClampToInt32(time + GetCurrentTime());
}

void TControlTextVizualization::Complete() {
  Ref<IWidgetCollection> letters = LettersGroup ? LettersGroup->GetChildren() : nullptr;
  if (!LettersOwner || !letters) return;
  State = vs_Complete;
  LettersGroup->SetVisible(false);
  for (int i = 0; i < letters->GetCount(); ++i) letters->WidgetAt(i)->SetDead(true);
  letters->RemoveDead();
  for (int i = 0; i < GetChildren()->GetCount(); ++i) {
    IWidget* child = GetChildren()->WidgetAt(i);
    if (dynamic_cast<ITextWidget*>(child)) child->SetVisible(true);
  }
  Post(ecTextVisualDone);
}

void TControlTextVizualization::Update(int32_t dt) {
  TControlWidget::Update(dt);
  if (State == vs_Vizualization && EndTime < GetCurrentTime()) Complete();
}

bool TControlTextVizualization::MouseUp(int32_t, int32_t, uint32_t, int32_t) {
  if (State == vs_Vizualization) {
    Complete();
    return true;
  }
  if (State == vs_Complete) {
    Post(ecTextVisualClick);
    return true;
  }
  return false;
}

void TControlTextVizualization::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  StartDelayTime = ReadInt(storage, "startdelaytime", 0);
  LetterDelayTime = ReadInt(storage, "letterdelaytime", 0);
}

}  // namespace vc
