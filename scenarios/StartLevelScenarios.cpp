/*
 * Opens a level. TScenarioStartLevel optionally runs an outer-link reveal as stage 1, then caches
 * the web background, hides every ball and spawns one tracked fall child per ball with a delay
 * from FallDelay. Each fall child flies its ball's picture from the centre hole to its own hole.
 * The reveal hides each outer-ring link picture and spawns a staggered arc-motion child per link.
 * That child grows a clip over the link's rendered copy as its point moves along the arc, and
 * shows the static picture again when released.
 */
#include "scenarios/StartLevelScenarios.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "engine/ErrorReport.h"
#include "foundation/Params.h"

namespace vc {

namespace {

// The outer-link pictures are given in the web's coordinates, the screen's layout 100 pixels
// to the right; the spark emitter sits beside the tip.
constexpr double kAnchorShiftX = -100;
// These feed each update of the link's moving tip.
constexpr double kSparkShiftX = 90, kSparkShiftY = -10;
constexpr int32_t kSparkCount = 60;

struct TWebWidgets {
  Ref<IWidget> Group, Declaration, Web;
};

// "backgroundgroup" with its "web_declaration" and "web"; each null when missing.
TWebWidgets FindWebWidgets(IWidgetOwner* owner) {
  TWebWidgets found;
  found.Group = WindowWidget(owner, "backgroundgroup");
  found.Declaration = ChildWidget(found.Group.get(), "web_declaration");
  found.Web = ChildWidget(found.Group.get(), "web");
  return found;
}

// Sends kEventLevelBegins to the parent's event handler; with no parent or handler, nothing is
// sent.
void PostLevelBegins(TVellichordScenario* scenario) {
  IWidgetOwner* parent = scenario->GetParent();
  IEventHandler* handler = parent ? parent->GetEventHandler() : nullptr;
  if (!handler) return;
  try {
    handler->HandleEvent(scenario, kEventLevelBegins, 0);
  } catch (const std::exception& e) {
    // The music change is a nicety; the level opens anyway.
    ReportSwallowed(parent->GetEngine(), "start of the level's music", e);
  }
}

}  // namespace

// Only these two levels start with the outer-link reveal; all others go straight to stage 2.
bool IsOpenOuterRingLevel(int32_t level) {
  return level == 6 || level == 16;
}

// ---------------------------------------------------------------------------------------------
// TScenarioStartLevel

void TScenarioStartLevel::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioStartLevel>());
}

void TScenarioStartLevel::BeginScenario() {
  PostLevelBegins(this);
  if (IGameBoardControl* board = GetGameBoard())
    SetStage(IsOpenOuterRingLevel(board->GetLevel()) ? 1 : 2);
}

void TScenarioStartLevel::EndScenario() {
  SetStage(Stage + 1);
}

// Outer rings fall first and, within a ring, higher angles later. With 3 levels and 8 angles, ring
// 3 angle 1 gives (1 - 1) * span = 0, ring 3 angle 7 gives 0.75 * span, and ring 1 angle 7 gives
// 2.75 * span, where span is kRingFallSpan and the product is rounded half up. No angles gives 0.
int32_t TScenarioStartLevel::FallDelay(int32_t ring, int32_t angle, int32_t levels,
                                       int32_t angles) {
  if (angles <= 0) return 0;
  const double rings = double(levels) - ring + 1;
  const double turn = (double(angles) - angle + 1) / angles;
  return static_cast<int32_t>(RoundHalfUp((rings - turn) * kRingFallSpan));
}

void TScenarioStartLevel::SetStage(int32_t n) {
  IGameBoardControl* board = GetGameBoard();
  // Without a board, the stage is left unchanged and the scenario is not killed.
  if (!board) return;
  Stage = n;
  if (n == 1) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    // Tracked, so stage 1 ends with the reveal and EndScenario moves on to stage 2.
    CreateChild("scenario_show_extlinks", params.get(), true);
    return;
  }
  // Any stage after 2 kills the scenario.
  if (n != 2) {
    SetDead(true);
    return;
  }
  CacheBackground();
  PlaySoundOnBoard("sound_startgame" + std::to_string(RandomDraw(2) + 1));
  const int32_t levels = board->GetWebLevels(), angles = board->GetWebAngles();
  for (int32_t r = 1; r <= levels; ++r)
    for (int32_t a = 0; a < angles; ++a) {
      Ref<IWidget> hole = board->GetHole(r, a);
      Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
      if (!ball) continue;
      // Hidden until its fall child takes over; StartBallFall shows it again if that child cannot
      // be created.
      ball->SetVisible(false);
      StartBallFall(r, a, FallDelay(r, a, levels, angles));
    }
}

