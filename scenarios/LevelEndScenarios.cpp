/*
 * Drives the end of a level as stage machines. The won level steps through stages 1 to 7: each
 * SetStage call sets up widgets, sounds, tracked children and a negative start time, and
 * UpdateStage then animates that stage from the clock on every update. Balls leave through
 * SendBallAway, which renders a ball, takes it from its hole and launches a fading "move_ball"
 * child along a trip from CompleteTrip or a plain drop. The lost level runs a message fade, a drop
 * timed by FailedDropDelay and a pause. HeldWidget, Emitter and FlyoutScore carry state from
 * SetStage into later updates.
 */
#include "scenarios/LevelEndScenarios.h"

#include <algorithm>
#include <cmath>

#include "foundation/Params.h"
#include "widgets/ButtonNames.h"

namespace vc {

namespace {

// The web's point that the burst and the gather patterns turn about.
constexpr double kGatherX = 300, kGatherY = 300;

// Keeps only the low eight bits. The stage ramps pass values between 0 and 255: at t = -1250 of a
// 2500 ms fade, -1250 * -255 / 2500 truncates to 127.
uint8_t Level8(int64_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

// Takes the ball out of the hole and flies its picture from where it sat, fading out, on the
// trip that `plan` makes of the start point and the ball's offset. False without a ball.
template <class Plan>
bool SendBallAway(TVellichordScenario* scenario, IWidget* hole, bool track, Plan plan) {
  IGameBoardControl* board = scenario->GetGameBoard();
  Ref<IWidget> ball = board && hole ? Ref<IWidget>(board->GetBallOfHole(hole)) : nullptr;
  if (!ball) return false;
  // ox and oy are the ball's global offset. Added to the hole's position, they give the start
  // point, and the plan also gets them so a target can keep the ball placed as it sits in its
  // hole.
  const double ox = ball->GetGlobalLeft(), oy = ball->GetGlobalTop();
  const double x1 = hole->GetLeft() + ox, y1 = hole->GetTop() + oy;
  // Rendered before TakeBallFromHole so the picture shows the ball as it sits.
  Ref<ISurface> picture = ball->RenderToSurface();
  TakeBallFromHole(hole);
  const TBallTrip trip = plan(x1, y1, ox, oy);
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", hole->GetName());
  params->SetValue("x1", PixelParam(x1));
  params->SetValue("y1", PixelParam(y1));
  params->SetValue("x2", PixelParam(trip.X2));
  params->SetValue("y2", PixelParam(trip.Y2));
  params->SetValue("lifetime", Variant(std::to_string(trip.Lifetime)));
  params->SetValue("start_trans_level", Variant("255"));
  params->SetValue("end_trans_level", Variant("0"));
  // Only a tracked flight holds the calling stage open until the flight ends.
  if (Ref<IWidget> move = scenario->CreateChild("move_ball", params.get(), track)) {
    move->SetProperty("surface", Variant(Ref<IUnknown>(picture)));
    // The delay goes unrounded; the widget's clock keeps it in whole ms.
    move->SetProperty("currenttime", Variant(-trip.Delay));
  }
  // The ball's own links are released once its picture and position have been taken.
  ball->ReleaseLinks();
  return true;
}

// A straight fall of kDropDistance below the start over 500 ms. The delay is left to the caller
// and stays 0 unless set.
void PlaceDrop(TBallTrip& trip, double x1, double y1) {
  trip.X2 = x1;
  trip.Y2 = y1 + kDropDistance;
  trip.Lifetime = 500;
}

// The spread of pattern 0: the middle spokes first, the outer ring at once.
double SpokeSpread(int32_t ring, int32_t angle, int32_t levels, int32_t angles) {
  // With 3 levels and 8 angles, ring 1 angle 0 waits |3.5 - 0| * 2 / 4 * 400 = 700 ms and angles 3
  // and 4 of that ring wait 100 ms. Ring 3 waits 0 ms whatever its angle.
  return std::abs((angles - 1) / 2.0 - angle) * (levels - ring) / (levels + 1.0) * 400;
}

}  // namespace

// Patterns 1 and 2 start inner rings first: ring r waits r / (levels + 1) * 400 ms, so with 3
// levels ring 1 waits 100 ms and ring 3 waits 300 ms. Any pattern other than 0 and 1 takes the
// gather path.
TBallTrip CompleteTrip(int32_t pattern, int32_t ring, int32_t angle, int32_t levels, int32_t angles,
                       IWidget* hole, double x1, double y1, double ox, double oy) {
  TBallTrip trip;
  if (pattern == 0) {
    PlaceDrop(trip, x1, y1);
    trip.Delay = SpokeSpread(ring, angle, levels, angles);
    return trip;
  }
  trip.Delay = ring / (levels + 1.0) * 400;
  if (pattern == 1) {
    // The ball moves by its hole's offset from the gather point, so it ends twice as far from
    // (300, 300) as its hole, on the same line.
    trip.X2 = x1 + (hole->GetLeft() - kGatherX);
    trip.Y2 = y1 + (hole->GetTop() - kGatherY);
    trip.Lifetime = 1000;
  } else {
    // Every ball lands on the gather point shifted by the ball's offset within its hole.
    trip.X2 = kGatherX + ox;
    trip.Y2 = kGatherY + oy;
    trip.Lifetime = 600;
  }
  return trip;
}

int32_t FailedDropDelay(int32_t pattern, int32_t ring, int32_t angle, int32_t levels,
                        int32_t angles) {
  // Pattern 1 runs outer ring first: with 3 levels, ring 3 starts at 0 ms and ring 1 at 2 / 4 *
  // 400 = 200 ms. Either delay is rounded half up and clamped to int32.
  const double delay = pattern == 0 ? SpokeSpread(ring, angle, levels, angles)
                                    : (levels - ring) / (levels + 1.0) * 400;
  return ClampToInt32(RoundHalfUp(delay));
}

int32_t TimeBonusPoints(int64_t timeLeft, int64_t levelSeconds, int64_t timeLimit) {
  // Level seconds beyond the limit in ms count as extra time left, and partial seconds are
  // truncated before the tenfold. For example, 12500 ms left, a 90 s level and an 80000 ms limit
  // give (12500 + 10000) / 1000 * 10 = 220. A level no longer than its limit adds nothing.
  const int64_t extra = std::max<int64_t>(0, levelSeconds * 1000 - timeLimit);
  return ClampToInt32((std::max<int64_t>(0, timeLeft) + extra) / 1000 * 10);
}

// ---------------------------------------------------------------------------------------------
// TScenarioLevelComplete

void TScenarioLevelComplete::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioLevelComplete>());
}

