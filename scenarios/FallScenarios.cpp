/*
 * Animates the refill of the board after an explosion. TScenarioFalls walks the board's fall plan
 * and starts one child per step. A step from a ring gets a scenario_exists_ball_fall, which moves
 * that ball outward along its spoke. A step from the centre gets a scenario_new_ball_fall, which
 * places a fresh ball and flies it in from the centre hole. Each child changes the board at its
 * start but keeps the ball hidden under a flying picture. The shared EndScenario then shows the
 * ball and refreshes its links. When a child cannot be created, the same board change is made at
 * once and the ball is shown.
 */
#include "scenarios/FallScenarios.h"

#include <map>

#include "foundation/Params.h"

namespace vc {

namespace {

// Fills a move from hole to hole. The ball's own offset is added to both ends, and a null ball
// means no offset.
void FillFlight(IParamCollection* params, IWidget* from, IWidget* to, IWidget* ball,
                int32_t lifetime) {
  const double ox = ball ? ball->GetGlobalLeft() : 0.0;
  const double oy = ball ? ball->GetGlobalTop() : 0.0;
  params->SetValue("x1", PixelParam(from->GetLeft() + ox));
  params->SetValue("y1", PixelParam(from->GetTop() + oy));
  params->SetValue("x2", PixelParam(to->GetLeft() + ox));
  params->SetValue("y2", PixelParam(to->GetTop() + oy));
  params->SetValue("lifetime", Variant(std::to_string(lifetime)));
  SetFlightLevels(params, kOpaqueLevel, kOpaqueLevel);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TScenarioFalls

void TScenarioFalls::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioFalls>());
}

void TScenarioFalls::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  TMatrix matrix;
  board->GetMatrix(matrix);
  // New balls per spoke so far: the outermost comes at once, each further one later.
  std::map<int, int> newBalls;
  // Steps with no target hole are skipped. Those with a positive FromRing move an existing ball,
  // and the rest bring new balls.
  for (const TFallStep& step : PlanFall(matrix, board->GetWeb())) {
    Ref<IWidget> target = board->GetHole(step.ToRing, step.Spoke);
    if (!target) continue;
    if (step.FromRing > 0) {
      Ref<IWidget> source = board->GetHole(step.FromRing, step.Spoke);
      if (source) StartExistsBallFall(source.get(), target.get());
      continue;
    }
    const int index = newBalls[step.Spoke]++;
    // The drop sound plays once per spoke that receives new balls.
    if (index == 0) PlaySoundOnBoard("sound_drop");
    // New balls of one spoke come 0, 400, 800 ms... apart.
    StartNewBallFall(target.get(), index * kNewBallStagger);
  }
}

void TScenarioFalls::StartExistsBallFall(IWidget* source, IWidget* target) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "hole1", source->GetName());
  SetTextParam(params.get(), "hole2", target->GetName());
  SetTextParam(params.get(), "name", source->GetName() + target->GetName());
  // A turn's falls all start at once.
  params->SetValue("delay", Variant("0"));
  if (CreateChild("scenario_exists_ball_fall", params.get(), true)) return;
  // Without its animation the ball still falls, so the board needs no further fall.
  if (TScenarioExistsBallFall::MoveBall(GetGameBoard(), source, target))
    if (Ref<IWidget> ball = FindBallOfHole(target)) ball->SetVisible(true);
}

void TScenarioFalls::StartNewBallFall(IWidget* target, int32_t delay) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "hole1", target->GetName());
  SetTextParam(params.get(), "name", target->GetName());
  params->SetValue("delay", Variant(std::to_string(delay)));
  // Without the animation the ball is placed and shown at once, and the delay is dropped.
  if (CreateChild("scenario_new_ball_fall", params.get(), true)) return;
  if (Ref<IWidget> ball = TScenarioNewBallFall::PlaceNewBall(GetGameBoard(), target))
    ball->SetVisible(true);
}

// ---------------------------------------------------------------------------------------------
// TBallFallScenario

void TBallFallScenario::SetParent(IWidgetOwner* owner) {
  TVellichordScenario::SetParent(owner);
  // A negative current time makes the fall wait Delay ms before it begins.
  SetCurrentTime(-Delay);
}

void TBallFallScenario::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  Hole1 = ReadText(storage, "hole1");
  Hole2 = ReadText(storage, "hole2");
  // Negative delays are clamped to 0.
  Delay = std::max(0, ReadInt(storage, "delay", 0));
}

void TBallFallScenario::EndScenario() {
  TVellichordScenario::EndScenario();
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> target = FindHoleByName(board, TargetName());
  if (!target) return;
  // Shows the ball that was hidden for the flight, then refreshes the links of the target hole.
  if (Ref<IWidget> ball = FindBallOfHole(target.get())) ball->SetVisible(true);
  board->UpdateLinkColors(target.get(), true);
}

