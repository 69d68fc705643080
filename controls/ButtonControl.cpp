/*
 * A clickable button widget. It shows one of its child images for the state normal, selected
 * (hovered) or disabled, and recomputes that state whenever its parent, its enabled flag or its
 * hover changes. A left press captures the mouse on the parent's window. A release inside the
 * button runs the action read from storage: open a URL, show a game screen, or send a click event
 * to the parent's event handler.
 */
#include "controls/ButtonControl.h"

#include <exception>

#include "engine/ErrorReport.h"
#include "engine/Platform.h"
#include "foundation/ElHashList.h"
#include "foundation/Params.h"

namespace vc {

void TButtonControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TButtonControl>());
}

void TButtonControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  UpdateButtonState();
}

// The state is recomputed only when TrackHover reports true.
void TButtonControl::Update(int32_t dt) {
  TControlWidget::Update(dt);
  if (TrackHover(Hover)) UpdateButtonState();
}

void TButtonControl::SetEnabled(bool enabled) {
  TControlWidget::SetEnabled(enabled);
  UpdateButtonState();
}

void TButtonControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  // Lower-cased so that RunAction's comparisons ignore the case of the data.
  ActionType = LowerCaseAscii(ReadText(storage, "actiontype"));
  Url = ReadText(storage, "url");
  GameScreenName = ReadText(storage, "gamescreenname");
  GSParams = ReadText(storage, "GSParams");
}

// All three images are hidden first so that only one shows; a missing selected or disabled image
// falls back to image_normal.
void TButtonControl::SetButtonState(TButtonState state) {
  State = state;
  ShowChildWidget("image_normal", false);
  ShowChildWidget("image_selected", false);
  ShowChildWidget("image_disabled", false);
  switch (state) {
    case bs_Normal:
      ShowChildWidget("image_normal", true);
      break;
    case bs_Selected:
      if (!ShowChildWidget("image_selected", true)) ShowChildWidget("image_normal", true);
      break;
    case bs_Disable:
      if (!ShowChildWidget("image_disabled", true)) ShowChildWidget("image_normal", true);
      break;
  }
}

void TButtonControl::UpdateButtonState() {
  // Disabled wins over hover.
  SetButtonState(!GetEnabled() ? bs_Disable : Hover ? bs_Selected : bs_Normal);
}

bool TButtonControl::MouseDown(int32_t, int32_t, uint32_t, int32_t button) {
  if (button != mbLeftButton || !GetEnabled()) return false;
  if (IWindow* window = GetParent() ? GetParent()->GetWindow() : nullptr)
    window->SetMouseCapture(this);
  SetPressed(true);
  PlaySound("sound_buttonclick");
  return true;
}

bool TButtonControl::MouseUp(int32_t x, int32_t y, uint32_t, int32_t button) {
  if (!GetPressed() || button != mbLeftButton) return false;
  // The references keep the button and the window for the release below, even if the action drops
  // other references to them.
  Ref<IWidget> self(this);
  Ref<IWindow> window(GetParent() ? GetParent()->GetWindow() : nullptr);
  // A release outside the button cancels the press without running the action, but the capture and
  // the pressed flag are still cleared.
  if (ContainsPoint(x, y)) {
    UpdateButtonState();
    PlaySound("sound_buttonclick");
    try {
      RunAction();
    } catch (const std::exception& e) {
      // The press still ends below.
      ReportSwallowed(GetParent() ? GetParent()->GetEngine() : nullptr,
                      "action of button " + GetName(), e);
    }
  }
  if (window) window->ReleaseMouseCapture();
  SetPressed(false);
  return true;
}

// Any other action type, including an empty one, becomes an ecButtonClick event for the parent's
// handler.
void TButtonControl::RunAction() {
  if (ActionType == "url") {
    IEngine* engine = GetParent() ? GetParent()->GetEngine() : nullptr;
    if (engine && IsOpenableUrl(Url)) engine->OpenHomePage(Url);
  } else if (ActionType == "showgamescreen") {
    ShowGameScreen();
  } else if (Ref<IEventHandler> handler{GetParent() ? GetParent()->GetEventHandler() : nullptr}) {
    handler->HandleEvent(this, ecButtonClick, 0);
  }
}

// Nothing happens without a screen name, a handler or a game that is an IGameScreenOwner.
void TButtonControl::ShowGameScreen() {
  if (GameScreenName.empty()) return;
  Ref<IEventHandler> handler(GetParent() ? GetParent()->GetEventHandler() : nullptr);
  if (!handler) return;
  Ref<IGameScreenOwner> owner = QueryInterface<IGameScreenOwner>(handler->GetGame());
  if (!owner) return;
  Ref<TParamCollection> params;
  // With empty GSParams the screen gets no parameter collection. Otherwise names are upper-cased
  // and pairs with an empty name are skipped.
  if (!GSParams.empty()) {
    params = Create<TParamCollection>();
    TTwoArrayOfString pairs;
    SplitNameValueList(GSParams, pairs, '\\', '=');
    for (const TNameValue& pair : pairs) {
      if (pair.Name.empty()) continue;
      Ref<TParam> param = Create<TParam>();
      param->SetName(UpperCaseAscii(pair.Name));
      param->SetValue(Variant(pair.Value));
      params->AddParam(param);
    }
  }
  owner->ShowGameScreen(GameScreenName, params.get());
}

}  // namespace vc
