/*
 * Implements the game's smaller screens: the high-score table, the splash with its opening doors,
 * the intro pages, the replay chooser and the play-mode choice, plus the game-wide notice of
 * failed saves. Most screens find their widgets in OnSetOwner and drop them in OnReleaseLinks, so
 * widget fields are only valid between those two calls. Each screen reacts in OnHandleEvent and
 * reports back through the owner's CloseGameScreen, usually with a parameter collection naming the
 * pressed "Button" plus its own values. TVellichordGame checks once per Update whether a new save
 * failure should be shown on top of the current screen.
 */
#include "screens/GameScreens.h"
#include "screens/ScreenHelpers.h"

#include <algorithm>
#include <exception>

#include "board/GameBoardControl.h"
#include "board/Levels.h"
#include "board/ProgressKeys.h"
#include "engine/Engine.h"
#include "engine/ErrorReport.h"
#include "engine/GameInterfaces.h"
#include "engine/HighScores.h"
#include "engine/MultiLanguages.h"
#include "engine/Platform.h"
#include "engine/UserProfile.h"
#include "foundation/Params.h"
#include "foundation/Utf8.h"
#include "foundation/XMLStorage.h"
#include "screens/MapScreen.h"
#include "widgets/ButtonNames.h"
#include "widgets/ScreenNames.h"

namespace vc {

using screens::FindParam;
using screens::SenderIs;

namespace {

// Returns null when the widget, its child collection or the named child is missing, so callers can
// chain lookups without checking each step.
Ref<IWidget> ChildOf(const Ref<IWidget>& widget, const char* name) {
  Ref<IWidgetCollection> children = widget ? widget->GetChildren() : nullptr;
  return children ? children->Find(name) : nullptr;
}

// A hidden widget is also paused, so it does not keep animating unseen; a null widget is ignored.
void ShowAndRun(const Ref<IWidget>& widget, bool on) {
  if (!widget) return;
  widget->SetVisible(on);
  widget->SetPaused(!on);
}

}  // namespace

// --- TVellichordHighScoresGameScreen ---

void TVellichordHighScoresGameScreen::OnSetOwner() {
  // Looked up once per owner; cleared in OnReleaseLinks, so every later use checks it for null.
  Grid = FindWidget("high_scores_grid");
}

void TVellichordHighScoresGameScreen::OnReleaseLinks() {
  Grid = nullptr;
}

void TVellichordHighScoresGameScreen::OnShow(IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  Ref<IHighScores> scores = game ? game->GetHighScores() : nullptr;
  if (!scores) return;
  // A record is entered only when all three of Score, Level and Player are present; otherwise the
  // screen just shows the table.
  if (params && FindParam(params, "Score") && FindParam(params, "Level") &&
      FindParam(params, "Player")) {
    // An exception from adding or saving is reported and swallowed, so the table below is still
    // shown.
    try {
      scores->AddRecord(Ref<IParamCollection>(params), kHighScoreTable);
      if (IEngine* engine = GetEngine()) scores->Save(*engine);
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), "high scores", e);
    }
  }
  Ref<IRecordTableCollection> tables = scores->GetRecordTables();
  // If the table is missing, null is passed to the grid.
  Ref<IRecordTable> table = tables ? tables->Find(kHighScoreTable) : nullptr;
  if (Grid) Grid->SetProperty("recordtable", Variant(Ref<IUnknown>(table)));
}

void TVellichordHighScoresGameScreen::OnHandleEvent(IWidget* sender, int32_t, int32_t) {
  if (!SenderIs(sender, kButtonClose)) return;
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, nullptr);
}

void TVellichordHighScoresGameScreen::OnChildScreenClosed(const std::string& screenName,
                                                          IParamCollection* result) {
  Ref<IParam> button = FindParam(result, "Button");
  // Only a "Yes" answer from the clear-scores dialog clears the scores; any other closing child or
  // answer is ignored.
  if (screenName != kScreenClearHighScores || !button ||
      button->GetValue().AsStringDef("") != kButtonYes)
    return;
  IGameScreenOwner* game = GetOwner();
  Ref<IHighScores> scores = game ? game->GetHighScores() : nullptr;
  if (!scores) return;
  scores->ClearAll();
  if (IEngine* engine = GetEngine()) scores->Save(*engine);
  if (Grid) Grid->SetProperty("recordtable", Grid->GetProperty("recordtable"));
}

// --- TVellichordGame ---

void TVellichordGame::Update(uint32_t deltaMs) {
  // Keeps this game alive for the rest of the call, even if the base Update drops the last other
  // reference to it.
  Ref<TGame> hold(this);
  TGame::Update(deltaMs);
  // Once the notice has been shown, no further checks are made for the rest of the run.
  if (!SaveFailureTold) TellSaveFailure();
}