const TPropertyTable& TScenarioLevelComplete::ClassProperties() {
  using W = TScenarioLevelComplete;
  // Built once. The setter takes any variant that converts to a bool and falls back to false.
  static const TPropertyTable table(
      TVellichordScenario::ClassProperties(),
      {
          TProperty<W>{"fast_complete", [](W& w) { return Variant(w.FastComplete); },
                       [](W& w, const Variant& v) { w.FastComplete = v.AsBoolDef(false); }},
      });
  return table;
}

void TScenarioLevelComplete::ReleaseLinks() {
  HeldWidget = nullptr;
  Emitter = nullptr;
  FlyoutScore = nullptr;
  TVellichordScenario::ReleaseLinks();
}

Ref<IWidget> TScenarioLevelComplete::BoardWidget(const std::string& name) {
  return ChildWidget(GetGameBoard(), name);
}

void TScenarioLevelComplete::SetEmission(double count) {
  // Non-finite counts become 0, and the rest are rounded half up and clamped. Without an emitter,
  // nothing is set.
  if (Emitter)
    Emitter->SetProperty("emission_count",
                         Variant(ClampToInt32(RoundHalfUp(std::isfinite(count) ? count : 0))));
}

void TScenarioLevelComplete::BeginScenario() {
  // The flag is cleared on every start, so a value set before the start does not carry over.
  FastComplete = false;
  if (GetGameBoard()) SetStage(1);
}

void TScenarioLevelComplete::Update(int32_t dt) {
  // Holds a reference so the object stays alive through this call even if a stage change drops the
  // others.
  Ref<TScenarioLevelComplete> self(this);
  TVellichordScenario::Update(dt);
  if (IsDead() || !GetGameBoard()) return;
  // Fast mode leaves the current stage on every update, whatever its children and delay. The stage
  // after 7 kills the scenario, so IsDead is checked again before animating.
  if (FastComplete) SetStage(Stage + 1);
  if (!IsDead()) UpdateStage();
}

