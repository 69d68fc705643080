/*
 * Runs the bonus balls of a web-shaped board made of rings and angles. A parent scenario (a
 * TBonusBallScenario kind) checks that the ball in its hole hole1 carries the expected bonus. It
 * then starts one tracked child shot per target hole and hands each shot the bonus ball's position
 * and picture. Each shot flies that picture from hole1 to hole2 with its move template, and when
 * it ends it calls its kind's Hit on the ball then in hole2: repainting it, killing it or starting
 * an explosion there. Each kind sets its flight through Flight().
 */
#include "scenarios/BonusScenarios.h"

#include <cmath>
#include <numbers>

#include "board/BonusTypes.h"
#include "foundation/NumberText.h"
#include "foundation/Params.h"
#include "widgets/WidgetContainers.h"

namespace vc {

namespace {

// "BonusColor" of the ball's bonus; false when it is missing or no integer.
bool BonusColorOf(IBonus* bonus, int32_t& color) {
  // The value is read as text and parsed, so a non-integer string counts as missing, and so does a
  // null bonus.
  Ref<IParam> param = bonus ? bonus->GetParams().Find("BonusColor") : nullptr;
  if (!param) return false;
  return TryParseInt32(param->GetValue().AsStringDef(""), color);
}

Ref<IWidget> HoleWithChildren(IGameBoardControl* board, const std::string& name) {
  Ref<IWidget> hole = FindHoleByName(board, name);
  // A hole without a children collection is treated as absent, because checks and hits look for
  // the ball among its children.
  return hole && hole->GetChildren() ? hole : nullptr;
}

// What a flight shows its picture with: the widget its decorators (a turn, a move) wrap, or the
// flight itself.
Ref<IWidget> FlightPicture(const Ref<IWidget>& flight) {
  Ref<IWidget> picture = flight;
  // Unwraps one decorator at a time and stops at the first widget that is not a decorator or has
  // no child; a turn wrapping a move wrapping an image yields the image.
  while (auto* decorator = dynamic_cast<TDecorateWidget*>(picture.get())) {
    if (!decorator->GetChild()) break;
    picture = decorator->GetChild();
  }
  return picture;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shots

void TBonusShotScenario::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  Hole1 = ReadText(storage, "hole1");
  Hole2 = ReadText(storage, "hole2");
  // -1 when the key is absent; StartShot writes the key only for colors of 0 and up, so a shot
  // started without a color keeps -1.
  BonusColor = ReadInt(storage, "BonusColor", -1);
}

void TBonusShotScenario::HandBall(IWidget* ball) {
  if (!ball) return;
  // The global position and the picture are taken at hand-off, so the shot has them without
  // looking the ball up again.
  Handed = true;
  OffsetX = ball->GetGlobalLeft();
  OffsetY = ball->GetGlobalTop();
  // Only one of BallXml and Picture is filled, chosen by the kind's WidgetXml flag, the same flag
  // BeginScenario uses to pass the picture on.
  if (Flight().WidgetXml)
    BallXml = WidgetToXml(ball);
  else
    Picture = ball->RenderToSurface();
}

void TBonusShotScenario::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board || !board->GetHolesGroup()) return;
  Ref<IWidget> source = HoleWithChildren(board, Hole1);
  Ref<IWidget> target = HoleWithChildren(board, Hole2);
  if (!source || !target) return;
  // This is the fallback for a shot that no parent handed a ball: it takes the ball in its own
  // source hole.
  if (!Handed) HandBall(FindBallOfHole(source.get()).get());
  if (!Handed) return;  // the bonus ball is gone: nothing to fly
  const TFlight flight = Flight();
  const double d = WidgetDistance(source.get(), target.get());
  // With BallOffset, the ball's global position from hand-off is added to both hole positions, so
  // the start and the end shift by the same amount.
  const double ox = flight.BallOffset ? OffsetX : 0, oy = flight.BallOffset ? OffsetY : 0;
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", Hole1 + Hole2);
  params->SetValue("x1", PixelParam(source->GetLeft() + ox));
  params->SetValue("y1", PixelParam(source->GetTop() + oy));
  params->SetValue("x2", PixelParam(target->GetLeft() + ox));
  params->SetValue("y2", PixelParam(target->GetTop() + oy));
  // For example, Base 100 and PerPixel 10 over a distance of 30 pixels give 400 ms, which is then
  // passed to MoveLifetime.
  const double ms = flight.Base + flight.PerPixel * d;
  params->SetValue("lifetime", Variant(std::to_string(MoveLifetime(ms, 1.0, -1))));
  SetFlightLevels(params.get(), kOpaqueLevel, kOpaqueLevel);
  if (flight.StartAngle) {
    // This is the direction from source to target in degrees, with y growing downward. A target
    // straight right gives 0, so startangle is 270. A target straight below gives 90, so
    // startangle is 180.
    const double theta =
        std::atan2(target->GetTop() - source->GetTop(), target->GetLeft() - source->GetLeft()) *
        180 / std::numbers::pi;
    params->SetValue("startangle", Variant(std::to_string(270 - RoundHalfUp(theta))));
  }
  // A shot that hands its picture as a surface fills "widget" with nothing.
  SetTextParam(params.get(), "widget", flight.WidgetXml ? BallXml : std::string());
  // Tracked, so the move belongs to the shot and ends with it.
  Ref<IWidget> move = CreateChild(flight.Template, params.get(), true);
  // The surface goes on the innermost picture widget, past any turn or move decorators that the
  // template wraps around it.
  if (move && !flight.WidgetXml)
    FlightPicture(move)->SetProperty("surface", Variant(Ref<IUnknown>(Picture)));
}