void TVellichordGame::TellSaveFailure() {
  const TSaveFailures failures = SaveFailuresSoFar();
  const int shown = ShownScreens ? ShownScreens->GetCount() : 0;
  // Nothing is shown while the failure count is still the one recorded when this game started, or
  // while no screen is shown; for example, seen 0 and count 1 goes on.
  if (failures.Count == SaveFailuresSeen || shown == 0) return;
  Ref<IGameScreenSlave> top = ShownScreens->At(shown - 1);
  // The splash and the quit question are waited out: SaveFailureTold stays false, so the next
  // Update tries again.
  if (!top || top->GetName() == SplashScreenName || top->GetName() == CloseQueryScreenName) return;
  // Set before showing the screen, so the notice is shown at most once per run.
  SaveFailureTold = true;
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("Reason", Variant(failures.Reason));
  ShowGameScreen(kScreenSaveFailed, params.get());
}

// --- TVellichordSaveFailedGameScreen ---

void TVellichordSaveFailedGameScreen::OnShow(IParamCollection* params) {
  Ref<IWidget> label = FindWidget("label_reason");
  if (!label) return;
  Ref<IParam> reason = FindParam(params, "Reason");
  // The reason is the system's text, not the language file's: it is not translated.
  label->SetProperty("text_utf8", Variant(TranslateString("%SaveFailedCause%") + " " +
                                          (reason ? reason->GetValue().AsStringDef("") : "")));
}

// --- TVellichordSplashGameScreen ---

void TVellichordSplashGameScreen::ShowDoor(int32_t frame, bool visible) {
  // Door widgets are named by frame number, so frame 3 is "image_door3".
  ShowAndRun(FindWidget("image_door" + std::to_string(frame)), visible);
}

// Phase 1 starts the door animation: only door frame 1 stays visible, and the fountain starts at
// level 0 and is raised to 255 by Update.
void TVellichordSplashGameScreen::OnLoadComplete() {
  Phase = 1;
  Elapsed = 0;
  DoorFrame = 1;
  for (int32_t i = 2; i <= kDoorFrames; ++i) ShowDoor(i, false);
  ShowAndRun(FindWidget(WaitButtonName), false);
  ShowAndRun(FindWidget("image_loading"), false);
  if (Ref<IWidget> fountain = FindWidget("system_fountan")) fountain->SetPaused(false);
  Fountain = FindWidget("image_fountan");
  if (Fountain) {
    Fountain->SetVisible(true);
    Fountain->SetTransparentLevel(0);
  }
  IGameScreenOwner* game = GetOwner();
  // Restores the default cursor for the splash.
  if (Ref<ICursorCollection> cursors = game ? game->GetCursors() : nullptr)
    cursors->SetCurrentCursor(cursors->GetDefaultCursorName());
}

void TVellichordSplashGameScreen::LeaveSplash() {
  // The base leave runs first, and only then are both splash resource groups released.
  TGameScreenSplash::LeaveSplash();
  if (IEngine* engine = GetEngine()) {
    engine->ReleaseResources("splash");
    engine->ReleaseResources("splash2");
  }
}

void TVellichordSplashGameScreen::Update(int32_t dt) {
  TGameScreenSplash::Update(dt);
  // Phase 0 lasts until loading completes; during it, only the loading image is advanced, by one
  // step per update.
  if (Phase == 0) {
    if (Ref<IWidget> loading = FindWidget("image_loading"); loading && loading->GetVisible())
      loading->Update(1);
    return;
  }
  if (Phase != 1) return;
  Elapsed += dt;
  if (Elapsed < kOpeningTime) {
    // Maps elapsed time onto frames 1..11; with 2000 ms, 1000 ms gives 1000*11/2000+1 = 6, and
    // 1999 ms gives 11.
    const int32_t frame = Elapsed * kDoorFrames / kOpeningTime + 1;
    if (frame != DoorFrame) {
      ShowDoor(DoorFrame, false);
      ShowDoor(frame, true);
      DoorFrame = frame;
    }
    // The fountain's level rises linearly; for example, 1000 ms gives 1000*255/2000 = 127.
    if (Fountain) Fountain->SetTransparentLevel(uint8_t(Elapsed * 255 / kOpeningTime));
    return;
  }
  // Phase stays 1, so each later update reruns this end step; it holds the fountain at 255 and
  // keeps the wait button shown.
  Elapsed = kOpeningTime;
  if (Fountain) Fountain->SetTransparentLevel(255);
  ShowAndRun(FindWidget(WaitButtonName), true);
}

// --- TVellichordGameScreenIntro ---

void TVellichordGameScreenIntro::OnShow(IParamCollection*) {
  IGameScreenOwner* game = GetOwner();
  const Variant option = game ? game->GetParamValue("show_intro") : Variant();
  const std::string value = option.AsStringDef("");
  // An empty option leaves the checkbox as it is; "no" ticks it and any other value unticks it.
  if (!value.empty())
    if (Ref<IWidget> box = FindWidget("checkbox_showagain"))
      box->SetProperty("CheckBoxState", Variant(value == "no"));
  ShowPage(1);
}