void TScenarioLevelComplete::FinishTimeBonus() {
  if (!BonusCounting) return;
  BonusCounting = false;
  if (Ref<IWidget> chameleon = WindowWidget(GetParent(), "chameleon_control")) {
    chameleon->SetProperty("ChameleonCurrentTime", Variant(0));
    chameleon->SetProperty("ChameleonBonusMode", Variant(false));
  }
  // Dropping FlyoutScore also stops stage 2's update from calling this again once the count is
  // over.
  FlyoutScore = nullptr;
  if (Ref<IWidget> panel = BoardWidget("widget_bonusscore")) panel->SetVisible(false);
}

void TScenarioLevelComplete::UpdateStage() {
  const int64_t t = GetCurrentTime();
  IGameBoardControl* board = GetGameBoard();
  switch (Stage) {
    case 2:
      // Stage 2 starts at time 0 and counts for CountTime ms.
      if (t < CountTime) {
        // The bonus sound is requested on every update while the count runs.
        PlaySoundOnBoard("sound_time_bonus");
        if (FlyoutScore) {
          // The figure climbs with time and holds the full value for the last kBonusFullShow ms.
          // With a bonus of 120 and a 2000 ms count, t = 800 shows round(800 / 1600 * 120) = 60.
          const int64_t shown =
              t < CountTime - kBonusFullShow
                  ? RoundHalfUp(double(t) / (CountTime - kBonusFullShow) * TimeBonus)
                  : TimeBonus;
          FlyoutScore->SetProperty("text", Variant(std::to_string(shown)));
        }
        // The timer drains from the time left to 0 over the count: 30000 ms left shows 15000 at t
        // = 1000.
        if (Ref<IWidget> chameleon = WindowWidget(GetParent(), "chameleon_control"))
          chameleon->SetProperty(
              "ChameleonCurrentTime",
              Variant(ClampToInt32(int64_t{board->GetTimeLeft()} * (CountTime - t) / CountTime)));
      } else if (FlyoutScore) {
        FinishTimeBonus();
      }
      break;
    case 3:
      // Stage 3 starts at 0. Emission falls from EmissionTotal along a square root to 0 at 3000 ms
      // and stays there.
      SetEmission(EmissionTotal * std::sqrt(std::max(0.0, (3000.0 - t) / 3000.0)));
      break;
    case 4:
      // Stage 4 runs from -2500 to 0. Emission fades along a square root while the web's opacity
      // falls linearly from 255 to 0.
      SetEmission(EmissionTotal * std::sqrt(std::max(0.0, -t / 2500.0)));
      if (HeldWidget) HeldWidget->SetTransparentLevel(Level8(t * -255 / 2500));
      break;
    case 5:
      // Stage 5 runs from -1500 to 0. The level part's emission rises from 0 to EmissionTotal
      // while the frog fades from 255 to 0.
      SetEmission(double((t + 1500) * EmissionTotal / 1500));
      if (HeldWidget) HeldWidget->SetTransparentLevel(Level8(t * -255 / 1500));
      break;
    case 6:
      // Stage 6 runs from -2500 to 0. Emission falls to 0 by -1250 while the level part fades in
      // from 0 to 255.
      SetEmission(double(EmissionTotal - (t + 2500) * EmissionTotal / 1250));
      if (HeldWidget) HeldWidget->SetTransparentLevel(Level8(t * 255 / 2500 + 255));
      break;
    default:
      break;
  }
}