void TBonusShotScenario::EndScenario() {
  IGameBoardControl* board = GetGameBoard();
  // The hit goes to whatever ball is in hole2 when the flight ends. When the hole or the ball is
  // gone, nothing is hit, but the base end still runs.
  if (board && board->GetHolesGroup())
    if (Ref<IWidget> target = FindHoleByName(board, Hole2))
      if (Ref<IBallWidget> ball = QueryInterface<IBallWidget>(FindBallOfHole(target.get())))
        Hit(target.get(), ball);
  TVellichordScenario::EndScenario();
}

void TScenarioRepaintSingle::Initialize() {
  TBonusShotScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioRepaintSingle>());
  SetName("scenario_repaint_single");
}

TBonusShotScenario::TFlight TScenarioRepaintSingle::Flight() const {
  return {"color_bomba", 100, 10, true, true, false};
}

void TScenarioRepaintSingle::Hit(IWidget* hole, const Ref<IBallWidget>& ball) {
  IGameBoardControl* board = GetGameBoard();
  // The struck ball's bonus carries over only when its color is below the board's ball color
  // count; otherwise the fresh ball gets none.
  Ref<IBonus> bonus = ball->GetColor() < board->GetBallColorCount() ? ball->GetBonus() : nullptr;
  ball->SetDead(true);
  // The dead ball leaves the hole before the fresh ball of BonusColor is put in, so the two are
  // never there together.
  hole->GetChildren()->RemoveDead();
  if (Ref<IBallWidget> fresh = board->CreateBall(BonusColor, bonus, false))
    PutBallIntoHole(hole, fresh);
}

void TScenarioColorSingle::Initialize() {
  TBonusShotScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioColorSingle>());
  SetName("scenario_color_bomba_single");
}

TBonusShotScenario::TFlight TScenarioColorSingle::Flight() const {
  return {"color_bomba", 100, 10, false, true, false};
}

void TScenarioColorSingle::Hit(IWidget*, const Ref<IBallWidget>& ball) {
  ball->SetDead(true);
}

void TScenarioBombaSingle::Initialize() {
  TBonusShotScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioBombaSingle>());
  SetName("scenario_bomba_single");
}

TBonusShotScenario::TFlight TScenarioBombaSingle::Flight() const {
  return {"move_ball", 0, 8, true, false, false};
}