void TVellichordGameScreenIntro::ShowPage(int32_t n) {
  // Only a page beyond the highest one seen so far counts as a first visit; its text is started
  // only then, so going back to a page does not replay its text.
  const bool firstVisit = n > HighestPage;
  if (firstVisit) HighestPage = n;
  // Shows page n and pauses all others; CurrentPage changes only when n lies in 1..PageCount, so
  // ShowPage(5) with four pages hides every page and leaves CurrentPage as it was.
  for (int32_t i = 1; i <= PageCount; ++i) {
    Ref<IWidget> page = FindWidget("page" + std::to_string(i));
    if (page) {
      page->SetVisible(i == n);
      page->SetPaused(i != n);
    }
    if (i != n) continue;
    CurrentPage = n;
    if (Ref<IWidget> text = ChildOf(page, "text"); text && firstVisit)
      text->SetProperty("InitVizualization", Variant(true));
  }
  if (Ref<IWidget> prev = FindWidget(kButtonPrev)) prev->SetEnabled(CurrentPage > 1);
  if (Ref<IWidget> next = FindWidget(kButtonNext)) next->SetEnabled(CurrentPage < PageCount);
}

void TVellichordGameScreenIntro::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  IGameScreenOwner* game = GetOwner();
  if (!sender || !game) return;
  if (SenderIs(sender, kButtonStart)) {
    game->CloseGameScreen(this, nullptr);
  } else if (SenderIs(sender, kButtonPrev)) {
    if (CurrentPage > 1) ShowPage(CurrentPage - 1);
  } else if (SenderIs(sender, kButtonNext) || code == ecTextVisualClick) {
    if (CurrentPage < PageCount) ShowPage(CurrentPage + 1);
  } else if (SenderIs(sender, "checkbox_showagain") && code == ecCheckBoxToggle) {
    const bool ticked = sender->GetProperty("CheckBoxState").AsBoolDef(false);
    // A ticked "show again" box means the intro is not shown again, so "no" is stored.
    game->SetOption("show_intro", ticked ? "no" : "yes");
  }
}

// --- TVellichordReplayGameScreen ---

void TVellichordReplayGameScreen::OnSetOwner() {
  StartButton = FindWidget(kButtonStart);
  Slider = FindWidget("trackbar_level");
}

void TVellichordReplayGameScreen::OnReleaseLinks() {
  StartButton = nullptr;
  Slider = nullptr;
}

void TVellichordReplayGameScreen::OnShow(IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
  // A missing profile value, or one that is not an integer, counts as 1.
  auto profileInt = [&](const char* name) {
    Ref<IParam> p = FindParam(values.get(), name);
    return p ? p->GetValue().AsIntDef(1) : 1;
  };
  // A damaged profile must not move the label off the slider.
  HighestLevel = std::clamp(profileInt(kProgressLevelMax), 1, kMapLevels);
  // Not clamped here; SelectLevel clamps whatever level it is finally given.
  int32_t level = profileInt(kProgressLevel);
  if (Ref<IWidget> label = FindWidget("label_MaxLevel")) label->SetLeft(HighestLevel * 8 + 158);
  // A "level" parameter overrides the profile's current level; a non-integer value keeps the
  // profile's.
  if (Ref<IParam> p = FindParam(params, "level")) level = p->GetValue().AsIntDef(level);
  Ref<IParam> mode = FindParam(params, kProgressPlayMode);
  const bool replay = mode && mode->GetValue().AsStringDef("") == "replay";
  // In replay mode the main-menu button replaces the close button.
  if (Ref<IWidget> back = FindWidget(kButtonMainMenu)) back->SetVisible(replay);
  if (Ref<IWidget> close = FindWidget(kButtonClose)) close->SetVisible(!replay);
  SelectLevel(level);
}

void TVellichordReplayGameScreen::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  // Events are ignored while SelectLevel is moving the slider, so its own position report does not
  // trigger a second selection.
  if (!sender || code <= 0 || Selecting) return;
  if (code == ecButtonClick) {
    if (SenderIs(sender, kButtonDown)) {
      SelectLevel(Level - 1);
    } else if (SenderIs(sender, kButtonUp)) {
      SelectLevel(Level + 1);
    } else if (IGameScreenOwner* game = GetOwner()) {
      Ref<TParamCollection> result = Create<TParamCollection>();
      result->SetValue("Button", Variant(sender->GetName()));
      result->SetValue("level", Variant(Level));
      game->CloseGameScreen(this, result.get());
    }
  } else if (code == ecTrackBarChange && SenderIs(sender, "trackbar_level")) {
    // The report of a move made by SelectLevel itself may arrive later: it names the same level.
    const int32_t position = sender->GetProperty("position").AsIntDef(Level);
    if (position != Level) SelectLevel(position);
  }
}

