// The board's level scene and presentation: background and level parts, the web with its broken
// holes and links, the level word, tips, ball spins, the level preview and the saved progress.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "board/BoardHelpers.h"
#include "board/GameBoardControl.h"
#include "board/GameBoardInterfaces.h"
#include "board/GameParts.h"
#include "board/ProgressKeys.h"
#include "controls/ResourceWidgets.h"
#include "controls/TextWidget.h"
#include "engine/Engine.h"
#include "engine/ErrorReport.h"
#include "engine/ImageDecoders.h"
#include "engine/ImageEncoders.h"
#include "engine/SaveFile.h"
#include "engine/UserProfile.h"
#include "foundation/SimpleXML.h"
#include "foundation/Utf8.h"
#include "widgets/WidgetClasses.h"

namespace vc {

using board::AsHole;
using board::SetText;

namespace {

constexpr int32_t kSceneWidth = 800;
constexpr int32_t kSceneHeight = 600;
constexpr int kPreviewQuality = 80;
// A broken hole or link fades out this long after the level opens.
constexpr int32_t kFadeLifetime = 500;
constexpr int32_t kFadeDelay = 4000;
// The level word is centred in a band this high, this far from the top.
constexpr int32_t kPhraseBand = 120;
constexpr int32_t kPhraseTop = 25;
constexpr int32_t kLetterDelay = 200;
constexpr int32_t kLettersStart = 750;

Ref<IWidget> Child(const Ref<IWidget>& parent, const std::string& name) {
  Ref<IWidgetCollection> children = parent ? parent->GetChildren() : nullptr;
  return children ? children->Find(name) : nullptr;
}

void Show(const Ref<IWidget>& widget, bool visible) {
  if (widget) widget->SetVisible(visible);
}

void AddTo(const Ref<IWidget>& group, const Ref<IWidget>& widget) {
  if (!group || !widget || !group->GetChildren()) return;
  if (auto* owner = dynamic_cast<IWidgetOwner*>(group.get())) widget->SetParent(owner);
  group->GetChildren()->AddWidget(widget);
}

// A tip placed at a point on the board names the ball whose middle that is, or the two balls of
// the thread whose middle it is. A mark rings them, and the plate stands against the mark below
// them when the point lies in the upper half of the board, above them lower down.
constexpr int32_t kTipSideLine = 300;
// How far the plate's near edge stands beyond the named balls: just over the mark's outer rim.
constexpr double kTipHug = 8;

struct TTipBall {
  IWidget* Hole = nullptr;
  double X = 0, Y = 0, Radius = 0;
};

std::optional<TTipBall> BallAt(TGameBoardControl& board, IWidget* hole) {
  Ref<IBallWidget> ball = hole ? board.GetBallOfHole(hole) : nullptr;
  if (!ball) return std::nullopt;
  return TTipBall{hole, hole->GetLeft() + ball->GetGlobalLeft() + ball->GetWidth() / 2.0,
                  hole->GetTop() + ball->GetGlobalTop() + ball->GetHeight() / 2.0,
                  std::min(ball->GetWidth(), ball->GetHeight()) / 2.0};
}

// The callers round the middles they give; a pixel either way is the same place.
bool IsAt(double px, double py, int32_t x, int32_t y) {
  return std::fabs(px - x) <= 1 && std::fabs(py - y) <= 1;
}

std::vector<TTipBall> TipBalls(TGameBoardControl& board, int32_t x, int32_t y) {
  Ref<IWidgetCollection> holes = board.GetHolesGroup();
  for (int i = 0; holes && i < holes->GetCount(); ++i) {
    const std::optional<TTipBall> ball = BallAt(board, holes->WidgetAt(i));
    if (ball && IsAt(ball->X, ball->Y, x, y)) return {*ball};
  }
  TLinkList& links = board.GetLinks();
  for (int i = 0; i < links.Count(); ++i) {
    Ref<ILink> link = links.GetItem(i);
    const std::optional<TTipBall> a = BallAt(board, link->GetHole1().get());
    const std::optional<TTipBall> b = BallAt(board, link->GetHole2().get());
    if (a && b && IsAt((a->X + b->X) / 2, (a->Y + b->Y) / 2, x, y)) return {*a, *b};
  }
  return {};
}

// The mark's picture, each shaped to its place on the web: for a ball, by its ring and spoke;
// for a spoke's thread, by its inner ball; for a ring's thread, by its first ball clockwise, the
// one whose next spoke on a web of `angles` spokes holds the other.
std::string TipMarkName(const std::vector<TTipBall>& balls, int angles) {
  THole* a = AsHole(balls.front().Hole);
  THole* b = AsHole(balls.back().Hole);
  if (!a || !b) return "";
  auto place = [](int ring, int spoke) {
    return std::to_string(ring) + "_" + std::to_string(spoke);
  };
  if (balls.size() == 1) return "img_tip_mark_ball" + place(a->GetLevel(), a->GetAngle());
  if (a->GetAngle() == b->GetAngle())
    return "img_tip_mark_spoke" + place(std::min(a->GetLevel(), b->GetLevel()), a->GetAngle());
  const int first =
      (b->GetAngle() - a->GetAngle() + angles) % angles == 1 ? a->GetAngle() : b->GetAngle();
  return "img_tip_mark_ring" + place(a->GetLevel(), first);
}

// Whether a mark picture was drawn for balls lying as these do: centred on their midpoint, it
// reaches past them by the same width on both axes (the band's), enough to hold their rounds.
// A picture drawn for another web (another number of spokes) spans another thread and fails.
bool MarkFits(const Ref<IImageResource>& picture, const std::vector<TTipBall>& balls) {
  const TTipBall &a = balls.front(), &b = balls.back();
  const double overX = picture->GetWidth() - std::fabs(b.X - a.X);
  const double overY = picture->GetHeight() - std::fabs(b.Y - a.Y);
  return overX >= 2 * a.Radius && overY >= 2 * a.Radius && std::fabs(overX - overY) <= 3;
}

std::string HoleNames(const std::vector<TTipBall>& balls) {
  std::string names;
  for (const TTipBall& b : balls) names += (names.empty() ? "" : " and ") + b.Hole->GetName();
  return names;
}

// Lays the tip panel out at the named balls (above them when `above`), board coordinates turned
// to the window's by the board's rounded corner (left, top). A panel without its mark widget, or
// a mark picture that is missing or drawn for another web, is reported, and the tip then stands
// without its mark.
void PointTipAt(IEngine* engine, const Ref<IWidget>& hint, const std::vector<TTipBall>& balls,
                int angles, bool above, int32_t left, int32_t top) {
  // The plate, its text and button: the panel's visible children but the mark.
  double drawnTop = 1e9, drawnBottom = -1e9;
  Ref<IWidgetCollection> children = hint->GetChildren();
  for (int i = 0; children && i < children->GetCount(); ++i) {
    IWidget* w = children->WidgetAt(i);
    if (!w || !w->GetVisible() || w->GetName() == "tip_mark") continue;
    drawnTop = std::min(drawnTop, w->GetTop());
    drawnBottom = std::max(drawnBottom, w->GetTop() + w->GetHeight());
  }
  if (drawnTop > drawnBottom) return;
  // The balls' middle, and how far they reach towards the plate.
  double middleX = 0, middleY = 0, reach = above ? 1e9 : -1e9;
  for (const TTipBall& b : balls) {
    middleX += b.X / double(balls.size());
    middleY += b.Y / double(balls.size());
    reach = above ? std::min(reach, b.Y - b.Radius) : std::max(reach, b.Y + b.Radius);
  }
  const double panelLeft = middleX - hint->GetWidth() / 2.0;
  const double panelTop = above ? reach - kTipHug - drawnBottom : reach + kTipHug - drawnTop;
  hint->SetLeft(RoundToInt32(panelLeft + left));
  hint->SetTop(RoundToInt32(panelTop + top));

  auto* mark = dynamic_cast<TImageWidget*>(Child(hint, "tip_mark").get());
  if (!mark) {
    if (engine) engine->ReportError("tip", "the tip panel has no \"tip_mark\" picture widget");
    return;
  }
  const std::string name = TipMarkName(balls, angles);
  Ref<IImageResource> picture;
  if (!name.empty()) {
    mark->SetProperty("resourcename", Variant(name));
    picture = mark->FindImage();
  }
  if (!picture || !MarkFits(picture, balls)) {
    const std::string what = name.empty() ? "the tip's balls lie in no hole of the web:"
                             : picture    ? "the tip mark picture " + name + " does not fit"
                                          : "the tip mark picture " + name + " is missing for";
    if (engine)
      engine->ReportError("tip", what + " " + HoleNames(balls) + " (a web of " +
                                     std::to_string(angles) + " spokes)");
    return;
  }
  mark->SetProperty("width", Variant(picture->GetWidth()));
  mark->SetProperty("height", Variant(picture->GetHeight()));
  mark->SetLeft(RoundToInt32(middleX - picture->GetWidth() / 2.0 + left) - hint->GetLeft());
  mark->SetTop(RoundToInt32(middleY - picture->GetHeight() / 2.0 + top) - hint->GetTop());
  mark->SetVisible(true);
}

}  // namespace

void TGameBoardControl::ShowFadingCopy(IWidget* widget, int32_t lifetime, int32_t delay) {
  if (!widget) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetText(*params, "name", "hided_widget)" + widget->GetName());
  params->SetValue("start_trans_level", Variant("255"));
  params->SetValue("end_trans_level", Variant("0"));
  const std::string x = std::to_string(RoundToInt32(widget->GetGlobalLeft()) - 100);
  const std::string y = std::to_string(RoundToInt32(widget->GetGlobalTop()));
  params->SetValue("x1", Variant(x));
  params->SetValue("x2", Variant(x));
  params->SetValue("y1", Variant(y));
  params->SetValue("y2", Variant(y));
  params->SetValue("lifetime", Variant(std::to_string(lifetime)));
  Ref<IWidget> copy = CreateWidgetFromFactory("move_web", params.get());
  if (!copy) return;
  copy->SetParent(this);
  GetChildren()->AddWidget(copy);
  SceneEffects.push_back(copy);
  copy->SetProperty("surface", Variant(Ref<IUnknown>(widget->RenderToSurface())));
  copy->SetProperty("currenttime", Variant(-delay));
}

void TGameBoardControl::EndSceneEffects() {
  for (const Ref<IWidget>& effect : SceneEffects)
    if (!effect->IsDead()) effect->SetDead(true);
  SceneEffects.clear();
  GetChildren()->RemoveDead();
}

void TGameBoardControl::StartLevelBoard(IVCLevel* level) {
  // The last level's fading links and holes would play over the new web.
  EndSceneEffects();
  Ref<IWidget> background = WindowWidget("backgroundgroup");
  Ref<IWidget> main = Child(background, "mainbackground");
  Ref<IWidget> parts = Child(main, "level_parts_declaration");
  Show(parts, false);
  Show(Child(main, "frog"), true);
  Ref<IWidget> declaration = Child(background, "web_declaration");
  Ref<IWidget> web = Child(background, "web");
  Show(web, true);
  if (level) {
    if (Ref<IWidgetCollection> links = WebLinks ? WebLinks->GetChildren() : nullptr)
      for (int i = 0; i < links->GetCount(); ++i) links->WidgetAt(i)->SetVisible(false);
    if (declaration) {
      const TVCBrokenLinks* broken = level->GetBrokenLinks();
      auto holeLevel = [&](const std::string& name) {
        THole* h = HolesGroup ? AsHole(HolesGroup->Find(name).get()) : nullptr;
        return h ? h->GetLevel() : 0;
      };
      for (int i = 0; i < Links.Count(); ++i) {
        Ref<ILink> link = Links.GetItem(i);
        const std::string h1 = link->GetHole1Name(), h2 = link->GetHole2Name();
        Ref<IWidget> picture = Child(declaration, h1 + h2);
        if (!picture) continue;
        if (IsOpenOuterRingLevel(Level) && holeLevel(h1) == Web.Levels &&
            holeLevel(h2) == Web.Levels) {
          picture->SetVisible(false);
          continue;
        }
        if (!broken) {
          picture->SetVisible(true);
          continue;
        }
        const bool isBroken = broken->IsBroken(h1, h2);
        picture->SetVisible(!isBroken);
        if (isBroken && holeLevel(h1) <= Web.Levels && holeLevel(h2) <= Web.Levels) {
          Ref<TParamCollection> params = Create<TParamCollection>();
          SetText(*params, "name", picture->GetName());
          if (Ref<IWidget> scenario = StartScenario("hide_broken_links", params.get(), false)) {
            scenario->SetProperty("widget", Variant(Ref<IUnknown>(picture)));
            SceneEffects.push_back(scenario);
          }
          ShowFadingCopy(picture.get(), kFadeLifetime, kFadeDelay);
        }
      }
      for (int i = 0; HolesGroup && i < HolesGroup->GetCount(); ++i) {
        IWidget* hole = HolesGroup->WidgetAt(i);
        Ref<IWidget> picture = Child(declaration, hole->GetName());
        if (!picture) continue;
        const bool isBroken = level->IsHoleBroken(hole->GetName());
        picture->SetVisible(!isBroken);
        THole* h = AsHole(hole);
        if (isBroken && h && h->GetLevel() <= Web.Levels)
          ShowFadingCopy(picture.get(), kFadeLifetime, kFadeDelay);
      }
      for (int a = 0; a < Web.Angles; ++a) {
        Ref<IWidget> rim = Child(declaration, "out_hole6" + std::to_string(a));
        const bool outerBroken = level->IsHoleBroken("hole6" + std::to_string(a));
        Show(rim, Web.Levels < kMaxWebLevels || !outerBroken);
        if (rim && outerBroken) ShowFadingCopy(rim.get(), kFadeLifetime, kFadeDelay);
      }
      declaration->SetVisible(true);
      Show(web, false);
    }
    if (parts) {
      Ref<IWidget> partsBackground = Child(parts, "background");
      Show(partsBackground, true);
      const int32_t n = Level;
      const int32_t first = n - ((n - 1) % kLevelsPerStage);
      for (int32_t i = 1; i <= kLastLevel; ++i)
        Show(Child(parts, "level" + std::to_string(i)), first <= i && i < n);
      IEngine* engine = GetEngine();
      Ref<ISurface> surface = engine ? engine->CreateSurface() : nullptr;
      if (surface) {
        surface->SetSize(kSceneWidth, kSceneHeight);
        surface->SetUseAlphaChannel(true);
        // Drawn even though it is hidden: the declaration serves as the cache's source only.
        parts->Draw(surface.get(), 0, 0);
        if (Ref<IWidget> cached = Child(main, "level_parts"))
          cached->SetProperty("surface", Variant(Ref<IUnknown>(surface)));
      }
      Show(partsBackground, false);
      for (int32_t i = first; i <= n; ++i) Show(Child(parts, "level" + std::to_string(i)), i == n);
    }
  }
  if (background) background->SetProperty("caching", Variant(false));
}

void TGameBoardControl::ShowPhrase(const std::u16string& word) {
  Show(WindowWidget("location_items"), false);
  Ref<IWidget> letters = WindowWidget("letters_group");
  if (letters && letters->GetChildren()) {
    letters->SetVisible(true);
    Ref<IWidgetCollection> children = letters->GetChildren();
    for (int i = 0; i < children->GetCount(); ++i) children->WidgetAt(i)->SetDead(true);
    children->RemoveDead();
  }
  Ref<ITextWidget> text = QueryInterface<ITextWidget>(WindowWidget(kPhraseText));
  if (!text || !letters) return;
  const int32_t length = static_cast<int32_t>(word.size());
  text->SetProperty("text", Variant(word));
  text->SetTop(kPhraseTop);
  int32_t bottom = 0;
  for (int32_t i = 1; i <= length; ++i) {
    TRect r;
    if (text->GetSymbolPosition(i, r)) bottom = std::max(bottom, r.Bottom);
  }
  text->SetTop((kPhraseBand - bottom) / 2 + kPhraseTop);
  for (int32_t i = 1; i <= length; ++i) {
    TRect r;
    if (!text->GetSymbolPosition(i, r)) continue;
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("name", Variant(std::to_string(i)));
    params->SetValue("anchor_left", Variant(std::to_string(r.Left)));
    params->SetValue("anchor_top", Variant(std::to_string(r.Top)));
    params->SetValue("width", Variant(std::to_string(int64_t{r.Right} - r.Left)));
    params->SetValue("height", Variant(std::to_string(int64_t{r.Bottom} - r.Top)));
    SetText(*params, "text", Utf8EncodeStr(word.substr(size_t(i) - 1, 1)));
    AddTo(letters, CreateWidgetFromFactory(kLetterTemplate, params.get()));
    Ref<IWidget> uncovered = CreateWidgetFromFactory(kLetterCoverTemplate, params.get());
    if (!uncovered) continue;
    params->SetValue("name", Variant("appear_letter" + std::to_string(i)));
    params->SetValue("start_trans_level", Variant("105"));
    params->SetValue("end_trans_level", Variant("255"));
    params->SetValue("timetolive", Variant("200"));
    params->SetValue("makeinvisible", Variant("no"));
    if (Ref<IWidget> fader = CreateWidgetFromFactory("transparent_widget", params.get())) {
      AddTo(letters, fader);
      fader->SetProperty("widget", Variant(Ref<IUnknown>(uncovered)));
      fader->SetProperty("currenttime", Variant(-kLetterDelay * i - kLettersStart));
      uncovered->SetTransparentLevel(0);
    }
    AddTo(letters, uncovered);
  }
}

void TGameBoardControl::UncoverLetter(int32_t n) {
  const size_t length = CurrentLevel ? CurrentLevel->GetWord().size() : 0;
  if (n < 1 || size_t(n) > length) return;
  Ref<IWidget> letters = WindowWidget("letters_group");
  Show(Child(letters, std::to_string(n)), true);
  Show(Child(letters, "uncover_" + std::to_string(n)), false);
}

void TGameBoardControl::ShowTip(int32_t tip, int32_t x, int32_t y, bool place) {
  Ref<IWidget> hint = WindowWidget("hint");
  if (!hint) return;
  for (int i = 1; i <= 6; ++i) Show(Child(hint, "text_hint" + std::to_string(i)), i == tip);
  Show(Child(hint, "tip_mark"), false);
  hint->SetVisible(true);
  SetMouseStop(false);
  const std::vector<TTipBall> named = place ? TipBalls(*this, x, y) : std::vector<TTipBall>{};
  if (!named.empty()) {
    PointTipAt(GetEngine(), hint, named, std::max(1, Web.Angles), y > kTipSideLine,
               RoundToInt32(GetLeft()), RoundToInt32(GetTop()));
    return;
  }
  if (place) {
    const int32_t d = y > kTipSideLine ? -1 : 0;
    x = x - hint->GetWidth() / 2 + RoundToInt32(GetLeft());
    y = y + d * (hint->GetHeight() + 40) + 20 - RoundToInt32(GetTop());
  }
  hint->SetLeft(x);
  hint->SetTop(y);
}

void TGameBoardControl::SpinBalls(bool letters, int32_t color, bool loop, IWidget* except) {
  if (!HolesGroup || CountBallsWithBonus(bkLetter) < 1) return;
  const std::string skipped = except ? except->GetName() : std::string();
  for (int i = HolesGroup->GetCount() - 1; i >= 0; --i) {
    IWidget* hole = HolesGroup->WidgetAt(i);
    Ref<IBallWidget> ball = GetBallOfHole(hole);
    if (!ball || (except && hole->GetName() == skipped)) continue;
    Ref<IBonus> bonus = ball->GetBonus();
    const bool chosen =
        letters ? bonus && bonus->GetBonusTypeId() == bkLetter : ball->GetColor() == color;
    if (!chosen) continue;
    Ref<IWidget> picture = ball->GetChildren()->Find("widgetball");
    if (!picture) continue;
    picture->SetProperty("resourcename", Variant("img_ItemsSpin"));
    picture->SetProperty("loop", Variant(true));
    picture->SetProperty("currenttime", Variant(0));
    picture->Update(0);
    picture->SetProperty("loop", Variant(loop));
    picture->Resume();
  }
}

void TGameBoardControl::SpinLetterBalls(bool loop, IWidget* except) {
  SpinBalls(true, 0, loop, except);
}

void TGameBoardControl::SpinBallsOfColor(int32_t color, bool loop, IWidget* except) {
  SpinBalls(false, color, loop, except);
}

std::string TGameBoardControl::PreviewFileName(int32_t level) {
  IEngine* engine = GetEngine();
  if (!engine) return {};
  return engine->GetUserDataDir() + "preview/prweb" + std::to_string(level) + ".jpg";
}

void TGameBoardControl::SaveLevelPreview() {
  IEngine* engine = GetEngine();
  if (!engine) return;
  const std::filesystem::path file(PreviewFileName(Level));
  // The previews sit among the player's files and are as private as they are.
  if (!MakePrivateFolders(file.parent_path().string())) return;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return;
  Ref<ISurface> surface = engine->CreateSurface();
  if (!surface) return;
  surface->SetSize(kSceneWidth, kSceneHeight);
  surface->SetUseAlphaChannel(false);
  if (Ref<IWidget> background = WindowWidget("backgroundgroup"))
    background->Draw(surface.get(), 0, 0);
  std::vector<Ref<IBallWidget>> balls;
  for (int i = 0; HolesGroup && i < HolesGroup->GetCount(); ++i)
    if (Ref<IBallWidget> ball = GetBallOfHole(HolesGroup->WidgetAt(i))) balls.push_back(ball);
  for (const Ref<IBallWidget>& ball : balls) ball->SetVisible(true);
  if (Ref<IWidget> holes = ChildWidget("holes"))
    holes->Draw(surface.get(), RoundToInt32(GetLeft()), 0);
  for (const Ref<IBallWidget>& ball : balls) ball->SetVisible(false);
  Ref<ISurface> half = HalveSurface(*surface);
  // A preview is a nicety: a failure to write it is reported and play goes on.
  if (!SaveJpegFile(*half, file.string(), kPreviewQuality))
    engine->ReportError("level preview", "cannot write " + file.string());
}

void TGameBoardControl::SaveProgressToProfile() {
  IGameScreenOwner* game = GameOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  Ref<IParamCollection> params = profile ? profile->GetParams() : nullptr;
  if (!params) return;
  params->SetValue(kProgressLevel, Variant(Level));
  params->SetValue(kProgressScore, Variant(Score));
  params->SetValue(kProgressLives, Variant(Lives));
  params->SetValue(kProgressTimeFitting, Variant(TimeFitting));
  Ref<IParam> max = params->Find(kProgressLevelMax);
  if (!max) {
    params->SetValue(kProgressLevelMax, Variant(Level));
  } else {
    try {
      if (Level > max->GetValue().AsInt()) params->SetValue(kProgressLevelMax, Variant(Level));
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), "saved value LevelMax", e);
    }
  }
  if (IEngine* engine = GetEngine()) profiles->SaveProfiles(*engine);
}

}  // namespace vc