void TScenarioBombaSingle::Hit(IWidget* hole, const Ref<IBallWidget>&) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  // The explosion is centred on the struck hole and named after it.
  SetTextParam(params.get(), "holenames", hole->GetName());
  SetTextParam(params.get(), "name", hole->GetName());
  // A bomb's burst is the first of its cascade.
  params->SetValue("explosion_num", Variant("1"));
  // Untracked: the shot dies now, and a dying scenario ends the children it tracks.
  CreateChild("scenario_combination_explosion", params.get(), false);
}

void TScenarioSingle::Initialize() {
  TBonusShotScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioSingle>());
  SetName("scenario_hive_single");
}

TBonusShotScenario::TFlight TScenarioSingle::Flight() const {
  return {"color_bomba", 50, 6, false, true, true};
}

void TScenarioSingle::Hit(IWidget*, const Ref<IBallWidget>& ball) {
  ball->SetDead(true);
}

// ---------------------------------------------------------------------------------------------
// Parents

void TBonusBallScenario::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  // Only the bonus hole is stored; the targets are worked out from the board in BeginScenario.
  if (storage) Hole1 = ReadText(storage, "hole1");
}

TBonusBallScenario::TCheck TBonusBallScenario::CheckBonus(int32_t kind, bool withColor) {
  IGameBoardControl* board = GetGameBoard();
  if (!board || !board->GetHolesGroup()) return TCheck::NoBoard;
  Ref<IWidget> hole = HoleWithChildren(board, Hole1);
  if (!hole) return TCheck::NoBonus;
  Ref<IBallWidget> ball = board->GetBallOfHole(hole.get());
  // The ball counts as a bonus ball only with kBonusBallColor and a bonus of the requested type
  // id; anything else is NoBonus.
  if (!ball || ball->GetColor() != kBonusBallColor) return TCheck::NoBonus;
  Ref<IBonus> bonus = ball->GetBonus();
  if (!bonus || bonus->GetBonusTypeId() != kind) return TCheck::NoBonus;
  if (withColor && !BonusColorOf(bonus.get(), Color)) return TCheck::NoColor;
  // Only on Passed are Ball, Ring and Angle recorded: the ball, and the hole's "level" and "angle"
  // (0 when missing), which StartShot and the target loops use.
  Ball = ball;
  Ring = IntProperty(hole.get(), "level", 0);
  Angle = IntProperty(hole.get(), "angle", 0);
  return TCheck::Passed;
}

void TBonusBallScenario::StartShot(const std::string& templateName, int32_t ring, int32_t angle,
                                   int32_t color, bool matchColor) {
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> target = board->GetHole(ring, angle);
  Ref<IBallWidget> ball = target ? board->GetBallOfHole(target.get()) : nullptr;
  // A position with no hole, or an empty hole, starts no shot. With matchColor, a ball of another
  // color starts none either.
  if (!ball || (matchColor && ball->GetColor() != color)) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "hole1", Hole1);
  SetTextParam(params.get(), "hole2", target->GetName());
  SetTextParam(params.get(), "name", Hole1 + target->GetName());
  // Negative colors are left out, so the shot keeps its default BonusColor of -1.
  if (color >= 0) params->SetValue("BonusColor", Variant(std::to_string(color)));
  Ref<IWidget> shot = CreateChild(templateName, params.get(), true);
  // Handing over the bonus ball recorded by CheckBonus sets Handed, so the shot's BeginScenario
  // does not look up a ball of its own.
  if (auto* bonusShot = dynamic_cast<TBonusShotScenario*>(shot.get()))
    bonusShot->HandBall(Ball.get());
}

void TBonusBallScenario::StartNeighbourShots(const std::string& templateName, int32_t color) {
  const int32_t levels = GetGameBoard()->GetWebLevels(), angles = GetGameBoard()->GetWebAngles();
  // Rings run from 1 to levels and do not wrap, but angles do: with 12 angles, Angle 0 has
  // neighbours 11 and 1.
  if (Ring > 1) StartShot(templateName, Ring - 1, Angle, color, false);
  if (Ring < levels) StartShot(templateName, Ring + 1, Angle, color, false);
  StartShot(templateName, Ring, Angle == 0 ? angles - 1 : Angle - 1, color, false);
  StartShot(templateName, Ring, Angle == angles - 1 ? 0 : Angle + 1, color, false);
}