void TVellichordReplayGameScreen::SelectLevel(int32_t n) {
  IEngine* engine = GetEngine();
  // The previous preview is released first, so at most one preview group is loaded.
  if (engine) engine->ReleaseResources("ResourcePreviewGroupName");
  // Out-of-range requests are pulled back; for example, 0 becomes 1, so "down" at level 1 stays at
  // 1.
  n = std::clamp(n, 1, kMapLevels);
  Level = n;
  // The level's title, or its word where it has none.
  std::string name = TranslateString("%" + LevelWordKey(n) + "_%");
  // When the "_"-suffixed title key translates to nothing, the plain level word is used instead.
  if (name.empty()) name = TranslateString("%" + LevelWordKey(n) + "%");
  if (Ref<IWidget> text = FindWidget("text"))
    text->SetProperty(
        "text", Variant(TGameBoardControl::FormatLevelNumber(n) + u". " + Utf8DecodeStr(name)));
  // Levels above the highest one reached can be viewed but not started.
  if (StartButton) StartButton->SetEnabled(n <= HighestLevel);
  if (Slider) {
    Selecting = true;
    Slider->SetProperty("position", Variant(n));
    Selecting = false;
  }
  if (Ref<IWidget> down = FindWidget(kButtonDown)) down->SetEnabled(n > 1);
  if (Ref<IWidget> up = FindWidget(kButtonUp)) up->SetEnabled(n < kMapLevels);
  // No preview is loaded for an unreached level or without an engine; the old preview is already
  // gone.
  if (n > HighestLevel || !engine) return;
  // Built with the storage's writers: the user's folder may hold any character.
  Ref<TXMLStorage> storage = Create<TXMLStorage>();
  if (!storage->CreateNew("resources")) return;
  Ref<IHierStorage> content = storage->AddSection("content");
  Ref<IHierStorage> resource = content ? content->AddSection("resource") : nullptr;
  if (!resource) return;
  resource->WriteValue("name", Variant("img_Preview"));
  resource->WriteValue("type", Variant("ImageResource"));
  resource->WriteValue("format", Variant("jpeg"));
  resource->WriteValue(
      "file", Variant(engine->GetUserDataDir() + "preview/prweb" + std::to_string(n) + ".jpg"));
  engine->LoadResources(storage.get(), "ResourcePreviewGroupName", lm_Synchronous);
}

// --- TVellichordGameScreenChoisePlayMode ---

void TVellichordGameScreenChoisePlayMode::OnSetOwner() {
  Classic = FindWidget("checkbox_classic");
  Relax = FindWidget("checkbox_relax");
}

void TVellichordGameScreenChoisePlayMode::OnReleaseLinks() {
  Classic = nullptr;
  Relax = nullptr;
}

void TVellichordGameScreenChoisePlayMode::OnShow(IParamCollection*) {
  // Every showing starts from "classic", whatever was chosen last time.
  SetPlayMode("classic");
}

void TVellichordGameScreenChoisePlayMode::SetPlayMode(const std::string& mode) {
  PlayMode = mode;
  // Both boxes are set on every change; toggling an already ticked box ticks it again, so exactly
  // one box stays ticked.
  if (Classic) Classic->SetProperty("CheckBoxState", Variant(mode == "classic"));
  if (Relax) Relax->SetProperty("CheckBoxState", Variant(mode == "relax"));
}

void TVellichordGameScreenChoisePlayMode::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  if (!sender || code <= 0) return;
  if (code == ecButtonClick) {
    // Any button closes the screen under its own name.
    Close(sender->GetName());
  } else if (code == ecCheckBoxToggle) {
    if (SenderIs(sender, "checkbox_classic")) SetPlayMode("classic");
    if (SenderIs(sender, "checkbox_relax")) SetPlayMode("relax");
  }
}

bool TVellichordGameScreenChoisePlayMode::OnKeyEvent(int32_t kind, uint32_t key, uint32_t) {
  // Only an Escape key-down is consumed; any other key returns false and is left to other
  // handlers.
  if (kind != kkDown || key != kcEscape) return false;
  Close(kButtonCancel);
  return true;
}

void TVellichordGameScreenChoisePlayMode::Close(const std::string& button) {
  IGameScreenOwner* game = GetOwner();
  if (!game) return;
  Ref<TParamCollection> result = Create<TParamCollection>();
  result->SetValue("Button", Variant(button));
  // The mode is returned even on cancel; the receiver decides from "Button" whether to use it.
  result->SetValue(kProgressPlayMode, Variant(PlayMode));
  game->CloseGameScreen(this, result.get());
}

}  // namespace vc