// ---------------------------------------------------------------------------------------------
// TScenarioExistsBallFall

void TScenarioExistsBallFall::Initialize() {
  TBallFallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioExistsBallFall>());
}

bool TScenarioExistsBallFall::MoveBall(IGameBoardControl* board, IWidget* source, IWidget* target) {
  // Fails, changing nothing, when the target cannot hold children or already has a ball, or the
  // source has none.
  if (!board || !source || !target || !target->GetChildren()) return false;
  if (FindBallOfHole(target)) return false;
  Ref<IWidget> ball = TakeBallFromHole(source);
  if (!ball) return false;
  // The ball stays hidden while its picture flies, until TBallFallScenario::EndScenario shows it.
  ball->SetVisible(false);
  PutBallIntoHole(target, ball);
  // Both holes' link colours are refreshed, since one lost a ball and one gained it.
  board->UpdateLinkColors(source, false);
  board->UpdateLinkColors(target, false);
  return true;
}

void TScenarioExistsBallFall::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board || !board->GetHolesGroup()) return;
  Ref<IWidget> source = FindHoleByName(board, Hole1);
  Ref<IWidget> target = FindHoleByName(board, Hole2);
  if (!source || !target || !source->GetChildren() || !target->GetChildren()) return;
  Ref<IWidget> ball = FindBallOfHole(source.get());
  if (!ball || FindBallOfHole(target.get())) return;

  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", Hole1 + Hole2);
  // The flight time comes from the hole distance at kFallMsPerPixel.
  FillFlight(params.get(), source.get(), target.get(), ball.get(),
             MoveLifetime(WidgetDistance(source.get(), target.get()), kFallMsPerPixel, -1));
  if (Ref<IWidget> move = CreateChild("move_ball", params.get(), true))
    move->SetProperty("surface", Variant(Ref<IUnknown>(ball->RenderToSurface())));
  MoveBall(board, source.get(), target.get());
}

// ---------------------------------------------------------------------------------------------
// TScenarioNewBallFall

void TScenarioNewBallFall::Initialize() {
  TBallFallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioNewBallFall>());
}

Ref<IWidget> TScenarioNewBallFall::PlaceNewBall(IGameBoardControl* board, IWidget* target) {
  if (!board || !target || !target->GetChildren() || FindBallOfHole(target)) return nullptr;
  TMatrix matrix;
  board->GetMatrix(matrix);
  const int ring = IntProperty(target, "level", 0);
  const int spoke = IntProperty(target, "angle", 0);
  // The snapshot matrix only covers these bounds; outside them the first ball drawn is kept
  // unchecked.
  const bool inSnapshot = ring >= 1 && ring <= kMaxWebLevels && spoke >= 0 && spoke < kMaxWebAngles;
  // With few colours a chain is hard to avoid: the last draw stays whatever it makes.
  int retries = 7 - board->GetBallColorCount();
  Ref<IBallWidget> ball;
  for (;;) {
    // Drops the previous rejected draw before drawing again.
    ball = nullptr;
    ball = board->CreateRandomBall(true);
    if (!ball || !inSnapshot) break;
    // The colour is written into the snapshot so FindChainAt sees the hole as filled with it.
    matrix.At(ring, spoke).Color = ball->GetColor();
    if (--retries < 0) break;
    std::string list;
    if (!board->FindChainAt(matrix, ring, spoke, list)) break;
  }
  if (!ball) return nullptr;
  Ref<IWidget> widget(ball);
  widget->SetVisible(false);
  // Null when the hole will not take the ball.
  return PutBallIntoHole(target, widget) ? widget : nullptr;
}

void TScenarioNewBallFall::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board || !board->GetHolesGroup()) return;
  Ref<IWidget> target = FindHoleByName(board, Hole1);
  // New balls fly in from the centre hole, ring 0 and spoke 0.
  Ref<IWidget> centre = board->GetHole(0, 0);
  if (!target || !centre || !target->GetChildren()) return;
  board->UpdateLinkColors(target.get(), false);
  PlaySoundOnBoard("sound_appearance");
  const int32_t lifetime =
      MoveLifetime(WidgetDistance(centre.get(), target.get()), kFallMsPerPixel, -1);
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", Hole1);
  Ref<IWidget> ball = PlaceNewBall(board, target.get());
  // When no ball can be placed, no flight starts, so EndScenario finds no ball to show.
  if (!ball) return;
  // The placed ball is hidden, so the flying picture is all that is seen until EndScenario shows
  // it.
  FillFlight(params.get(), centre.get(), target.get(), ball.get(), lifetime);
  if (Ref<IWidget> move = CreateChild("move_ball", params.get(), true))
    move->SetProperty("surface", Variant(Ref<IUnknown>(ball->RenderToSurface())));
}

}  // namespace vc
