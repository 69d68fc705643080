/*
 * Runs two staged animations whose widgets are the group's own named children. The first
 * attachment to an owner finds those children through FindParts and begins stage 1. After updating
 * the children, each Update moves to the next stage once the time passes StageDuration: it resets
 * the time to 0 and calls BeginStage, then runs StageTick. A letter flies from (X1, Y1) to (X2,
 * Y2) with a trail, then arrives, uncovering its letter, adding its score and setting off a burst.
 * An extra life adds a life and lets its burst fade out. A stage a subclass does not handle kills
 * the group.
 */
#include "scenarios/LetterScenarios.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "controls/TextWidget.h"
#include "foundation/Params.h"
#include "scenarios/GameScenario.h"

namespace vc {

namespace {

// Searches only the group's direct children; null without children or a match.
Ref<IWidget> OwnChild(IWidget* group, const char* name) {
  Ref<IWidgetCollection> children = group->GetChildren();
  return children ? children->Find(name) : nullptr;
}

// The sum is taken in 64 bits and clamped to the int32 range, so INT32_MAX + 1 stays INT32_MAX
// instead of wrapping.
int32_t SaturatedSum(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A burst that emits fully for the first half of `span` and fades out to nothing at its end.
int32_t FadingEmission(double peak, int64_t time, int64_t span) {
  // Holding f at 0.5 keeps the full peak for the first half of the span; a non-positive span gives
  // f = 1 and so an emission of 0.
  const double f = span > 0 ? std::max(0.5, double(time) / double(span)) : 1.0;
  // Example with peak 100 and span 1000: time 500 gives 100, 750 gives 75, 1000 gives 0, and later
  // times are clamped to 0.
  return static_cast<int32_t>(
      RoundHalfUp(std::max(0.0, peak - 4.0 * peak * (f - 0.5) * (f - 0.5))));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStagedGroupScenario

void TStagedGroupScenario::SetParent(IWidgetOwner* owner) {
  TVisualGroupWidget::SetParent(owner);
  GameBoard = dynamic_cast<IGameBoardControl*>(owner);
  // Only the first attachment to a real owner starts the stages; a later re-parenting keeps the
  // current stage.
  if (!owner || Stage != 0) return;
  // The parts are found before stage 1 begins, because BeginStage uses them.
  FindParts();
  NextStage();
}

void TStagedGroupScenario::ReleaseLinks() {
  GameBoard = nullptr;
  TVisualGroupWidget::ReleaseLinks();
}

void TStagedGroupScenario::NextStage() {
  ++Stage;
  // Resetting the time makes StageTime count from the stage's start; BeginStage may then kill the
  // group.
  SetCurrentTime(0);
  BeginStage();
}

void TStagedGroupScenario::Update(int32_t dt) {
  // Holds a reference for the whole call, since a stage may kill the group.
  Ref<TStagedGroupScenario> self(this);
  TVisualGroupWidget::Update(dt);
  if (IsDead() || Stage == 0) return;
  // A stage ends only once the time is strictly beyond StageDuration, so a 0 ms stage lasts until
  // the first update with a positive time.
  if (StageDuration < GetCurrentTime()) NextStage();
  // StageTick also runs on the update that began a new stage, at time 0.
  if (!IsDead()) StageTick();
}

// ---------------------------------------------------------------------------------------------
// TScenarioShowLetter

void TScenarioShowLetter::Initialize() {
  TStagedGroupScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioShowLetter>());
}

void TScenarioShowLetter::LoadFromStorage(IHierStorage* storage) {
  TStagedGroupScenario::LoadFromStorage(storage);
  if (!storage) return;
  Speed = ReadInt(storage, "speed", 1);
  X1 = ReadInt(storage, "x1", 0);
  Y1 = ReadInt(storage, "y1", 0);
  X2 = ReadInt(storage, "x2", 0);
  Y2 = ReadInt(storage, "y2", 0);
  NumLetter = ReadInt(storage, "NumLetter", 0);
  Score = ReadInt(storage, "Score", 0);
}

void TScenarioShowLetter::ReleaseLinks() {
  Letter = Trail = Burst = nullptr;
  TStagedGroupScenario::ReleaseLinks();
}

void TScenarioShowLetter::FindParts() {
  Letter = OwnChild(this, "letter");
  Trail = OwnChild(this, "stsystem");
  Burst = OwnChild(this, "explosion");
}

void TScenarioShowLetter::BeginStage() {
  IGameBoardControl* board = GetGameBoard();
  switch (Stage) {
    case 1: {
      PlayBoardSound(board, "sound_letter_fly");
      // The length of the flight in pixels.
      const double d = std::hypot(double(X2) - X1, double(Y2) - Y1);
      // Without a speed the letter is at its place at once.
      const double ms = Speed > 0 ? d * kFlightFactor / Speed : 0.0;
      StageDuration = static_cast<int32_t>(std::min<double>(RoundHalfUp(ms), INT32_MAX));
      if (Trail) {
        Trail->SetProperty("emission_x", Variant(X1));
        Trail->SetProperty("emission_y", Variant(Y1));
        // In degrees: a flight to the right gives 90, straight down (Y growing) gives 0, and
        // straight up gives 180.
        Trail->SetProperty("direction",
                           Variant(90.0 - std::atan2(double(Y2) - Y1, double(X2) - X1) * 180.0 /
                                              std::numbers::pi));
      }
      TrailX = TrailY = 0;
      if (Letter) {
        Letter->SetLeft(X1);
        Letter->SetTop(Y1);
        TRect rect{};
        auto* text = dynamic_cast<ITextWidget*>(Letter.get());
        if (text && text->GetSymbolPosition(1, rect)) {
          // The trail follows the middle of the letter's first symbol, less 5 px; the offset stays
          // 0 without a text widget or symbol position.
          TrailX = (rect.Right - rect.Left) / 2 - 5;
          TrailY = (rect.Bottom - rect.Top) / 2 - 5;
        }
      }
      break;
    }
    case 2:
      StageDuration = kArrivalTime;
      Arrive();
      break;
    case 3:
      // Without a burst there is nothing to wait for, so stage 3 kills the group at once.
      if (!Burst) {
        SetDead(true);
        break;
      }
      // Stage 3 lasts the burst's "lifetime_max", or 0 ms without one.
      StageDuration = Burst->GetProperty("lifetime_max").AsIntDef(0);
      break;
    default:
      SetDead(true);
  }
}

void TScenarioShowLetter::Arrive() {
  IGameBoardControl* board = GetGameBoard();
  PlayBoardSound(board, "sound_letter");
  if (board) {
    // The letter is uncovered even when the board has no flyout widget.
    board->UncoverLetter(NumLetter);
    Ref<IWidgetCollection> boardChildren = board->GetChildren();
    Ref<IWidget> flyout = boardChildren ? boardChildren->Find("widget_flyoutscore") : nullptr;
    // The score is added and the points picture made only when the board has a
    // "widget_flyoutscore" child.
    if (flyout) {
      flyout->SetProperty("text", Variant(std::to_string(Score)));
      board->SetScore(SaturatedSum(board->GetScore(), Score));
      Ref<TParamCollection> params = Create<TParamCollection>();
      // The name is the numeric sum: letter 3 with score 50 gives "53".
      params->SetValue("name", Variant(std::to_string(int64_t{NumLetter} + Score)));
      // The points picture starts 5 px left of the letter's place, moves 100 px down and fades
      // from 255 to 100 over 1000 ms.
      params->SetValue("x1", Variant(std::to_string(int64_t{X2} - 5)));
      params->SetValue("y1", Variant(std::to_string(Y2)));
      params->SetValue("x2", Variant(std::to_string(int64_t{X2} - 5)));
      params->SetValue("y2", Variant(std::to_string(int64_t{Y2} + 100)));
      params->SetValue("start_trans_level", Variant("255"));
      params->SetValue("end_trans_level", Variant("100"));
      params->SetValue("lifetime", Variant("1000"));
      IWidgetOwner* parent = GetParent();
      Ref<IWidget> points =
          parent ? parent->CreateWidgetFromFactory("move_score", params.get()) : nullptr;
      if (points && boardChildren) {
        points->SetParent(parent);
        points->SetProperty("surface", Variant(Ref<IUnknown>(flyout->RenderToSurface())));
        // If the board refuses the points widget, its links are released.
        if (!boardChildren->AddWidget(points)) points->ReleaseLinks();
      }
    }
  }
  if (Trail) {
    Trail->SetVisible(false);
    Trail->Pause();
  }
  if (Letter) Letter->SetVisible(false);
  if (Burst) {
    Burst->SetVisible(true);
    Burst->Resume();
    Burst->SetProperty("emission_x", Variant(int64_t{X2} + 5));
    Burst->SetProperty("emission_y", Variant(int64_t{Y2} + 5));
  }
}

void TScenarioShowLetter::StageTick() {
  const int64_t t = StageTime();
  if (Stage == 1) {
    // Linear in time, with f capped at 1 so the letter stops at its place if the stage runs past
    // its length.
    const double f = StageDuration > 0 ? std::min(1.0, double(t) / double(StageDuration)) : 1.0;
    const double px = X1 + (double(X2) - X1) * f;
    const double py = Y1 + (double(Y2) - Y1) * f;
    if (Trail) {
      Trail->SetProperty("emission_x", Variant(RoundHalfUp(px + TrailX)));
      Trail->SetProperty("emission_y", Variant(RoundHalfUp(py + TrailY)));
    }
    if (Letter) {
      Letter->SetLeft(px);
      Letter->SetTop(py);
    }
  } else if (Stage == 2 && Burst) {
    // During the arrival, the burst's emission fades from 100 to 0 over kArrivalTime.
    Burst->SetProperty("emission_count", Variant(FadingEmission(100.0, t, kArrivalTime)));
  }
}

// ---------------------------------------------------------------------------------------------
// TScenarioAddLife

void TScenarioAddLife::Initialize() {
  TStagedGroupScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioAddLife>());
}

void TScenarioAddLife::LoadFromStorage(IHierStorage* storage) {
  TStagedGroupScenario::LoadFromStorage(storage);
  if (!storage) return;
  TimeStage1 = ReadInt(storage, "TimeStage1", 1);
}

void TScenarioAddLife::ReleaseLinks() {
  Burst = nullptr;
  TStagedGroupScenario::ReleaseLinks();
}

void TScenarioAddLife::FindParts() {
  Burst = OwnChild(this, "stsystem");
}

void TScenarioAddLife::BeginStage() {
  switch (Stage) {
    case 1:
      StageDuration = TimeStage1;
      if (IGameBoardControl* board = GetGameBoard()) {
        // One life is added, clamped so the count never wraps.
        board->SetLives(SaturatedSum(board->GetLives(), 1));
        PlayBoardSound(board, "sound_add_life");
      }
      break;
    case 2:
      StageDuration = kFadeOutTime;
      // Stage 2 stops the emission and lasts kFadeOutTime; the next stage kills the group.
      if (Burst) Burst->SetProperty("emission_count", Variant(0));
      break;
    default:
      SetDead(true);
  }
}

void TScenarioAddLife::StageTick() {
  if (Stage == 1 && Burst)
    Burst->SetProperty("emission_count", Variant(FadingEmission(400.0, StageTime(), TimeStage1)));
}

}  // namespace vc