void TScenarioLevelComplete::SetStage(int32_t n) {
  IGameBoardControl* board = GetGameBoard();
  // Leaving stage 2 early, as fast mode can, still ends the bonus count.
  if (Stage == 2 && n != 2) FinishTimeBonus();
  // The clock restarts at 0 for every stage; stages that need a lead-in set it negative below.
  SetCurrentTime(0);
  Stage = n;
  if (!board) {
    SetDead(true);
    return;
  }
  IWidgetOwner* parent = GetParent();
  switch (n) {
    case 1:
      HeldWidget = BoardWidget("widget_level_complete");
      if (HeldWidget) {
        HeldWidget->SetVisible(true);
        // The caption holds for 2000 ms before the stage can end.
        SetCurrentTime(-2000);
        PlaySoundOnBoard("sound_level_complete");
      }
      return;
    case 2: {
      if (HeldWidget) HeldWidget->SetVisible(false);
      HeldWidget = nullptr;
      TimeBonus = 0;
      // Levels without a time limit skip the bonus and go straight to stage 3 with TimeBonus left
      // at 0.
      if (board->GetLevelTimeLimit() < 1) {
        SetStage(3);
        return;
      }
      Ref<IVCLevel> level = board->GetCurrentLevel();
      TimeBonus = TimeBonusPoints(board->GetTimeLeft(), level ? level->GetTime() : 0,
                                  board->GetLevelTimeLimit());
      CountTime = kBonusCountTime;
      BonusCounting = true;
      if (Ref<IWidget> chameleon = WindowWidget(parent, "chameleon_control"))
        chameleon->SetProperty("ChameleonBonusMode", Variant(true));
      Ref<IWidget> panel = BoardWidget("widget_bonusscore");
      if (!panel) return;
      panel->SetVisible(true);
      // The flying score is also the counting text, which stage 2's update rewrites while the
      // count runs.
      FlyoutScore = ChildWidget(panel.get(), "widget_flyoutscore");
      Ref<IWidget> score = WindowWidget(parent, "text_score");
      if (!FlyoutScore || !score) return;
      FlyoutScore->SetProperty("text", Variant(std::to_string(TimeBonus)));
      Ref<TParamCollection> params = Create<TParamCollection>();
      SetTextParam(params.get(), "name", "timebonusscore");
      params->SetValue("x1", PixelParam(panel->GetLeft() + FlyoutScore->GetLeft()));
      params->SetValue("y1", PixelParam(panel->GetTop() + FlyoutScore->GetGlobalTop()));
      params->SetValue("x2", PixelParam(score->GetLeft() - 100));
      params->SetValue("y2", PixelParam(score->GetTop()));
      params->SetValue("start_trans_level", Variant("255"));
      params->SetValue("end_trans_level", Variant("100"));
      params->SetValue("lifetime", Variant("1000"));
      // Tracked, and its clock begins at -CountTime so it starts only after the count. The stage
      // therefore waits for the figure to reach the score.
      if (Ref<IWidget> flight = CreateChild("move_score", params.get(), true)) {
        flight->SetProperty("surface", Variant(Ref<IUnknown>(FlyoutScore->RenderToSurface())));
        flight->SetProperty("currenttime", Variant(-CountTime));
        flight->SetTransparentLevel(0);
      }
      return;
    }
    case 3: {
      PlaySoundOnBoard("sound_level_complete" + std::to_string(RandomDraw(3) + 1));
      // The bonus is added here, after its count, so a skipped stage 2 adds 0.
      board->SetScore(ClampToInt32(int64_t{board->GetScore()} + TimeBonus));
      // The random draw picks the leaving pattern that CompleteTrip uses.
      DropBalls(RandomDraw(3));
      if (Ref<IWidget> menu = WindowWidget(parent, kButtonMenu)) menu->SetVisible(false);
      if (Ref<IWidget> next = WindowWidget(parent, kButtonNext)) next->SetVisible(true);
      if (Ref<IWidget> letters = WindowWidget(parent, "letters_group")) {
        Emitter = WindowWidget(parent, "ParticleSystemLocationItems");
        if (Emitter) {
          EmissionTotal = 1000;
          Emitter->SetVisible(true);
          Emitter->SetPaused(false);
          Emitter->SetProperty("emission_count", Variant(EmissionTotal));
          // With 1000 particles the step is 2000 / 1000 + 1 = 3.
          Emitter->SetProperty("delta_step", Variant(2000 / EmissionTotal + 1));
          Emitter->SetProperty("widget", Variant(Ref<IUnknown>(letters)));
        }
        letters->SetVisible(false);
      }
      if (Ref<IWidget> items = WindowWidget(parent, "location_items")) {
        items->SetVisible(true);
        items->SetTransparentLevel(255);
        // The location pictures cycle every five levels: level 7 shows frame 1.
        items->SetProperty("currentframe", Variant(int32_t((int64_t{board->GetLevel()} - 1) % 5)));
        Ref<TParamCollection> params = Create<TParamCollection>();
        SetTextParam(params.get(), "name", "appeaing_loc_item");
        params->SetValue("timetolive", Variant("3000"));
        params->SetValue("start_trans_level", Variant("0"));
        params->SetValue("end_trans_level", Variant("255"));
        params->SetValue("makeinvisible", Variant("no"));
        // Not tracked, so the 3000 ms fade-in does not hold the stage open.
        if (Ref<IWidget> fade = CreateChild("transparent_widget", params.get(), false))
          fade->SetProperty("widget", Variant(Ref<IUnknown>(items)));
      }
      return;
    }
    case 4: {
      // Stage 4 fades from whatever emission stage 3 reached.
      if (Emitter) EmissionTotal = Emitter->GetProperty("emission_count").AsIntDef(0);
      if (Ref<IWidget> group = WindowWidget(parent, "backgroundgroup")) {
        // HeldWidget keeps its previous value when the web is missing.
        if (Ref<IWidget> web = ChildWidget(group.get(), "web")) HeldWidget = web;
        group->SetProperty("caching", Variant(false));
      }
      SetCurrentTime(-2500);
      return;
    }
    case 5: {
      if (HeldWidget) {
        HeldWidget->SetVisible(false);
        HeldWidget->SetTransparentLevel(255);
      }
      if (Emitter) {
        Emitter->SetVisible(false);
        Emitter->SetPaused(true);
      }
      if (!FastComplete)
        PlaySoundOnBoard("sound_level_complete" + std::to_string(RandomDraw(3) + 1));
      Ref<IWidget> main =
          ChildWidget(WindowWidget(parent, "backgroundgroup").get(), "mainbackground");
      Emitter = ChildWidget(main.get(), "ParticleSystemLevelParts");
      Ref<IWidget> part = ChildWidget(ChildWidget(main.get(), "level_parts_declaration").get(),
                                      "level" + std::to_string(board->GetLevel()));
      if (Emitter && part) {
        // One particle per 500 square pixels of the level part: 200 by 150 gives 60, with a step
        // of 2000 / 60 + 1 = 34. Parts under 500 pixels give 0, and the guard then skips the step.
        EmissionTotal = ClampToInt32(int64_t{part->GetWidth()} * part->GetHeight() / 500);
        Emitter->SetVisible(true);
        Emitter->SetPaused(false);
        Emitter->SetProperty("emission_count", Variant(0));
        if (EmissionTotal > 0)
          Emitter->SetProperty("delta_step", Variant(2000 / EmissionTotal + 1));
        Emitter->SetProperty("widget", Variant(Ref<IUnknown>(part)));
      }
      if (Ref<IWidget> frog = ChildWidget(main.get(), "frog")) HeldWidget = frog;
      SetCurrentTime(-1500);
      return;
    }
    case 6: {
      if (HeldWidget) {
        HeldWidget->SetVisible(false);
        HeldWidget->SetTransparentLevel(255);
      }
      Ref<IWidget> main =
          ChildWidget(WindowWidget(parent, "backgroundgroup").get(), "mainbackground");
      if (Ref<IWidget> parts = ChildWidget(main.get(), "level_parts_declaration")) {
        parts->SetVisible(true);
        if (Ref<IWidget> part =
                ChildWidget(parts.get(), "level" + std::to_string(board->GetLevel()))) {
          part->SetVisible(true);
          HeldWidget = part;
        }
      }
      SetCurrentTime(-2500);
      return;
    }
    case 7:
      if (HeldWidget) HeldWidget->SetTransparentLevel(255);
      HeldWidget = nullptr;
      if (Emitter) {
        Emitter->SetVisible(false);
        Emitter->SetPaused(true);
      }
      Emitter = nullptr;
      // A 100 ms pause. The next stage is outside 1 to 7, so it kills the scenario.
      SetCurrentTime(-100);
      return;
    default:
      SetDead(true);
      return;
  }
}