void TScenarioStartLevel::CacheBackground() {
  TWebWidgets web = FindWebWidgets(GetParent());
  if (!web.Group || !web.Declaration || !web.Web) return;
  // The declaration is drawn once onto an 800 by 600 surface that the web shows fully opaque, and
  // the declaration itself is hidden.
  web.Declaration->SetVisible(false);
  web.Web->SetVisible(true);
  IWidgetOwner* parent = GetParent();
  IEngine* engine = parent ? parent->GetEngine() : nullptr;
  if (Ref<ISurface> surface = engine ? engine->CreateSurface() : nullptr) {
    surface->SetUseAlphaChannel(true);
    surface->SetSize(800, 600);
    web.Declaration->Draw(surface.get(), 0, 0);
    web.Web->SetProperty("surface", Variant(Ref<IUnknown>(surface)));
    web.Web->SetTransparentLevel(255);
  }
  // Group caching goes on afterwards. When the cache property yields an interface, its surface
  // drops the alpha channel.
  web.Group->SetProperty("caching", Variant(true));
  const Variant cache = web.Group->GetProperty("cachesurface");
  if (cache.VarType() == varUnknown)
    if (Ref<ISurface> surface = QueryInterface<ISurface>(cache.AsInterface()))
      surface->SetUseAlphaChannel(false);
}

void TScenarioStartLevel::StartBallFall(int32_t ring, int32_t angle, int32_t delay) {
  Ref<IWidget> hole = GetGameBoard() ? GetGameBoard()->GetHole(ring, angle) : nullptr;
  if (!hole) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  // The same hole name goes in both as "hole1" and as the child's name.
  SetTextParam(params.get(), "hole1", hole->GetName());
  SetTextParam(params.get(), "name", hole->GetName());
  params->SetValue("delay", Variant(std::to_string(delay)));
  // Every fall is tracked: an opening killed by a new start takes all of them with it, where an
  // untracked one would live on and take the name of the new opening's fall into the same hole.
  if (CreateChild("scenario_start_level_ball_fall", params.get(), true)) return;
  // Without its flight the ball must not stay hidden for the whole level.
  if (Ref<IWidget> ball = FindBallOfHole(hole.get())) ball->SetVisible(true);
}

// ---------------------------------------------------------------------------------------------
// TScenarioStartLevelBallFall

void TScenarioStartLevelBallFall::Initialize() {
  TBallFallScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioStartLevelBallFall>());
}

void TScenarioStartLevelBallFall::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  PlaySoundOnBoard("sound_fill");
  if (!board->GetHolesGroup()) return;
  Ref<IWidget> target = FindHoleByName(board, Hole1);
  // Every flight starts from the centre hole (0, 0). Both ends are shifted by the ball's global
  // offset so the picture lines up with the ball as it sits in a hole.
  Ref<IWidget> centre = board->GetHole(0, 0);
  if (!target || !centre || !target->GetChildren()) return;
  Ref<IBallWidget> ball = board->GetBallOfHole(target.get());
  if (!ball) return;
  const double ox = ball->GetGlobalLeft(), oy = ball->GetGlobalTop();
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", Hole1);
  params->SetValue("x1", PixelParam(centre->GetLeft() + ox));
  params->SetValue("y1", PixelParam(centre->GetTop() + oy));
  params->SetValue("x2", PixelParam(target->GetLeft() + ox));
  params->SetValue("y2", PixelParam(target->GetTop() + oy));
  // The flight time follows the distance between the centre and the target hole.
  const int32_t lifetime =
      MoveLifetime(WidgetDistance(centre.get(), target.get()), kStartFlightMsPerPixel, -1);
  params->SetValue("lifetime", Variant(std::to_string(lifetime)));
  SetFlightLevels(params.get(), kOpaqueLevel, kOpaqueLevel);
  if (Ref<IWidget> move = CreateChild("move_ball", params.get(), true))
    move->SetProperty("surface", Variant(Ref<IUnknown>(ball->RenderToSurface())));
  // The ball stays hidden while its picture flies.
  ball->SetVisible(false);
}

// ---------------------------------------------------------------------------------------------
// TScenarioStartLevelShowExternalLinks

void TScenarioStartLevelShowExternalLinks::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioStartLevelShowExternalLinks>());
}

