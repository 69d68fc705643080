/*
 * Shows the how-to-play page in one of two forms: the first-run form with a start button and a
 * "show again" box, or the later form with close and prolog buttons. Both buttons only close the
 * page. Two demonstration boards take turns, each pausing itself and resuming the other when it
 * signals the end of its round.
 */
#include "screens/HowToPlayScreen.h"

#include <string>

#include "screens/ScenarioHowToPlay.h"
#include "widgets/ButtonNames.h"

namespace vc {

namespace {

void ShowIf(const Ref<IWidget>& widget, bool visible) {
  if (widget) widget->SetVisible(visible);
}

}  // namespace

void TVellichordHowToPlayGameScreen::OnShow(IParamCollection* params) {
  // Without params the page is not a first run; with params but no "first_run" it is; with
  // "first_run", only "yes" makes it one.
  bool first = params != nullptr;
  if (params)
    if (Ref<IParam> p = params->Find("first_run")) first = p->GetValue().AsStringDef("") == "yes";
  SetFirstRun(first);
}

void TVellichordHowToPlayGameScreen::SetFirstRun(bool first) {
  ShowIf(FindWidget(kButtonClose), !first);
  ShowIf(FindWidget(kButtonStart), first);
  ShowIf(FindWidget(kButtonProlog), !first);
  Ref<IWidget> box = FindWidget("checkbox_showagain");
  ShowIf(box, first);
  IGameScreenOwner* game = GetOwner();
  if (!box || !game) return;
  const Variant option = game->GetParamValue("show_how_to_play");
  // A null or empty option leaves the box in its default state; "no" ticks it.
  if (!option.IsNull() && !option.IsEmpty())
    box->SetProperty("CheckBoxState", Variant(option.AsStringDef("") == "no"));
}

void TVellichordHowToPlayGameScreen::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender || code <= 0) return;
  IGameScreenOwner* game = GetOwner();
  const std::string name = sender->GetName();
  if (code == ecButtonClick) {
    if ((name == kButtonClose || name == kButtonStart) && game)
      game->CloseGameScreen(this, nullptr);
  } else if (code == ecCheckBoxToggle) {
    if (name != "checkbox_showagain" || !game) return;
    const bool ticked = sender->GetProperty("CheckBoxState").AsBoolDef(false);
    // A ticked box means "do not show again", so "no" is stored.
    game->SetOption("show_how_to_play", ticked ? "no" : "yes");
  } else if (code == kEventSwitchBoard) {
    SwitchBoard(sender);
  }
}

void TVellichordHowToPlayGameScreen::SwitchBoard(IWidget* sender) {
  if (!sender) return;
  // The sender is paused in every case; a sender that is neither board stays paused and nothing is
  // resumed.
  sender->SetPaused(true);
  const std::string name = sender->GetName();
  const char* other = name == "gameboard_v"   ? "gameboard_l"
                      : name == "gameboard_l" ? "gameboard_v"
                                              : nullptr;
  if (!other) return;
  if (Ref<IWidget> board = FindWidget(other)) board->SetPaused(false);
}

}  // namespace vc