void TScenarioLevelComplete::DropBalls(int32_t pattern) {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  // The web's children are hidden before the balls leave.
  if (Ref<IWidget> web = WindowWidget(GetParent(), "web"))
    if (Ref<IWidgetCollection> children = web->GetChildren())
      for (int32_t i = 0; i < children->GetCount(); ++i)
        if (IWidget* child = children->WidgetAt(i)) child->SetVisible(false);
  const int32_t levels = board->GetWebLevels(), angles = board->GetWebAngles();
  // Ring 0 is skipped. Of the balls, only the flight from hole (1, 0) is tracked, so it alone
  // holds stage 3 open.
  for (int32_t r = 1; r <= levels; ++r)
    for (int32_t a = 0; a < angles; ++a) {
      Ref<IWidget> hole = board->GetHole(r, a);
      if (!hole) continue;
      SendBallAway(this, hole.get(), r == 1 && a == 0,
                   [&](double x1, double y1, double ox, double oy) {
                     return CompleteTrip(pattern, r, a, levels, angles, hole.get(), x1, y1, ox, oy);
                   });
    }
}

// ---------------------------------------------------------------------------------------------
// TScenarioLevelCompleteBallFall

void TScenarioLevelCompleteBallFall::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioLevelCompleteBallFall>());
}