void TScenarioStartLevelShowExternalLinks::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  TWebWidgets web = FindWebWidgets(GetParent());
  if (!web.Group || !web.Declaration || !web.Web) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  // One params object serves every link, and each child is created from the values set in its own
  // iteration.
  params->SetValue("timetolive", Variant(std::to_string(kOuterLinkSpan)));
  const int32_t levels = board->GetWebLevels(), angles = board->GetWebAngles();
  for (int32_t k = 0; k < angles; ++k) {
    Ref<IWidget> h1 = board->GetHole(levels, k);
    // The last angle links back to angle 0, closing the outer ring.
    Ref<IWidget> h2 = board->GetHole(levels, k + 1 < angles ? k + 1 : 0);
    if (!h1 || !h2) continue;
    Ref<ILink> link = board->FindLink(h1->GetName(), h2->GetName());
    if (!link) continue;
    // The picture's name is the link's two hole names joined, in the link's own order.
    Ref<IWidget> picture =
        ChildWidget(web.Declaration.get(), link->GetHole1Name() + link->GetHole2Name());
    if (!picture) continue;
    picture->SetVisible(false);
    SetTextParam(params.get(), "web_link_name", picture->GetName());
    SetTextParam(params.get(), "name", h1->GetName());
    params->SetValue("x1", PixelParam(h1->GetLeft()));
    params->SetValue("y1", PixelParam(h1->GetTop()));
    params->SetValue("x2", PixelParam(h2->GetLeft()));
    params->SetValue("y2", PixelParam(h2->GetTop()));
    params->SetValue("anchor_left", PixelParam(picture->GetGlobalLeft() + kAnchorShiftX));
    params->SetValue("anchor_top", PixelParam(picture->GetGlobalTop()));
    params->SetValue("centerx", Variant(std::to_string(link->GetCenterX())));
    params->SetValue("centery", Variant(std::to_string(link->GetCenterY())));
    // Staggers the reveals: the child for k = 2 starts after 2 * kOuterLinkSpan ms, so links open
    // one after another around the ring.
    if (Ref<IWidget> child = CreateChild("scenario_show_extlink_single", params.get(), true))
      child->SetProperty("currenttime", Variant(int32_t(-int64_t{kOuterLinkSpan} * k)));
    else
      picture->SetVisible(true);  // no child will show it again
  }
}

// Stops the sparks once the reveal is over.
void TScenarioStartLevelShowExternalLinks::EndScenario() {
  TVellichordScenario::EndScenario();
  if (Ref<IWidget> sparks = WindowWidget(GetParent(), "ExternalLinkSystem"))
    sparks->SetProperty("emission_count", Variant(0));
}

// ---------------------------------------------------------------------------------------------
// TScenarioStartLevelShowExternalLink

void TScenarioStartLevelShowExternalLink::Initialize() {
  TCircularMotionWidget::Initialize();
  SetTypeName(ClassTypeName<TScenarioStartLevelShowExternalLink>());
}

void TScenarioStartLevelShowExternalLink::LoadFromStorage(IHierStorage* storage) {
  TCircularMotionWidget::LoadFromStorage(storage);
  if (!storage) return;
  WebLinkName = ReadText(storage, "web_link_name");
  // The widget sits at the anchor, which is the link picture's position shifted by kAnchorShiftX.
  SetLeft(ReadInt(storage, "anchor_left", 0));
  SetTop(ReadInt(storage, "anchor_top", 0));
}

Ref<IWidget> TScenarioStartLevelShowExternalLink::FindLinkPicture() {
  if (WebLinkName.empty()) return nullptr;
  TWebWidgets web = FindWebWidgets(GetParent());
  return ChildWidget(web.Declaration.get(), WebLinkName);
}

void TScenarioStartLevelShowExternalLink::SetParent(IWidgetOwner* owner) {
  TCircularMotionWidget::SetParent(owner);
  // The clip starts empty, so nothing draws until UpdatePosition widens it.
  ClipRect = TRect{0, 0, 0, 0};
  Ref<IWidget> picture = owner ? FindLinkPicture() : nullptr;
  LinkPicture = picture ? picture->RenderToSurface() : nullptr;
  if (!LinkPicture) return;
  const int32_t w = LinkPicture->GetWidth(), h = LinkPicture->GetHeight();
  // A picture at least as wide as tall is revealed horizontally, otherwise vertically. Moving
  // towards lower coordinates, the clip starts collapsed at the far edge and its near edge moves
  // back; otherwise its far edge grows from 0.
  Vertical = w < h;
  if (!Vertical) {
    ClipRect.Bottom = h;
    Forward = StartPosX < EndPosX;
    if (!Forward) ClipRect.Left = ClipRect.Right = w;
  } else {
    ClipRect.Right = w;
    Forward = StartPosY < EndPosY;
    if (!Forward) ClipRect.Top = ClipRect.Bottom = h;
  }
}

