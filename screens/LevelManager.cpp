/*
 * Runs one level of the board: the owning board plays scenarios, and ScenarioFinished moves a
 * state machine from level start to waiting for the player, then to the swap, then to repeated
 * explosions and falls or a swap back, then to the next turn, and finally to the level result.
 * Mouse handlers select balls and start swaps only while waiting for the player. Update runs the
 * level clock, idle shines and hover animation. BeginTurn finds a chain-making swap to hint and
 * shows one-time tips, and HolesExploded scores each explosion wave. SetOwner must come first;
 * DetachOwner clears the links while the board is still reachable.
 */
#include "screens/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/ErrorReport.h"
#include "foundation/SimpleXML.h"
#include "scenarios/GameScenario.h"
#include "widgets/ButtonNames.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

namespace {

constexpr int64_t kScoreMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kScoreMin = std::numeric_limits<int32_t>::min();

// A product that sticks at the 64-bit limits instead of wrapping.
int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t out = 0;
  // On overflow the result sticks at the limit matching the product's sign; for example, -2 times
  // the 64-bit maximum gives the 64-bit minimum.
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min()
                            : std::numeric_limits<int64_t>::max();
}

// The states in which the player cannot act.
bool IsOpeningOrEnd(TGameBoardState state) {
  return state == gbs_StartLevel || state == gbs_GameOver || state == gbs_LevelComplete;
}

Ref<TParamCollection> MakeParams() {
  return Create<TParamCollection>();
}

std::string HoleNameOf(const Ref<IWidget>& hole, const std::string& fallback) {
  return hole ? hole->GetName() : fallback;
}

