/*
 * Swaps the balls of two holes in two steps. BeginScenario plays a swap sound, hides each ball and
 * creates one move child per ball from the pair's move template, carrying a picture of the ball to
 * the other hole. EndScenario then takes the real balls out of both holes, shows them, puts each
 * into the other hole and recolours both holes' links. FillSwapMoveParams fills the parameters
 * each move child is created with. Hole1 and Hole2, read by LoadFromStorage, are shared by both
 * steps.
 */
#include "scenarios/SwapScenario.h"

#include <cmath>

#include "foundation/Params.h"

namespace vc {

void FillSwapMoveParams(IParamCollection* params, IWidget* from, IWidget* to, double ox, double oy,
                        int32_t lifetime, ILink* link) {
  params->SetValue("x1", PixelParam(from->GetLeft() + ox));
  params->SetValue("y1", PixelParam(from->GetTop() + oy));
  params->SetValue("x2", PixelParam(to->GetLeft() + ox));
  params->SetValue("y2", PixelParam(to->GetTop() + oy));
  params->SetValue("lifetime", Variant(std::to_string(lifetime)));
  // Without a link the centre keys are not written, so the collection keeps whatever centre an
  // earlier call left in it.
  if (!link) return;
  // ox is already a whole number here, so the rounding only turns it into an integer: ox 40 and a
  // link centre x of 300 give "340".
  params->SetValue("centerx",
                   Variant(std::to_string(int64_t{RoundHalfUp(ox)} + link->GetCenterX())));
  params->SetValue("centery",
                   Variant(std::to_string(int64_t{RoundHalfUp(oy)} + link->GetCenterY())));
}

void TScenarioExchangeBalls::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioExchangeBalls>());
  SetName("scenario_exchange_balls");
}

void TScenarioExchangeBalls::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  Hole1 = ReadText(storage, "hole1");
  Hole2 = ReadText(storage, "hole2");
}

void TScenarioExchangeBalls::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  // The sound plays before the holes are looked up, so it is heard even when a hole is missing.
  PlaySoundOnBoard("sound_swap" + std::to_string(1 + RandomDraw(3)));
  Ref<IWidget> holeA = FindHoleByName(board, Hole1);
  Ref<IWidget> holeB = FindHoleByName(board, Hole2);
  if (!holeA || !holeB) return;

  // Both flights share one lifetime taken from the holes' distance, so both balls arrive together.
  const int32_t lifetime =
      MoveLifetime(WidgetDistance(holeA.get(), holeB.get()), kSwapMsPerPixel, kSwapMaxLifetime);
  Ref<IWidget> ballA = FindBallOfHole(holeA.get());
  Ref<IWidget> ballB = FindBallOfHole(holeB.get());
  // One offset serves both balls; the second ball's when the first hole is empty.
  IWidget* offsetBall = ballA ? ballA.get() : ballB.get();
  // With neither ball present the offset is (0, 0).
  const double ox = offsetBall ? double(RoundHalfUp(offsetBall->GetGlobalLeft())) : 0.0;
  const double oy = offsetBall ? double(RoundHalfUp(offsetBall->GetGlobalTop())) : 0.0;
  Ref<ILink> link = board->FindLink(Hole1, Hole2);
  // One template, chosen for the pair in Hole1-to-Hole2 order, serves both flights.
  const std::string path = MoveTemplateFor(holeA.get(), holeB.get());

  Ref<TParamCollection> params = Create<TParamCollection>();
  SetFlightLevels(params.get(), kOpaqueLevel, kOpaqueLevel);
  // The one collection is filled again for each ball, so every key the second call sets overwrites
  // the first ball's value.
  auto fly = [&](const std::string& name, IWidget* from, IWidget* to, const Ref<IWidget>& ball) {
    if (!ball) return;
    SetTextParam(params.get(), "name", name);
    FillSwapMoveParams(params.get(), from, to, ox, oy, lifetime, link.get());
    if (Ref<IWidget> move = CreateChild(path, params.get(), true))
      move->SetProperty("surface", Variant(Ref<IUnknown>(ball->RenderToSurface())));
    // The real ball is hidden while its moving copy flies.
    ball->SetVisible(false);
  };
  fly(Hole1, holeA.get(), holeB.get(), ballA);
  fly(Hole2, holeB.get(), holeA.get(), ballB);
}

void TScenarioExchangeBalls::EndScenario() {
  TVellichordScenario::EndScenario();
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> holeA = FindHoleByName(board, Hole1);
  Ref<IWidget> holeB = FindHoleByName(board, Hole2);
  if (!holeA || !holeB || !holeA->GetChildren() || !holeB->GetChildren()) return;
  // Both balls are taken out before either is put back, so neither hole's take can pick up the
  // ball just moved into it.
  Ref<IWidget> ballA = TakeBallFromHole(holeA.get());
  Ref<IWidget> ballB = TakeBallFromHole(holeB.get());
  if (ballA) {
    ballA->SetVisible(true);
    PutBallIntoHole(holeB.get(), ballA);
  }
  if (ballB) {
    ballB->SetVisible(true);
    PutBallIntoHole(holeA.get(), ballB);
  }
  // Both holes now hold different balls, so the link colours of each are recomputed.
  board->UpdateLinkColors(holeA.get(), true);
  board->UpdateLinkColors(holeB.get(), true);
}

}  // namespace vc