void TScenarioStartLevelShowExternalLink::ReleaseLinks() {
  LinkPicture = nullptr;
  // Shows the static link picture again so the link stays drawn once this animated copy is gone.
  if (GetParent())
    if (Ref<IWidget> picture = FindLinkPicture()) picture->SetVisible(true);
  TCircularMotionWidget::ReleaseLinks();
}

void TScenarioStartLevelShowExternalLink::ArcPoint(double sx, double sy, double ex, double ey,
                                                   double cx, double cy, double fraction,
                                                   double& px, double& py) {
  constexpr double pi = std::numbers::pi;
  // The radius comes from the start point alone; the end point only sets the end angle.
  const double r = std::hypot(sx - cx, sy - cy);
  double a0 = std::atan2(sy - cy, sx - cx);
  double a1 = std::atan2(ey - cy, ex - cx);
  // When the angles lie on opposite sides of the x-axis across the seam at ±pi, one is lifted by 2
  // pi so the sweep stays short. For example, a0 = 170 degrees and a1 = -170 degrees gives a1 =
  // 190 degrees, a 20 degree arc instead of 340.
  if ((a0 > 0 && a1 < 0) || (a0 < 0 && a1 > 0)) {
    if (a0 > pi / 2) a1 += 2 * pi;
    if (a0 < -pi / 2) a0 += 2 * pi;
  }
  const double a = a0 + (a1 - a0) * fraction;
  px = cx + r * std::cos(a);
  py = cy + r * std::sin(a);
}

void TScenarioStartLevelShowExternalLink::UpdatePosition() {
  if (!LinkPicture) return;
  double px = 0, py = 0;
  // The fraction runs from 0 at the start of the path to 1 at its end.
  ArcPoint(StartPosX, StartPosY, EndPosX, EndPosY, CenterX, CenterY,
           double(PathTime()) / double(PathSpan()), px, py);
  const int64_t x = RoundHalfUp(px), y = RoundHalfUp(py);
  if (!Vertical) {
    // The arc point's offset from the widget, clamped to the picture, becomes the moving clip
    // edge.
    const int64_t v = std::clamp<int64_t>(RoundHalfUp(x - GetLeft()), 0, LinkPicture->GetWidth());
    (Forward ? ClipRect.Right : ClipRect.Left) = static_cast<int32_t>(v);
  } else {
    const int64_t v = std::clamp<int64_t>(RoundHalfUp(y - GetTop()), 0, LinkPicture->GetHeight());
    (Forward ? ClipRect.Bottom : ClipRect.Top) = static_cast<int32_t>(v);
  }
  // Sparks follow the arc point, shifted by the spark offsets, on every update.
  if (Ref<IWidget> sparks = WindowWidget(GetParent(), "ExternalLinkSystem")) {
    sparks->SetProperty("emission_x", Variant(int32_t(x + kSparkShiftX)));
    sparks->SetProperty("emission_y", Variant(int32_t(y + kSparkShiftY)));
    sparks->SetProperty("emission_count", Variant(kSparkCount));
  }
}

void TScenarioStartLevelShowExternalLink::Draw(ISurface* surface, int32_t x, int32_t y) {
  if (!LinkPicture || !surface) return;
  // Only the clipped part is drawn, at the same place it has within the picture.
  const TRect dest{x + ClipRect.Left, y + ClipRect.Top, x + ClipRect.Right, y + ClipRect.Bottom};
  // Copy mode draws the picture and fill mode paints fillcolor through it; any other mode draws
  // nothing.
  const int32_t mode = GetPropertyValue("drawmode").AsIntDef(dm_CopyRect);
  if (mode == dm_CopyRect) {
    surface->Draw(LinkPicture.get(), ClipRect, dest, GetTransparentLevel());
  } else if (mode == dm_FillColor) {
    const uint32_t argb = static_cast<uint32_t>(GetPropertyValue("fillcolor").AsInt64Def(0));
    surface->FillColor(RGBQuadFromARGB(argb), LinkPicture.get(), ClipRect, dest,
                       GetTransparentLevel());
  }
}

}  // namespace vc