// Where a picture's top left goes for its middle to stand over the point; without a picture,
// the point itself.
TPoint PictureCorner(const TBoardPoint& middle, const Ref<ISurface>& picture) {
  const double width = picture ? picture->GetWidth() : 0,
               height = picture ? picture->GetHeight() : 0;
  // For a middle at (100, 50) and a 40x20 picture the corner is (80, 40).
  return {RoundToInt32(middle.X - width / 2.0), RoundToInt32(middle.Y - height / 2.0)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Links to the board and the game

IWidgetOwner* TGameMainLevelManager::OwnerAsWidgetOwner() const {
  // The owner is reached as a widget; this returns null when it is not also a widget owner.
  return Owner ? dynamic_cast<IWidgetOwner*>(static_cast<IWidget*>(Owner)) : nullptr;
}

// Searches the window that holds the board, not the board's own children.
Ref<IWidget> TGameMainLevelManager::FindWindowWidget(const std::string& name) const {
  IWidgetOwner* board = OwnerAsWidgetOwner();
  IWindow* window = board ? board->GetWindow() : nullptr;
  Ref<IWidgetCollection> widgets = window ? window->GetWidgets() : nullptr;
  return widgets ? widgets->Find(name) : nullptr;
}

namespace {

Ref<IGameScreenOwner> GameOf(IWidgetOwner* board) {
  IEventHandler* handler = board ? board->GetEventHandler() : nullptr;
  IGame* game = handler ? handler->GetGame() : nullptr;
  return QueryInterface<IGameScreenOwner>(game);
}

}  // namespace

int32_t TGameMainLevelManager::Random(int32_t n) const {
  IWidgetOwner* board = OwnerAsWidgetOwner();
  IEngine* engine = board ? board->GetEngine() : nullptr;
  // Returns 0 with no engine or when n is 0 or less; otherwise the result is kept within 0..n-1.
  if (!engine || n <= 0) return 0;
  return std::clamp(engine->Random(n), 0, n - 1);
}

bool TGameMainLevelManager::HintsOn() const {
  IWidgetOwner* board = OwnerAsWidgetOwner();
  IEngine* engine = board ? board->GetEngine() : nullptr;
  try {
    Ref<IGameScreenOwner> game = GameOf(board);
    if (!game) return false;
    // Any value other than "no" turns hints on; an error while reading the option counts as off.
    return game->GetParamValue("ShowHints").AsString() != "no";
  } catch (const std::exception& e) {
    ReportSwallowed(engine, "option ShowHints", e);
    return false;
  } catch (...) {
    ReportSwallowed(engine, "option ShowHints");
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Level start and end, states

void TGameMainLevelManager::SetOwner(ILevelManagerOwner* owner) {
  TAbstractLevelManager::SetOwner(owner);
  if (!Owner) return;
  // The board is cleared and set up before the level starts.
  Owner->ClearBoard();
  Owner->SetupLevel();
  StartLevel();
  // StartLevel may have run the first turn already; that turn shows no tip.
  WebWidget = FindWindowWidget("web");
  const int32_t level = Owner->GetLevel();
  // Tips 1 and 3 belong to level 1 (tip 3 only with a time limit) and tip 5 to level 3; each is
  // shown at most once.
  Tip1Pending = level == 1;
  Tip3Pending = level == 1 && Owner->GetLevelTimeLimit() >= 1;
  Tip5Pending = level == 3;
}

void TGameMainLevelManager::DetachOwner() {
  // The hint and the selection mark go while the board is still known.
  WebWidget = nullptr;
  // StopHint and SelectBall need the owner, so they run before the base detach clears it.
  StopHint();
  HintLink = nullptr;
  SwapLink = nullptr;
  SelectBall(nullptr);
  TAbstractLevelManager::DetachOwner();
}

void TGameMainLevelManager::StartLevel() {
  if (!Owner) return;
  // When the opening scenario starts, its end calls BeginTurn through ScenarioFinished; otherwise
  // the turn begins at once.
  if (Owner->StartScenario(kScenarioStartLevel, nullptr, true))
    SetState(gbs_StartLevel);
  else
    BeginTurn();
}

void TGameMainLevelManager::EndLevel(bool complete) {
  if (!Owner) return;
  Ref<IWidget> scenario =
      Owner->StartScenario(complete ? kScenarioLevelComplete : kScenarioLevelFailed, nullptr, true);
  SetState(complete ? gbs_LevelComplete : gbs_GameOver);
  // With no end scenario the result is reported here; otherwise ScenarioFinished reports it for
  // gbs_GameOver or gbs_LevelComplete.
  if (!scenario && Owner) Owner->SetLevelResult(complete);
}

void TGameMainLevelManager::SetState(TGameBoardState state) {
  TAbstractLevelManager::SetState(state);
  // The menu button's mouse stop and the web widget's visibility follow whether the player can
  // act.
  const bool takesInput = !IsOpeningOrEnd(state);
  Ref<ICursorCollection> cursors;
  if (IWidgetOwner* board = OwnerAsWidgetOwner()) {
    if (Ref<IGameScreenOwner> game = GameOf(board)) cursors = game->GetCursors();
    if (Ref<IWidget> menu = FindWindowWidget(kButtonMenu)) menu->SetMouseStop(takesInput);
  }
  if (WebWidget) WebWidget->SetVisible(takesInput);
  if (state == gbs_UserWait) {
    if (cursors) cursors->SetCurrentCursor(cursors->GetDefaultCursorName());
  } else {
    // Every state other than waiting for the player stops the hint and shows the wait cursor.
    StopHint();
    if (cursors) cursors->SetCurrentCursor(kCursorWait);
  }
}

void TGameMainLevelManager::ScenarioFinished(const std::string&) {
  if (!Owner) return;
  switch (State) {
    case gbs_StartLevel:
      BeginTurn();
      break;
    case gbs_ExchangeBalls: {
      TMatrix m;
      Owner->GetMatrix(m);
      // A swap is counted as a move only when it forms a chain; otherwise the same link is swapped
      // back.
      if (HasAnyChain(m, Owner->GetWeb())) {
        Owner->SetExplosionCount(0);
        Owner->SetMoves(Owner->GetMoves() + 1);
        Owner->StartScenario(kScenarioExplosion, nullptr, true);
        SetState(gbs_DoExplosion);
      } else {
        ExchangeBalls(SwapLink);
        SetState(gbs_BackExchangeBalls);
      }
      break;
    }
    case gbs_BackExchangeBalls:
      SetState(gbs_UserWait);
      break;
    case gbs_DoExplosion:
      // Explosions and falls alternate until an explosion leaves nothing to fall, and then a new
      // turn begins.
      if (Owner->NeedsFall()) {
        Owner->StartScenario(kScenarioFalls, nullptr, true);
        SetState(gbs_DoFall);
      } else {
        BeginTurn();
      }
      break;
    case gbs_DoFall:
      Owner->StartScenario(kScenarioExplosion, nullptr, true);
      SetState(gbs_DoExplosion);
      break;
    case gbs_GameOver:
      Owner->SetLevelResult(false);
      break;
    case gbs_LevelComplete:
      Owner->SetLevelResult(true);
      break;
    default:
      break;
  }
}

bool TGameMainLevelManager::IsStuck() const {
  if (!Owner) return false;
  // A chain already standing is not a stuck board: the next swap's cascade takes it.
  if (ChainStanding) return false;
  // The board is stuck only with no bonus balls and no chain-making swap, which is the same sum
  // BeginTurn shows as "changes".
  return Owner->CountBallsOfColor(kColorBonus) + HintSwapCount == 0;
}

bool TGameMainLevelManager::IsTimeOut() const {
  // Time runs out only on a timed level, and only while the player is the one to act.
  return Owner && Owner->GetLevelTimeLimit() > 0 && State == gbs_UserWait &&
         Owner->GetTimeLeft() < 1;
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TGameMainLevelManager::IsBallMovable(IWidget* hole) const {
  if (!hole || !Owner) return false;
  Ref<IBallWidget> ball = Owner->GetBallOfHole(hole);
  // Black balls cannot be moved.
  return ball && ball->GetColor() != kColorBlack;
}

TBoardPoint TGameMainLevelManager::BallMiddle(IWidget* hole) const {
  // The hole's position plus the ball's global offset and half its size; the hole must not be
  // null.
  TBoardPoint p{hole->GetLeft(), hole->GetTop()};
  if (Ref<IBallWidget> ball = Owner ? Owner->GetBallOfHole(hole) : nullptr) {
    p.X += ball->GetGlobalLeft() + ball->GetWidth() / 2.0;
    p.Y += ball->GetGlobalTop() + ball->GetHeight() / 2.0;
  }
  return p;
}

Ref<IWidget> TGameMainLevelManager::FindBallAt(double radius, int32_t x, int32_t y) const {
  if (!Owner) return nullptr;
  Ref<IWidgetCollection> holes = Owner->GetHolesGroup();
  if (!holes) return nullptr;
  // Turns the mouse position into board coordinates.
  const double px = double(x) - double(RoundHalfUp(Owner->GetGlobalLeft()));
  const double py = double(y) - double(RoundHalfUp(Owner->GetGlobalTop()));
  Ref<IWidget> best;
  // Only balls closer than the radius count; the nearest wins, and on a tie the earlier hole is
  // kept.
  double bestDistance = radius;
  for (int i = 0; i < holes->GetCount(); ++i) {
    IWidget* hole = holes->WidgetAt(i);
    Ref<IBallWidget> ball = hole ? Owner->GetBallOfHole(hole) : nullptr;
    if (!ball || !ball->GetVisible()) continue;
    Ref<IWidgetCollection> parts = ball->GetChildren();
    // Balls without a "widgetball" picture are not clickable.
    if (!parts || !parts->Find("widgetball")) continue;
    const TBoardPoint middle = BallMiddle(hole);
    const double d = std::hypot(px - middle.X, py - middle.Y);
    if (d < bestDistance) {
      bestDistance = d;
      best = hole;
    }
  }
  return best;
}

void TGameMainLevelManager::SelectBall(const Ref<IWidget>& hole) {
  // Unmarks the old hole before marking the new one; passing null just clears the selection.
  if (Owner) Owner->SelectHole(SelectedHole.get(), false);
  SelectedHole = hole;
  if (Owner) Owner->SelectHole(SelectedHole.get(), true);
}

void TGameMainLevelManager::ExchangeBalls(const Ref<ILink>& link) {
  if (!Owner || !link) return;
  Ref<TParamCollection> params = MakeParams();
  // Uses the hole widget's name, falling back to the name stored on the link, and escapes it for
  // the scenario's XML parameters.
  params->SetValue("hole1", Variant(XmlEscape(HoleNameOf(link->GetHole1(), link->GetHole1Name()))));
  params->SetValue("hole2", Variant(XmlEscape(HoleNameOf(link->GetHole2(), link->GetHole2Name()))));
  Owner->StartScenario(kScenarioExchangeBalls, params.get(), true);
}

bool TGameMainLevelManager::TrySwap(const Ref<IWidget>& hole) {
  // Callers have checked Owner, SelectedHole and hole; fails when there is no link, the link is
  // broken, or the selected ball cannot move.
  SwapLink = Owner->FindLink(hole->GetName(), SelectedHole->GetName());
  if (!SwapLink || Owner->GetWeb().IsLinkBroken(hole->GetName(), SelectedHole->GetName()))
    return false;
  if (!IsBallMovable(SelectedHole.get())) return false;
  ExchangeBalls(SwapLink);
  SetState(gbs_ExchangeBalls);
  SelectBall(nullptr);
  return true;
}

bool TGameMainLevelManager::MouseDown(int32_t x, int32_t y, int32_t, uint8_t) {
  if (!Owner || State != gbs_UserWait) return false;
  Ref<IWidget> hole = FindBallAt(kClickRadius, x, y);
  if (!IsBallMovable(hole.get())) return false;
  // The first press selects; Picked tells the matching release that this press made the selection,
  // so it must not clear it.
  if (!SelectedHole) {
    Owner->PlaySound("sound_choice");
    SelectBall(hole);
    Picked = true;
    return false;
  }
  // A press on a linked ball swaps at once; a press on another ball moves the selection.
  if (TrySwap(hole)) return false;
  if (hole != SelectedHole) {
    Owner->PlaySound("sound_choice");
    SelectBall(hole);
    Picked = true;
  }
  return false;
}

bool TGameMainLevelManager::MouseUp(int32_t x, int32_t y, int32_t, uint8_t) {
  if (!Owner || State != gbs_UserWait) return false;
  Ref<IWidget> hole = FindBallAt(kClickRadius, x, y);
  // Releasing over another ball after a press lets a drag perform a swap.
  if (IsBallMovable(hole.get())) {
    if (!SelectedHole) {
      Owner->PlaySound("sound_choice");
      SelectBall(hole);
    } else if (!TrySwap(hole)) {
      // A press and release on one ball keeps it selected; a second click lets it go.
      if (hole == SelectedHole) {
        if (!Picked) SelectBall(nullptr);
      } else {
        SelectBall(hole);
      }
    }
  }
  // Cleared on every release, whether or not it landed on a ball.
  Picked = false;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Time and idle effects

void TGameMainLevelManager::Update(int32_t dt) {
  TAbstractLevelManager::Update(dt);
  if (!Owner) return;
  // The board drops its mouse stop while a tip is shown, and the clock waits for the player.
  if (Owner->GetLevelTimeLimit() > 0 && Owner->GetMouseStop() && !IsOpeningOrEnd(State))
    Owner->SetTimeLeft(ClampToInt32(int64_t(Owner->GetTimeLeft()) - dt));
  // A shine ends once the longest strip it started has played out, whatever the turn has come
  // to meanwhile.
  if (Shining && dt > 0) {
    ShineLeft -= dt;
    if (ShineLeft <= 0) {
      Shining = false;
      Trace("idle: the shine is over");
    }
  }
  if (State == gbs_UserWait) {
    // Idle time grows only while waiting for the player; it is reset at each turn start and at
    // each shine.
    if (dt > 0) IdleTime += static_cast<uint32_t>(dt);
    if (IdleTime > IdleLimit) IdleShine();
  }
  HoverBall();
}

void TGameMainLevelManager::Trace(const std::string& line) const {
  IWidgetOwner* board = OwnerAsWidgetOwner();
  if (IEngine* engine = board ? board->GetEngine() : nullptr) engine->Trace(line);
}

void TGameMainLevelManager::ResetIdleTimer() {
  IdleTime = 0;
  // Random(10) gives 0..9, so the limit is 10 to 19 idle steps.
  IdleLimit = static_cast<uint32_t>((Random(10) + 10) * kIdleStep);
}

int32_t TGameMainLevelManager::RestartBallAnimation(IWidget* hole, const std::string& resource) {
  Ref<IBallWidget> ball = Owner ? Owner->GetBallOfHole(hole) : nullptr;
  // Returns 0 for a hidden or missing ball or picture; otherwise returns the animation length,
  // never below 0.
  if (!ball || !ball->GetVisible()) return 0;
  Ref<IWidgetCollection> parts = ball->GetChildren();
  Ref<IWidget> picture = parts ? parts->Find("widgetball") : nullptr;
  if (!picture) return 0;
  picture->SetPaused(false);
  picture->SetProperty("resourcename", Variant(resource));
  // Only an animation that has run out starts again; a running one just changes its strip.
  if (picture->GetProperty("currenttime").AsIntDef(0) >
      picture->GetProperty("animationtime").AsIntDef(0)) {
    picture->SetProperty("currenttime", Variant(0));
    picture->SetProperty("loop", Variant(true));
    picture->Update(0);
    picture->SetProperty("loop", Variant(false));
  }
  return std::max(picture->GetProperty("animationtime").AsIntDef(0), 0);
}

void TGameMainLevelManager::IdleShine() {
  ResetIdleTimer();
  // Picks one of two shine strips, "img_ItemsShine1" or "img_ItemsShine2".
  const std::string resource = "img_ItemsShine" + std::to_string(Random(2) + 1);
  Ref<IWidgetCollection> holes = Owner ? Owner->GetHolesGroup() : nullptr;
  if (!holes) return;
  Owner->PlaySound("sound_shine");
  const std::string selected = SelectedHole ? SelectedHole->GetName() : std::string();
  int32_t longest = 0;
  for (int i = 0; i < holes->GetCount(); ++i) {
    IWidget* hole = holes->WidgetAt(i);
    // The selected ball keeps its own animation.
    if (!hole || (SelectedHole && hole->GetName() == selected)) continue;
    longest = std::max(longest, RestartBallAnimation(hole, resource));
  }
  // Said on the debug channel, so that a watcher of the screen knows when the balls stand still
  // (the road test of a turn takes its shots of the board between shines).
  if (!Shining) Trace("idle: the balls shine");
  Shining = true;
  // Overlapping shines end when the longest remaining one does.
  ShineLeft = std::max(ShineLeft, longest);
}

void TGameMainLevelManager::HoverBall() {
  IWidgetOwner* board = OwnerAsWidgetOwner();
  IEngine* engine = board ? board->GetEngine() : nullptr;
  if (!engine) return;
  const TPoint mouse = engine->GetMousePos();
  Ref<IWidget> hole = FindBallAt(kHoverRadius, mouse.X, mouse.Y);
  // Hovering over the selected ball leaves its animation alone.
  if (!hole || (SelectedHole && hole->GetName() == SelectedHole->GetName())) return;
  RestartBallAnimation(hole.get(), "img_Items");
}

// ---------------------------------------------------------------------------------------------
// Turn start: hint and tips

void TGameMainLevelManager::StopHint() {
  if (!Owner) return;
  Ref<IWidgetCollection> children = Owner->GetChildren();
  if (Ref<IWidget> hint = children ? children->Find(kScenarioHintLink) : nullptr)
    hint->SetDead(true);
}

int32_t TGameMainLevelManager::FindHintSwap() {
  HintLink = nullptr;
  ChainStanding = false;
  // Returns the number of chain-making swaps; it returns 0 with ChainStanding set when a chain
  // already stands, and HintLink stays null when no swap qualifies.
  if (!Owner) return 0;
  TLinkList& links = Owner->GetLinks();
  if (links.Count() == 0) return 0;
  TMatrix m;
  Owner->GetMatrix(m);
  const TWeb& web = Owner->GetWeb();
  if (HasAnyChain(m, web)) {
    ChainStanding = true;
    return 0;
  }
  int32_t count = 0;
  for (int i = 0; i < links.Count(); ++i) {
    Ref<ILink> link = links.GetItem(i);
    Ref<IWidget> a = link ? link->GetHole1() : nullptr;
    Ref<IWidget> b = link ? link->GetHole2() : nullptr;
    if (!a || !b || web.IsLinkBroken(a->GetName(), b->GetName())) continue;
    if (!IsBallMovable(a.get()) || !IsBallMovable(b.get())) continue;
    // Each hole's "level" and "angle" are passed as read, with 0 and -1 used when a property is
    // missing.
    const int r1 = a->GetProperty("level").AsIntDef(0);
    const int s1 = a->GetProperty("angle").AsIntDef(-1);
    const int r2 = b->GetProperty("level").AsIntDef(0);
    const int s2 = b->GetProperty("angle").AsIntDef(-1);
    if (!SwapMakesChainOn(m, web, r1, s1, r2, s2)) continue;
    ++count;
    // Reservoir choice: every chain-making swap is equally likely to be the hint.
    if (Random(count) == 0) HintLink = link;
  }
  return count;
}

void TGameMainLevelManager::BeginTurn() {
  if (!Owner) return;
  Owner->SetExplosionCount(0);
  HintSwapCount = FindHintSwap();
  SetState(gbs_UserWait);
  ResetIdleTimer();
  // The hint waits longer when tip 1 already points at the same swap.
  int32_t delay = kHintDelay;
  const bool hintsOn = HintsOn();
  const int32_t moves = Owner->GetMoves();

  // Pending flags are cleared even when hints are off, so a tip never appears on a later turn
  // instead.
  if (Tip1Pending && moves == 0) {
    Tip1Pending = false;
    Ref<IWidgetCollection> holes = Owner->GetHolesGroup();
    if (hintsOn && HintLink && holes) {
      Ref<IWidget> a = holes->Find(HintLink->GetHole1Name());
      Ref<IWidget> b = holes->Find(HintLink->GetHole2Name());
      if (a && b) {
        // Between the two balls of the hinted swap.
        const TBoardPoint pa = BallMiddle(a.get()), pb = BallMiddle(b.get());
        Owner->ShowTip(1, RoundToInt32((pa.X + pb.X) / 2.0), RoundToInt32((pa.Y + pb.Y) / 2.0),
                       true);
        delay = kHintDelayWithTip;
      }
    }
  }
  // Tip 3 waits for the turn after the fourth counted move.
  if (Tip3Pending && moves == 4) {
    Tip3Pending = false;
    if (hintsOn) Owner->ShowTip(3, 10, 280, false);
  }
  if (Tip5Pending && moves == 0) {
    Tip5Pending = false;
    if (hintsOn) Owner->ShowTip(5, 200, 170, false);
  }

  // The old hint goes before the new one is made: both would carry the same name.
  StopHint();
  // Clearing the dead hint frees its name for the new one.
  if (Ref<IWidgetCollection> children = Owner->GetChildren()) children->RemoveDead();
  if (HintLink) {
    Ref<TParamCollection> params = MakeParams();
    params->SetValue(
        "hole1", Variant(XmlEscape(HoleNameOf(HintLink->GetHole1(), HintLink->GetHole1Name()))));
    params->SetValue(
        "hole2", Variant(XmlEscape(HoleNameOf(HintLink->GetHole2(), HintLink->GetHole2Name()))));
    params->SetValue("startdelaytime", Variant(std::to_string(delay)));
    params->SetValue("cycledelaytime", Variant(std::to_string(kHintCycleDelay)));
    Owner->StartScenario(kScenarioHintLink, params.get(), false);
  }
  Owner->SetProperty(
      "changes", Variant(std::to_string(Owner->CountBallsOfColor(kColorBonus) + HintSwapCount)));
}

// ---------------------------------------------------------------------------------------------
// Scoring

void TGameMainLevelManager::AddScore(int64_t points) {
  if (!Owner) return;
  // The sum is taken in 64 bits and clamped, so points cannot wrap the score.
  Owner->SetScore(ClampToInt32(int64_t(Owner->GetScore()) + points));
}

void TGameMainLevelManager::HolesExploded(const std::string& names) {
  TAbstractLevelManager::HolesExploded(names);
  IWidgetOwner* board = OwnerAsWidgetOwner();
  if (!board) return;
  const std::vector<std::string> parts = SplitHoleList(names);
  // An empty list of names scores nothing.
  if (parts.empty()) return;
  Ref<IWidgetCollection> holes = Owner->GetHolesGroup();
  if (!holes) return;

  // Multipliers compound; two x2 bonuses and one x3 bonus give 12.
  int64_t mult = 1;
  int64_t balls = 0;
  double sumX = 0.0, sumY = 0.0;
  Ref<IWidget> letters;
  bool lettersLooked = false;
  for (const std::string& name : parts) {
    Ref<IWidget> hole = holes->Find(name);
    Ref<IBallWidget> ball = hole ? Owner->GetBallOfHole(hole.get()) : nullptr;
    if (!ball) continue;
    ++balls;
    const TBoardPoint middle = BallMiddle(hole.get());
    sumX += middle.X;
    sumY += middle.Y;
    Ref<IBonus> bonus = ball->GetBonus();
    const int kind = bonus ? bonus->GetBonusTypeId() : 0;
    switch (kind) {
      case bkMultiplier2:
        mult = SaturatingMul(mult, 2);
        break;
      case bkMultiplier3:
        mult = SaturatingMul(mult, 3);
        break;
      case bkMoneyBag:
      case bkSmallMoneyBag: {
        // A money bag adds its fixed score at once, apart from the wave score, and floats its own
        // label.
        AddScore(kMoneyBagScore);
        Ref<TParamCollection> look = MakeParams();
        look->SetValue("name", Variant(XmlEscape(name)));
        look->SetValue("text", Variant(std::to_string(kMoneyBagScore)));
        Ref<ISurface> picture;
        if (Ref<IWidget> label =
                board->CreateWidgetFromFactory("FlyOutMoneyBagsScore", look.get())) {
          // Rendering needs the engine, which a detached widget cannot reach.
          label->SetParent(board);
          picture = label->RenderToSurface();
          label->ReleaseLinks();
        }
        // The label is centred over the ball and rises 100 pixels over 1000 ms.
        const TPoint at = PictureCorner(BallMiddle(hole.get()), picture);
        Ref<TParamCollection> params = MakeParams();
        params->SetValue("name", Variant(XmlEscape("SuperScores" + name)));
        params->SetValue("x1", Variant(at.X));
        params->SetValue("y1", Variant(at.Y));
        params->SetValue("x2", Variant(at.X));
        params->SetValue("y2", Variant(at.Y - 100));
        params->SetValue("lifetime", Variant("1000"));
        SetFlightLevels(params.get(), kOpaqueLevel, kOpaqueLevel);
        Ref<IWidget> mover = Owner->StartScenario(kScenarioMoveBall, params.get(), false);
        if (mover && picture) mover->SetProperty("surface", Variant(Ref<IUnknown>(picture)));
        break;
      }
      case bkLetter: {
        const Ref<IParam> numberParam = bonus->GetParams().Find("NumLetter");
        // The letter flies to the slot named after its "NumLetter" in "letters_group"; the group
        // is looked up at most once per call.
        const int32_t number = numberParam ? numberParam->GetValue().AsIntDef(-1) : -1;
        if (!lettersLooked) {
          letters = FindWindowWidget("letters_group");
          lettersLooked = true;
        }
        // Without the word's letter group the letter has nowhere to fly; the chain still
        // scores.
        Ref<IWidgetCollection> places = letters ? letters->GetChildren() : nullptr;
        Ref<IWidget> target = places ? places->Find(std::to_string(number)) : nullptr;
        if (!target) break;
        const Ref<IParam> letterParam = bonus->GetParams().Find("Letter");
        const std::string text = letterParam ? letterParam->GetValue().AsStringDef("") : "";
        if (text.empty()) break;
        if (Ref<IWidgetCollection> ballParts = ball->GetChildren())
          if (Ref<IWidget> image = ballParts->Find("image_bonus")) image->SetVisible(false);
        Ref<TParamCollection> params = MakeParams();
        params->SetValue("name", Variant(XmlEscape("LetterShow" + name + std::to_string(number))));
        params->SetValue("x1", Variant(RoundToInt32(hole->GetLeft())));
        params->SetValue("y1", Variant(RoundToInt32(hole->GetTop())));
        params->SetValue("x2",
                         Variant(RoundToInt32(target->GetGlobalLeft() - Owner->GetGlobalLeft())));
        params->SetValue("y2",
                         Variant(RoundToInt32(target->GetGlobalTop() - Owner->GetGlobalTop())));
        params->SetValue("lifetime", Variant("300"));
        params->SetValue("text", Variant(XmlEscape(text)));
        params->SetValue("NumLetter", Variant(std::to_string(number)));
        params->SetValue("Score", Variant(std::to_string(kLetterScore)));
        Owner->StartScenario(kScenarioShowLetter, params.get(), false);
        break;
      }
      default:
        break;
    }
    // The calls above may have detached the owner, so the loop stops before using it again.
    if (!Owner) return;
  }

  // Wave number x colours beyond three x balls beyond two x ten per multiplier.
  int64_t score = SaturatingMul(Owner->GetExplosionCount(), Owner->GetBallColorCount() - 3);
  score = SaturatingMul(score, balls - 2);
  score = SaturatingMul(score, SaturatingMul(mult, 10));
  if (score <= 0 || balls <= 0) return;
  AddScore(score);
  // The 64-bit score is clamped to 32 bits for the label's text.
  const int32_t shown = ClampToInt32(score);

  Ref<IWidgetCollection> children = Owner->GetChildren();
  Ref<IWidget> flyout = children ? children->Find("widget_flyoutscore") : nullptr;
  if (!flyout) return;
  flyout->SetProperty("text", Variant(std::to_string(shown)));
  const Ref<ISurface> picture = flyout->RenderToSurface();
  // The flyout is centred on the mean middle of the exploded balls.
  const TPoint at = PictureCorner({sumX / double(balls), sumY / double(balls)}, picture);
  std::string flyName = names;
  // The mover's name is the hole list with ';' turned into '_', so "h1;h2" becomes "h1_h2".
  std::replace(flyName.begin(), flyName.end(), ';', '_');
  Ref<TParamCollection> params = MakeParams();
  params->SetValue("name", Variant(XmlEscape(flyName)));
  params->SetValue("x1", Variant(at.X));
  params->SetValue("y1", Variant(at.Y));
  params->SetValue("x2", Variant(at.X));
  params->SetValue("y2", Variant(at.Y - 100));
  // The score fades from level 255 down to 100 as it rises.
  params->SetValue("start_trans_level", Variant(255));
  params->SetValue("end_trans_level", Variant(100));
  params->SetValue("lifetime", Variant("1000"));
  Ref<IWidget> mover = Owner->StartScenario(kScenarioMoveScore, params.get(), false);
  if (mover && picture) mover->SetProperty("surface", Variant(Ref<IUnknown>(picture)));
}

}  // namespace vc