void TBonusBallScenario::RemoveBonusBall() {
  IGameBoardControl* board = GetGameBoard();
  if (!board || !board->GetHolesGroup()) return;
  // Kills whatever ball is in hole1 now and clears Ball, so the parent no longer holds a ball.
  if (Ref<IWidget> hole = FindHoleByName(board, Hole1))
    if (Ref<IBallWidget> ball = board->GetBallOfHole(hole.get())) ball->SetDead(true);
  Ball = nullptr;
}

void TScenarioRepaintBomba::Initialize() {
  TBonusBallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioRepaintBomba>());
  SetName("scenario_repaint_bomba");
}

void TScenarioRepaintBomba::BeginScenario() {
  const TCheck check = CheckBonus(kBonusRepaint, true);
  // NoBonus still kills the ball in hole1; NoColor and NoBoard leave it in place.
  if (check == TCheck::NoColor || check == TCheck::NoBoard) return;
  if (check == TCheck::Passed) StartNeighbourShots("scenario_repaint_single", Color);
  RemoveBonusBall();
}

void TScenarioColorBomba::Initialize() {
  TBonusBallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioColorBomba>());
  SetName("scenario_color_bomba");
}

void TScenarioColorBomba::BeginScenario() {
  // Any result but Passed leaves the bonus ball in place and starts no shots.
  if (CheckBonus(kBonusColorBomb, true) != TCheck::Passed) return;
  const int32_t levels = GetGameBoard()->GetWebLevels(), angles = GetGameBoard()->GetWebAngles();
  // Shoots every other ring along the same angle and every other angle around the same ring,
  // aiming only at balls of the bomb's color. With 5 levels and 12 angles that is at most 4 + 11 =
  // 15 shots.
  for (int32_t r = 1; r <= levels; ++r)
    if (r != Ring) StartShot("scenario_color_bomba_single", r, Angle, Color, true);
  for (int32_t a = 0; a < angles; ++a)
    if (a != Angle) StartShot("scenario_color_bomba_single", Ring, a, Color, true);
  RemoveBonusBall();
}

void TScenarioBomba::Initialize() {
  TBonusBallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioBomba>());
  SetName("scenario_bomba");
}

void TScenarioBomba::BeginScenario() {
  // Neighbours of any color are hit, and -1 gives the shots no BonusColor. Unlike the others, the
  // bonus ball stays in its hole until EndScenario.
  if (CheckBonus(kBonusBomb, false) == TCheck::Passed)
    StartNeighbourShots("scenario_bomba_single", -1);
}

void TScenarioBomba::EndScenario() {
  // The bonus ball is removed before the base end runs.
  RemoveBonusBall();
  TBonusBallScenario::EndScenario();
}

void TScenarioHive::Initialize() {
  TBonusBallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioHive>());
  SetName("scenario_hive");
}

void TScenarioHive::BeginScenario() {
  const TCheck check = CheckBonus(kBonusHive, false);
  if (check == TCheck::NoBoard) return;
  if (check == TCheck::Passed) {
    const int32_t levels = GetGameBoard()->GetWebLevels(), angles = GetGameBoard()->GetWebAngles();
    // The draw count comes from RandomDraw(3) plus 4. Draws may repeat a hole, which then gets
    // more than one shot.
    const int32_t draws = RandomDraw(3) + 4;
    for (int32_t i = 0; i < draws; ++i) {
      const int32_t r = RandomDraw(levels) + 1;
      const int32_t a = RandomDraw(angles);
      // The test skips every hole that shares the hive's ring or its angle, not only the hive's
      // own hole. A draw landing there, or on an empty hole, starts no shot.
      if (r != Ring && a != Angle) StartShot("scenario_hive_single", r, a, -1, false);
    }
  }
  // Runs on NoBonus too, killing whatever ball is in hole1.
  RemoveBonusBall();
}

}  // namespace vc
