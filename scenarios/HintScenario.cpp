/*
 * Runs the hint that shows the player a swap: ghost pictures of the balls in two holes fly to each
 * other's hole and back. SetParent sets the time back by the start delay. TVellichordScenario's
 * Update then calls BeginScenario, which makes four tracked move widgets, and calls EndScenario
 * once none of them runs. EndScenario sets a new negative time for the pause, so the cycle
 * repeats. Whether the game wants hints is asked each time a showing begins.
 */
#include "scenarios/HintScenario.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/ErrorReport.h"
#include "foundation/Params.h"
#include "foundation/Variants.h"
#include "scenarios/SwapScenario.h"

namespace vc {

namespace {

// Where the middle of a hole's ball stands in the window, "X,Y": the ball stands in its hole,
// the hole on the board.
std::string WindowMiddle(IGameBoardControl* board, IWidget* hole, IWidget* ball) {
  // When the board is not a widget, its window offset counts as 0.
  auto* widget = dynamic_cast<IWidget*>(board);
  const double left = widget ? widget->GetGlobalLeft() : 0,
               top = widget ? widget->GetGlobalTop() : 0;
  return std::to_string(
             RoundHalfUp(left + hole->GetLeft() + ball->GetGlobalLeft() + ball->GetWidth() / 2.0)) +
         "," +
         std::to_string(
             RoundHalfUp(top + hole->GetTop() + ball->GetGlobalTop() + ball->GetHeight() / 2.0));
}

// Null when the scenario has no parent or the parent has no engine.
IEngine* EngineOf(TScenario* scenario) {
  IWidgetOwner* parent = scenario->GetParent();
  return parent ? parent->GetEngine() : nullptr;
}

}  // namespace

bool HintsWanted(IWidget* board) {
  IWidgetOwner* parent = board ? board->GetParent() : nullptr;
  try {
    IEventHandler* handler = parent ? parent->GetEventHandler() : nullptr;
    auto* game = dynamic_cast<IGameScreenOwner*>(handler ? handler->GetGame() : nullptr);
    // Without a reachable game, hints stay off.
    if (!game) return false;
    const Variant value = game->GetParamValue("ShowHints");
    // Only the string "no" turns hints off; a missing or non-string value leaves them on.
    return !(value.IsString() && value.AsString() == "no");
  } catch (const std::exception& e) {
    ReportSwallowed(parent ? parent->GetEngine() : nullptr, "option ShowHints", e);
    return false;
  }
}

void TScenarioHintLink::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioHintLink>());
}

void TScenarioHintLink::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  Hole1 = ReadText(storage, "hole1");
  Hole2 = ReadText(storage, "hole2");
  // Without the keys, the waits are 1000 ms and 500 ms.
  StartDelayTime = ReadInt(storage, "startdelaytime", 1000);
  CycleDelayTime = ReadInt(storage, "cycledelaytime", 500);
}

void TScenarioHintLink::SetParent(IWidgetOwner* owner) {
  TVellichordScenario::SetParent(owner);
  // The base SetParent must run first, because it sets FirstUpdate. A start delay of 1000 sets the
  // time to -1000, so BeginScenario runs one second after attachment.
  SetCurrentTime(-StartDelayTime);
}

void TScenarioHintLink::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  Ref<IWidget> holeA = FindHoleByName(board, Hole1);
  Ref<IWidget> holeB = FindHoleByName(board, Hole2);
  // With hints off or a hole missing, nothing is made; with no tracked child, the next update ends
  // this showing and starts the pause.
  if (!HintsWanted(board) || !holeA || !holeB) return;
  Ref<IWidget> ballA = FindBallOfHole(holeA.get());
  Ref<IWidget> ballB = FindBallOfHole(holeB.get());
  // A swap needs two balls; a hole gone empty shows nothing this time.
  if (!ballA || !ballB) return;
  PlaySoundOnBoard("sound_hint");

  // All four ghosts share one lifetime, so each way back starts exactly as its way there ends.
  const int32_t lifetime =
      MoveLifetime(WidgetDistance(holeA.get(), holeB.get()), kSwapMsPerPixel, kSwapMaxLifetime);
  // The rounded global position of ball A is passed to the parameter fills of both directions.
  const double ox = double(RoundHalfUp(ballA->GetGlobalLeft()));
  const double oy = double(RoundHalfUp(ballA->GetGlobalTop()));
  Ref<ILink> link = board->FindLink(Hole1, Hole2);
  const std::string path = MoveTemplateFor(holeA.get(), holeB.get());
  // One parameter set serves all four ghosts: the name is rewritten for each, and the move is
  // refilled before the reverse direction.
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("start_trans_level", Variant(std::to_string(kHintGhostStart)));
  params->SetValue("end_trans_level", Variant(std::to_string(kHintGhostEnd)));

  auto ghost = [&](const std::string& name, IWidget* ball, bool waits) {
    SetTextParam(params.get(), "name", name);
    // Every ghost is tracked, so the showing ends only once all four have finished.
    Ref<IWidget> move = CreateChild(path, params.get(), true);
    if (!move) return;
    move->SetProperty("surface", Variant(Ref<IUnknown>(ball->RenderToSurface())));
    if (waits) {
      // The way back waits, unseen, until the way there is done.
      move->SetTransparentLevel(0);
      // A current time of -lifetime delays this move by exactly the length of the first flight.
      move->SetProperty("currenttime", Variant(-lifetime));
    } else {
      move->SetTransparentLevel(kHintGhostStart);
    }
  };
  FillSwapMoveParams(params.get(), holeA.get(), holeB.get(), ox, oy, lifetime, link.get());
  // In the first flight, ball A's picture goes from A to B and ball B's from B to A. In the second
  // flight they cross back, so each picture ends where it started.
  ghost(Hole1 + "_hint", ballA.get(), false);
  ghost(Hole1 + "_hint_back", ballB.get(), true);
  FillSwapMoveParams(params.get(), holeB.get(), holeA.get(), ox, oy, lifetime, link.get());
  ghost(Hole2 + "_hint", ballB.get(), false);
  ghost(Hole2 + "_hint_back", ballA.get(), true);
  // This is set even when some ghosts were refused, because the showing reached this point.
  GhostsOut = true;
  if (IEngine* engine = EngineOf(this))
    engine->Trace("hint: the ghosts swap the balls at " +
                  WindowMiddle(board, holeA.get(), ballA.get()) + " and " +
                  WindowMiddle(board, holeB.get(), ballB.get()));
}

void TScenarioHintLink::EndScenario() {
  // Only a showing that made ghosts traces their return.
  if (GhostsOut) {
    GhostsOut = false;
    if (IEngine* engine = EngineOf(this)) engine->Trace("hint: the ghosts are back");
  }
  // With CycleDelayTime 500, the time becomes -500 and FirstUpdate true, so BeginScenario runs
  // again after 500 ms. A pause of 0 or less leaves the time non-negative, and the scenario dies.
  SetCurrentTime(-CycleDelayTime);
  FirstUpdate = GetCurrentTime() < 0;
  if (!FirstUpdate) SetDead(true);
}

}  // namespace vc