void TScenarioLevelCompleteBallFall::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  Hole1 = ReadText(storage, "hole1");
  Delay = ReadInt(storage, "delay", 0);
}

void TScenarioLevelCompleteBallFall::SetParent(IWidgetOwner* owner) {
  TVellichordScenario::SetParent(owner);
  // The wait runs on the scenario's own clock: a delay of 300 sets the time to -300. Widening to
  // int64 before negating lets the clamp handle any int32.
  SetCurrentTime(ClampToInt32(-int64_t{Delay}));
}

void TScenarioLevelCompleteBallFall::BeginScenario() {
  Ref<IWidget> hole = FindHoleByName(GetGameBoard(), Hole1);
  if (!hole) return;
  // A plain drop with no delay of its own, since the wait was already spent on the clock.
  SendBallAway(this, hole.get(), true, [](double x1, double y1, double, double) {
    TBallTrip trip;
    PlaceDrop(trip, x1, y1);
    return trip;
  });
}

// ---------------------------------------------------------------------------------------------
// TScenarioLevelFailed

void TScenarioLevelFailed::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioLevelFailed>());
}

void TScenarioLevelFailed::ReleaseLinks() {
  Message = nullptr;
  TVellichordScenario::ReleaseLinks();
}

void TScenarioLevelFailed::BeginScenario() {
  if (GetGameBoard()) SetStage(1);
}

void TScenarioLevelFailed::FadeMessage(const std::string& name, int32_t from, int32_t to,
                                       int32_t ms, bool hide) {
  if (!Message) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", name);
  params->SetValue("start_trans_level", Variant(std::to_string(from)));
  params->SetValue("end_trans_level", Variant(std::to_string(to)));
  params->SetValue("timetolive", Variant(std::to_string(ms)));
  params->SetValue("makeinvisible", Variant(hide ? "yes" : "no"));
  // Tracked, so the stage lasts as long as the fade.
  if (Ref<IWidget> fade = CreateChild("transparent_widget", params.get(), true))
    fade->SetProperty("widget", Variant(Ref<IUnknown>(Message)));
}

void TScenarioLevelFailed::SetStage(int32_t n) {
  IGameBoardControl* board = GetGameBoard();
  Stage = n;
  if (!board) {
    SetDead(true);
    return;
  }
  switch (n) {
    case 1: {
      PlaySoundOnBoard("sound_loose_life");
      // A level with a time limit and under 1 ms left was lost on time. Every other loss is shown
      // as no moves.
      const bool timeOut = board->GetLevelTimeLimit() >= 1 && board->GetTimeLeft() < 1;
      Message = ChildWidget(board, timeOut ? "widget_time_out" : "widget_no_moves");
      if (Message) Message->SetVisible(true);
      FadeMessage("MessaageWidget", 0, 255, 1000, false);
      return;
    }
    case 2:
      FadeMessage("MessageWidget", 250, 255, 500, false);
      return;
    case 3:
      FadeMessage("MessaageWidget", 255, 0, 1000, true);
      return;
    case 4:
      // The random draw picks FailedDropDelay's pattern.
      DropBalls(RandomDraw(2));
      return;
    case 5:
      // A 3000 ms pause with nothing tracked. The next stage is outside 1 to 5 and kills the
      // scenario.
      SetCurrentTime(-3000);
      return;
    default:
      SetDead(true);
      return;
  }
}

void TScenarioLevelFailed::DropBalls(int32_t pattern) {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  const int32_t levels = board->GetWebLevels(), angles = board->GetWebAngles();
  for (int32_t r = 1; r <= levels; ++r)
    for (int32_t a = 0; a < angles; ++a) {
      Ref<IWidget> hole = board->GetHole(r, a);
      // Only holes that still hold a ball drop, and only the flight from hole (1, 0) is tracked.
      if (hole && board->GetBallOfHole(hole.get()))
        StartBallFall(r, a, FailedDropDelay(pattern, r, a, levels, angles), r == 1 && a == 0);
    }
}

void TScenarioLevelFailed::StartBallFall(int32_t ring, int32_t angle, int32_t delay, bool track) {
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> hole = board ? board->GetHole(ring, angle) : nullptr;
  if (!hole) return;
  // The caller's delay rides in the trip, and SendBallAway applies it as the flight's negative
  // start time.
  SendBallAway(this, hole.get(), track, [delay](double x1, double y1, double, double) {
    TBallTrip trip;
    PlaceDrop(trip, x1, y1);
    trip.Delay = delay;
    return trip;
  });
}

}  // namespace vc
