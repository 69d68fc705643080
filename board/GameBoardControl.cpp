/*
 * Runs the game board. It reads the web's shape, links and bonus types from storage, and binds to
 * its holes and window widgets once it has a parent. Each level starts from the current profile's
 * saved progress, balls are dealt into the holes, and play is handed to a level manager created by
 * class name, which receives frame updates, mouse input and explosions. The setters for level,
 * lives, score, time and changes also refresh their window texts. A level ends through
 * SetLevelResult, after which Update or MouseDown calls LeaveLevel once per level, guarded by
 * LeftLevel. LeaveLevel tunes the time factors, saves progress, and then restarts the level, ends
 * the game or opens the map.
 */
#include "board/GameBoardControl.h"
#include "board/BoardHelpers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string>

#include "board/Levels.h"
#include "board/ProgressKeys.h"
#include "engine/Engine.h"
#include "engine/ErrorReport.h"
#include "engine/MultiLanguages.h"
#include "engine/TextCase.h"
#include "engine/UserProfile.h"
#include "foundation/Errors.h"
#include "foundation/SimpleXML.h"
#include "foundation/Utf8.h"
#include "widgets/ButtonNames.h"
#include "widgets/ScreenNames.h"
#include "widgets/WidgetClasses.h"

namespace vc {

using board::AsHole;
using board::SetText;

namespace {

// Time fitting scales a timed level's time limit. On every level end it moves a third of the way
// from its old value towards the latest measure: towards 1.2 after a lost level (1.2 / 3 as a
// double), towards the share of the time used, plus a tenth, after a completed one.
constexpr double kFittingKeep = 0.6666666666666667;
constexpr double kFittingTake = 0.3333333333333333;
constexpr double kFittingAfterLoss = 0.39999999999999997;
// Example: with a limit of 60000 ms and 30000 ms left, the used share is 0.5, times 1.1 is 0.55. A
// third of that plus two thirds of an old 1.0 gives about 0.85, so the next limit shrinks.
constexpr double kFittingUsedMargin = 1.1;
// The level's own time: before any measure, and after an untimed level.
constexpr double kFittingNeutral = 1.0;
// Each lost level adds this much to the time limit's factor until a level is completed.
constexpr double kTimePenaltyStep = 0.1;

// std::to_string gives only ASCII digits and a minus sign, so widening each char to char16_t
// yields the same text.
std::u16string Decimal(int64_t n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

// TimePenalty starts at one step, so the first level's limit is (TimeFitting + 0.1) × base. The
// web's broken-link and broken-hole checks ask whatever level StartGame last set, and report
// nothing broken while there is none.
void TGameBoardControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TGameBoardControl>());
  BonusTypes = Create<TBonusTypeCollection>();
  TimePenalty = kTimePenaltyStep;
  FastComplete = false;
  Web.LinkBroken = [this](std::string_view a, std::string_view b) {
    return CurrentLevel && CurrentLevel->IsLinkBroken(a, b);
  };
  Web.HoleBroken = [this](std::string_view hole) {
    return CurrentLevel && CurrentLevel->IsHoleBroken(hole);
  };
}

// Each setter goes through the matching Set method, so a value written by name updates its window
// text as well. "NumLetter" has no getter: writing a number uncovers that letter and nothing can
// be read back.
const TPropertyTable& TGameBoardControl::ClassProperties() {
  using W = TGameBoardControl;
  // Built over the empty base table: the board answers its own names only.
  static const TPropertyTable table(
      TPropertyObject::ClassProperties(),
      {
          TProperty<W>{"changes", [](W& w) { return Variant(w.Changes); },
                       [](W& w, const Variant& v) { w.SetChanges(v.AsInt()); }},
          {kProgressLevel, [](W& w) { return Variant(w.Level); },
           [](W& w, const Variant& v) { w.SetLevel(v.AsInt()); }},
          {kProgressLives, [](W& w) { return Variant(w.Lives); },
           [](W& w, const Variant& v) { w.SetLives(v.AsInt()); }},
          {kProgressScore, [](W& w) { return Variant(w.Score); },
           [](W& w, const Variant& v) { w.SetScore(v.AsInt()); }},
          {kProgressPlayMode, [](W& w) { return Variant(w.PlayMode); },
           [](W& w, const Variant& v) { w.SetPlayMode(v.AsString()); }},
          {"NumLetter", nullptr, [](W& w, const Variant& v) { w.UncoverLetter(v.AsInt()); }},
          {"fast_complete", [](W& w) { return Variant(w.FastComplete); },
           [](W& w, const Variant& v) { w.SetFastComplete(v.AsBool()); }},
      });
  return table;
}

// ---------------------------------------------------------------------------------------------
// Declaration and partners

void TGameBoardControl::LoadFromStorage(IHierStorage* storage) {
  // The base class loads first; its storage is read before the board's own keys.
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  // The current angles and levels serve as defaults when a key is absent, and both results pass
  // through the clamps before the web uses them.
  Web.Angles = ClampWebAngles(ReadInt(storage, "webangles", Web.Angles));
  Web.Levels = ClampWebLevels(ReadInt(storage, "weblevels", Web.Levels));
  board::LoadLinksAndBonusTypes(*storage, Links, *BonusTypes);
  // Only the first "levels" section is loaded; any further ones are ignored.
  if (storage->GetSectionCount("levels") > 0)
    if (Ref<IHierStorage> section = storage->GetSection("levels", 0))
      Levels.LoadFromStorage(*section);
}

// Runs when the board joins an owner. It caches the holes collection and the score, chameleon and
// web widgets, and draws an empty-hole picture for every hole. A null owner leaves the cached
// widgets as they were.
void TGameBoardControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  if (!owner) return;
  Ref<IWidget> holes = ChildWidget("holes");
  HolesGroup = holes ? holes->GetChildren() : nullptr;
  Ref<IWidget> background = WindowWidget("backgroundgroup");
  Ref<IWidgetCollection> backgroundChildren = background ? background->GetChildren() : nullptr;
  Ref<IWidget> declaration =
      backgroundChildren ? backgroundChildren->Find("web_declaration") : nullptr;
  auto* declarationOwner = dynamic_cast<IWidgetOwner*>(declaration.get());
  // All four must exist: the pictures need a collection to join and an owner to be parented to.
  if (HolesGroup && declaration && declaration->GetChildren() && declarationOwner) {
    for (int i = 0; i < HolesGroup->GetCount(); ++i) {
      IWidget* hole = HolesGroup->WidgetAt(i);
      Ref<TParamCollection> params = Create<TParamCollection>();
      SetText(*params, "name", hole->GetName());
      // Positions are rounded to whole pixels and passed as text parameters to the "empty_hole"
      // template.
      params->SetValue("x", Variant(std::to_string(RoundToInt32(hole->GetLeft()))));
      params->SetValue("y", Variant(std::to_string(RoundToInt32(hole->GetTop()))));
      if (Ref<IWidget> picture = CreateWidgetFromFactory("empty_hole", params.get())) {
        picture->SetParent(declarationOwner);
        declaration->GetChildren()->AddWidget(picture);
      }
    }
  }
  // Links store only hole names, so they are resolved here against the fresh holes group. Without
  // holes, every link end becomes null.
  AttachLinkHoles();
  ScoreText = WindowWidget("text_score");
  ChameleonControl = WindowWidget("chameleon_control");
  WebLinks = WindowWidget("web");
}

void TGameBoardControl::AttachLinkHoles() {
  for (int i = 0; i < Links.Count(); ++i) {
    Ref<ILink> link = Links.GetItem(i);
    link->SetHole1(HolesGroup ? HolesGroup->Find(link->GetHole1Name()) : nullptr);
    link->SetHole2(HolesGroup ? HolesGroup->Find(link->GetHole2Name()) : nullptr);
  }
}

// Drops every reference to the manager, level, widgets and link holes before the base class
// releases its own.
void TGameBoardControl::ReleaseLinks() {
  // The manager is taken out of the field before it is detached, and the field is then cleared.
  if (Ref<ILevelManager> manager = std::move(LevelManager)) manager->DetachOwner();
  LevelManager = nullptr;
  CurrentLevel = nullptr;
  SceneEffects.clear();
  ChameleonControl = nullptr;
  ScoreText = nullptr;
  WebLinks = nullptr;
  HolesGroup = nullptr;
  for (int i = 0; i < Links.Count(); ++i) {
    Links.GetItem(i)->SetHole1(nullptr);
    Links.GetItem(i)->SetHole2(nullptr);
  }
  TControlWidget::ReleaseLinks();
}

// Without an engine every draw is 0, so colour shuffles and deals fall back to the first choice.
int32_t TGameBoardControl::Rand(int32_t n) {
  IEngine* engine = GetEngine();
  return engine ? engine->Random(n) : 0;
}

IGameScreenOwner* TGameBoardControl::GameOwner() {
  IEventHandler* handler = GetEventHandler();
  return handler ? dynamic_cast<IGameScreenOwner*>(handler->GetGame()) : nullptr;
}

Ref<IUserProfile> TGameBoardControl::CurrentProfile() {
  IGameScreenOwner* game = GameOwner();
  Ref<IUserProfileCollection> profiles = game ? game->GetUserProfiles() : nullptr;
  return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// Searches the window's widgets, not the board's children; the result is null when the board has
// no window.
Ref<IWidget> TGameBoardControl::WindowWidget(const std::string& name) {
  IWindow* window = GetWindow();
  Ref<IWidgetCollection> widgets = window ? window->GetWidgets() : nullptr;
  return widgets ? widgets->Find(name) : nullptr;
}

Ref<IWidget> TGameBoardControl::ChildWidget(const std::string& name) {
  return GetChildren()->Find(name);
}

void TGameBoardControl::ShowWindowWidget(const std::string& name, bool visible) {
  if (Ref<IWidget> widget = WindowWidget(name)) widget->SetVisible(visible);
}

void TGameBoardControl::SetWindowText(const std::string& name, const std::u16string& text) {
  if (Ref<IWidget> widget = WindowWidget(name)) widget->SetProperty("text", Variant(text));
}

// ---------------------------------------------------------------------------------------------
// Values

void TGameBoardControl::SetLevel(int32_t level) {
  Level = level;
  SetWindowText("text_level", FormatLevelNumber(level));
}

void TGameBoardControl::SetLives(int32_t lives) {
  Lives = lives;
  SetWindowText("text_lives", Decimal(lives));
}

// Example: with kExtraLifeScore at 50000, going from 49900 to 50100 moves from block 0 to block 1
// and starts the scenario. From a Score of 0 it never fires, which StartGame relies on. The
// scenario is only started here; lives are not changed.
void TGameBoardControl::SetScore(int32_t score) {
  // Only a rise into a new block of 50000 earns a life; a restored or lowered score none.
  if (Score > 0 && score / kExtraLifeScore > Score / kExtraLifeScore)
    StartScenario("scenario_add_life", nullptr, false);
  Score = score;
  if (ScoreText) ScoreText->SetProperty("value", Variant(score));
}

// The chameleon is fed only while visible, which SetTimedLevel ties to the level being timed.
void TGameBoardControl::SetTimeLeft(int32_t ms) {
  TimeLeft = ms;
  if (ChameleonControl && ChameleonControl->GetVisible())
    ChameleonControl->SetProperty("ChameleonCurrentTime", Variant(ms));
  ShowClock();
}

void TGameBoardControl::ShowClock() {
  // A level without a clock shows no figure: a "0" there would read as time run out.
  if (Ref<IWidget> text = ChildWidget("text_timeleft"))
    text->SetProperty("text", Variant(Timed ? ClockText(TimeLeft) : std::u16string(u"-:--")));
}

// Bonus types see the mode as context. Replay mode shows its label and hides the lives.
void TGameBoardControl::SetPlayMode(const std::string& mode) {
  PlayMode = mode;
  BonusTypes->SetContext(kProgressPlayMode, mode);
  const bool replay = mode == "replay";
  ShowWindowWidget("label_replay_mode", replay);
  ShowWindowWidget("label_lives", !replay);
  ShowWindowWidget("text_lives", !replay);
}

void TGameBoardControl::SetTimedLevel(bool timed) {
  Timed = timed;
  if (ChameleonControl) ChameleonControl->SetVisible(timed);
  ShowClock();
}

void TGameBoardControl::SetChanges(int32_t changes) {
  Changes = changes;
  if (Ref<IWidget> text = ChildWidget("text_changes"))
    text->SetProperty("text", Variant(Decimal(changes)));
}

// Example: 125400 ms gives 2 minutes and 5 seconds, shown as "2:05". Minutes are not capped, and
// anything under 1 ms shows "0".
std::u16string TGameBoardControl::ClockText(int32_t ms) {
  if (ms < 1) return u"0";
  const int32_t seconds = (ms / 1000) % 60;
  return Decimal(ms / 60000) + u":" + (seconds < 10 ? u"0" : u"") + Decimal(seconds);
}

// Example: level kLevelsPerStage + 1 shows "2-1". Numbers below 1 show "1-1", and numbers past
// kLastLevel show the translated win text.
std::u16string TGameBoardControl::FormatLevelNumber(int32_t level) {
  if (level < 1) return u"1-1";
  if (level > kLastLevel) return Utf8DecodeStr(TranslateString("%text_win%"));
  return Decimal((level - 1) / kLevelsPerStage + 1) + u"-" +
         Decimal((level - 1) % kLevelsPerStage + 1);
}

bool TGameBoardControl::IsOpenOuterRingLevel(int32_t level) {
  return level == 6 || level == 16;
}

// ---------------------------------------------------------------------------------------------
// Level start

void TGameBoardControl::KillRememberedScenario() {
  Ref<IWidgetCollection> children = GetChildren();
  for (const std::string& name : SplitHoleList(ScenarioName))
    if (Ref<IWidget> w = children->Find(name))
      if (!w->IsDead()) w->SetDead(true);
  ScenarioName.clear();
  children->RemoveDead();
  // The killed scenario's own pieces go too: a new scenario of the same kind names its pieces
  // alike and would find their places taken. A piece let go kills the pieces it started (the
  // level opening's reveal of the outer links, its links), so the group is swept until no dead
  // piece is left.
  if (Ref<IWidget> group = ChildWidget("scenario_group"))
    if (Ref<IWidgetCollection> pieces = group->GetChildren())
      for (int before = -1; before != pieces->GetCount();) {
        before = pieces->GetCount();
        pieces->RemoveDead();
      }
}

// Restarting a level after a loss also comes through here, with the current score as startScore.
// When there is no current profile, the board stays waiting with LeftLevel set.
void TGameBoardControl::StartGame(int32_t level, const std::string& playMode, int32_t startScore) {
  // Holds a reference to the board for the whole call, since it replaces the manager and may show
  // other screens.
  Ref<IWidget> self(this);
  // Until a level is running the board waits: nothing of an earlier level end acts again.
  LeftLevel = true;
  KillRememberedScenario();
  Ref<IUserProfile> profile = CurrentProfile();
  if (!profile) return;
  Ref<IParamCollection> saved = profile->GetParams();
  // A saved value that does not convert leaves the board's value; false when it is absent.
  auto read = [&](const char* name, const std::function<void(const Variant&)>& apply) {
    Ref<IParam> p = saved ? saved->Find(name) : nullptr;
    if (!p) return false;
    try {
      apply(p->GetValue());
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), std::string("saved value ") + name, e);
    }
    return true;
  };
  SetPlayMode(playMode);
  const bool replay = playMode == "replay";
  // Timing follows the saved play mode rather than playMode: only a saved "relax" turns the clock
  // off, and no saved mode means timed.
  if (!read(kProgressPlayMode, [&](const Variant& v) { SetTimedLevel(v.AsString() != "relax"); }))
    SetTimedLevel(true);
  SetLives(3);
  // In replay the saved lives, level and score are skipped, but the saved time fitting is still
  // read; the replay limit ignores it anyway.
  if (!replay) read(kProgressLives, [&](const Variant& v) { SetLives(v.AsInt()); });
  SetLevel(level);
  if (!replay) read(kProgressLevel, [&](const Variant& v) { SetLevel(v.AsInt()); });
  if (Level < 1) SetLevel(1);
  TimeFitting = kFittingNeutral;
  read(kProgressTimeFitting, [&](const Variant& v) { TimeFitting = v.AsDouble(); });
  // A level past the last one shows the win screen with the profile name and starts nothing.
  if (Level > kLastLevel) {
    if (IGameScreenOwner* game = GameOwner()) {
      Ref<TParamCollection> params = Create<TParamCollection>();
      params->SetValue("user_name", Variant(profile->GetName()));
      game->ShowGameScreen(kScreenGameWin, params.get());
    }
    return;
  }
  // Score is zeroed so SetScore's extra-life check, which needs Score > 0, stays quiet while the
  // saved score is restored. The animation is turned off around the restore.
  Score = 0;
  if (ScoreText) ScoreText->SetProperty("animation", Variant(false));
  int32_t score = startScore;
  if (!replay) read(kProgressScore, [&](const Variant& v) { score = v.AsInt(); });
  SetScore(score);
  if (ScoreText) ScoreText->SetProperty("animation", Variant(true));
  SetPlayTime(0);
  SetMoves(0);
  // The count of possible moves is the new level's first turn's to give; until then it shows
  // nothing rather than the old board's.
  Changes = 0;
  if (Ref<IWidget> text = ChildWidget("text_changes"))
    text->SetProperty("text", Variant(std::u16string()));
  SetFastComplete(false);
  ShowWindowWidget(kButtonMenu, true);
  ShowWindowWidget(kButtonNext, false);

  CurrentLevel = Levels.GetLevelByNumber(Level);
  BonusTypes->SetContext(kProgressLevel, std::to_string(Level));
  if (!CurrentLevel) {
    MissingLevel(Level);
    return;
  }
  Web.Levels = ClampWebLevels(CurrentLevel->GetWebLevels());
  // A timed level without a time has no clock.
  if (Timed && CurrentLevel->GetTime() <= 0) SetTimedLevel(false);
  LevelTimeLimit = 0;
  if (Timed) {
    const double base = double(CurrentLevel->GetTime()) * 1000.0;
    // Example: a level time of 90 s with fitting 1.0 and penalty 0.1 gives 1.1 × 90000 = 99000 ms.
    // Replay uses the plain 90000.
    const double limit = replay ? base : (TimeFitting + TimePenalty) * base;
    // The rounded limit is clamped into 0..INT32_MAX, so an extreme factor cannot overflow the
    // field.
    LevelTimeLimit = static_cast<int32_t>(std::clamp<int64_t>(RoundHalfUp(limit), 0, INT32_MAX));
  }
  if (ChameleonControl)
    ChameleonControl->SetProperty("ChameleonLevelTime", Variant(LevelTimeLimit));
  LevelGoal = 0;
  const std::u16string word = Utf8DecodeStr(TranslateString("%" + LevelWordKey(Level) + "%"));
  CurrentLevel->SetWord(word);
  ShowPhrase(word);
  BuildColorMap();
  SetTimeLeft(LevelTimeLimit);
  LoadLevelResources();

  // The old manager is detached before LeftLevel is cleared and the state set, so it cannot act on
  // the new level.
  if (Ref<ILevelManager> old = std::move(LevelManager)) old->DetachOwner();
  LevelManager = nullptr;
  LeftLevel = false;
  // The level runs also without a manager: an earlier lost state must not end it again.
  State = lms_PlayingGame;
  // If the named class yields no ILevelManager, the level still counts play time in Update but
  // nothing else drives it.
  Ref<ILevelManager> manager =
      QueryInterface<ILevelManager>(CreateNamedObject(LevelManagerClass, "LevelManager"));
  if (manager) {
    LevelManager = manager;
    manager->SetOwner(this);
  }
}

// Called from StartGame, where LeftLevel is already true, so the EndGame state set here does not
// reach LeaveLevel.
void TGameBoardControl::MissingLevel(int32_t level) {
  // A broken data set is told in every run, not only to a developer; once a level.
  const std::string name = "level " + std::to_string(level);
  // Keyed by the level number, so each missing level is reported once.
  ReportProblemOnce("missing " + name, name + " has no definition; back to the main menu");
  ClearBoard();
  if (Ref<ILevelManager> old = std::move(LevelManager)) old->DetachOwner();
  LevelManager = nullptr;
  State = lms_EndGame;
  if (IGameScreenOwner* game = GameOwner()) game->ShowMainScreen();
}

// The previous level's resource group is released first, so levels do not pile up resources. The
// new group loads synchronously, before play begins.
void TGameBoardControl::LoadLevelResources() {
  IEngine* engine = GetEngine();
  if (!engine) return;
  engine->ReleaseResources("ResourceLevelGroupName");
  if (Ref<IHierStorage> resources = CurrentLevel ? CurrentLevel->GetResources() : nullptr)
    engine->LoadResources(resources.get(), "ResourceLevelGroupName", lm_Synchronous);
}

// The colour order is shuffled with the engine's random draws. Map turns a drawn colour index into
// the level's colour.
void TGameBoardControl::BuildColorMap() {
  const TLevelColors colors =
      ShuffleLevelColors(CurrentLevel ? CurrentLevel->GetBallColors() : std::string(),
                         [this](int n) { return Rand(n); });
  ColorMap = colors.Map;
  ColorCount = colors.Count;
  BallColorCount = colors.BallCount();
}

// ---------------------------------------------------------------------------------------------
// Balls

Ref<IBallWidget> TGameBoardControl::GetBallOfHole(IWidget* hole) {
  // Holes on ring 0 report no ball, and neither does a widget that is not a hole.
  THole* h = AsHole(hole);
  if (!h || h->GetLevel() == 0) return nullptr;
  return QueryInterface<IBallWidget>(h->GetChildren()->Find("widgetball"));
}

// Tries the conventional hole name first and checks its ring and spoke. If that fails, it scans
// every hole and returns the first match.
Ref<IWidget> TGameBoardControl::GetHole(int32_t ring, int32_t spoke) {
  if (!HolesGroup) return nullptr;
  auto matches = [&](IWidget* w) {
    THole* h = AsHole(w);
    return h && h->GetLevel() == ring && h->GetAngle() == spoke;
  };
  Ref<IWidget> named = HolesGroup->Find(HoleName(ring, spoke));
  if (named && matches(named.get())) return named;
  for (int i = 0; i < HolesGroup->GetCount(); ++i)
    if (matches(HolesGroup->WidgetAt(i))) return Ref<IWidget>(HolesGroup->WidgetAt(i));
  return nullptr;
}

TBonusType* TGameBoardControl::FindBonusType(int32_t kind) const {
  return BonusTypes->FindKind(kind).get();
}

// With remap, a colour index inside the ball colour range goes through ColorMap. Example: colour 2
// with ColorMap[2] = 5 picks the template "widgetball5". Colours outside that range pass
// unchanged. The ball starts hidden.
Ref<IBallWidget> TGameBoardControl::CreateBall(int32_t color, const Ref<IBonus>& bonus,
                                               bool remap) {
  int32_t c = color;
  if (remap && color >= 0 && color < BallColorCount) c = ColorMap[size_t(color)];
  Ref<TBallWidget> ball = Create<TBallWidget>();
  ball->SetName("widgetball");
  ball->SetColor(c);
  ball->SetVisible(false);
  if (Ref<IWidget> picture = CreateWidgetFromFactory("widgetball" + std::to_string(c), nullptr))
    ball->GetChildren()->AddWidget(picture);
  // A bonus whose type is unknown is dropped, and the ball stays plain.
  if (bonus)
    if (TBonusType* type = FindBonusType(bonus->GetBonusTypeId())) {
      ball->SetBonus(bonus);
      if (Ref<IWidget> widget = type->CreateBonusWidget(bonus.get()))
        ball->GetChildren()->AddWidget(widget);
    }
  ball->SetParent(this);
  return ball;
}

// Draws a colour index and maps it through ColorMap. With withBonus it may also pick a bonus type,
// which can override the colour.
TDealtBall TGameBoardControl::RandomBall(const TRandomSource& random, bool withBonus) {
  int32_t color = random(BallColorCount);
  TDealtBall ball{true, color >= 0 && color < BallColorCount ? ColorMap[size_t(color)] : color};
  if (!withBonus) return ball;
  Ref<TBonusType> type = BonusTypes->PickRandom(random);
  if (!type) return ball;
  // The type's position is found by scanning; if the same type appeared twice, the last position
  // would win.
  for (int i = 0; i < BonusTypes->GetCount(); ++i)
    if (BonusTypes->At(i).get() == type.get()) ball.BonusType = i;
  switch (type->GetType()) {
    case bkBlackBall:
      ball.Color = kColorBlack;
      break;
    case bkWildcard:
      ball.Color = kColorWildcard;
      break;
    case bkBomb:
    case bkHive:
      ball.Color = kColorBonus;
      break;
    case bkColorBomb:
    case bkRepaint:
      // Colour bombs and repaints keep the drawn colour as their bonus colour, while the ball
      // itself shows the bonus colour.
      ball.BonusColor = ColorMap[size_t(color)];
      ball.Color = kColorBonus;
      break;
    default:
      break;
  }
  return ball;
}

// A letter takes precedence over a bonus type. remap is false because dealt colours were already
// mapped in RandomBall or the deal.
Ref<IBallWidget> TGameBoardControl::MakeBall(const TDealtBall& dealt) {
  if (!dealt.Made) return nullptr;
  Ref<IBonus> bonus;
  if (dealt.Letter > 0) {
    bonus = LetterBonus(dealt.Letter);
  } else if (Ref<TBonusType> type =
                 dealt.BonusType >= 0 ? BonusTypes->At(dealt.BonusType) : nullptr) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    if (dealt.BonusColor != kColorNone)
      params->SetValue("BonusColor", Variant(std::to_string(dealt.BonusColor)));
    bonus = type->CreateBonus(params.get());
  }
  return CreateBall(dealt.Color, bonus, false);
}

Ref<IBallWidget> TGameBoardControl::CreateRandomBall(bool withBonus) {
  return MakeBall(RandomBall([this](int n) { return Rand(n); }, withBonus));
}

// The ball is found by its fixed child name, killed and removed at once.
void TGameBoardControl::RemoveBall(IWidget* hole) {
  Ref<IWidgetCollection> children = hole ? hole->GetChildren() : nullptr;
  if (!children) return;
  if (Ref<IWidget> ball = children->Find("widgetball")) {
    ball->SetDead(true);
    children->RemoveDead();
  }
}

// n is 1-based into Word. Example: with Word "CAT", n = 2 gives the letter "A". Out-of-range
// numbers, or no letter type, give no bonus.
Ref<IBonus> TGameBoardControl::LetterBonus(int32_t n) {
  TBonusType* type = FindBonusType(bkLetter);
  if (!type || n < 1 || size_t(n) > Word.size()) return nullptr;
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("Letter", Variant(Utf8EncodeStr(Word.substr(size_t(n) - 1, 1))));
  params->SetValue("NumLetter", Variant(n));
  return type->CreateBonus(params.get());
}

// The hole's ball type is upper-cased, and the result is 0 when the level has no hole definitions.
char TGameBoardControl::HoleBallType(const std::string& hole) const {
  const TVCHolesDef* defs = CurrentLevel ? CurrentLevel->GetHolesDef() : nullptr;
  return defs ? char(std::toupper(static_cast<unsigned char>(defs->GetHoleBallType(hole)))) : 0;
}

int32_t TGameBoardControl::HoleBallColor(const std::string& hole) const {
  const TVCHolesDef* defs = CurrentLevel ? CurrentLevel->GetHolesDef() : nullptr;
  return defs ? defs->GetHoleBallColor(hole) : -1;
}

// Returns the first position whose type matches kind, or -1.
int TGameBoardControl::BonusTypePosition(int32_t kind) const {
  for (int i = 0; i < BonusTypes->GetCount(); ++i) {
    Ref<TBonusType> type = BonusTypes->At(i);
    if (type && type->GetType() == kind) return i;
  }
  return -1;
}

// Kills every child of every hole, not just balls, and clears the exploded flags.
void TGameBoardControl::ClearBoard() {
  if (!HolesGroup) return;
  for (int i = 0; i < HolesGroup->GetCount(); ++i) {
    IWidget* hole = HolesGroup->WidgetAt(i);
    if (THole* h = AsHole(hole)) h->SetExploded(false);
    Ref<IWidgetCollection> children = hole->GetChildren();
    if (!children) continue;
    for (int k = 0; k < children->GetCount(); ++k) children->WidgetAt(k)->SetDead(true);
    children->RemoveDead();
  }
}

// Deals the first board of the current level. Holes whose ring exceeds Web.Levels, or that the
// level marks broken, lose their ball and get none. Ring-0 holes keep their children.
void TGameBoardControl::SetupLevel() {
  if (!CurrentLevel) return;
  Ref<IWidget> self(this);
  StartLevelBoard(CurrentLevel.get());
  Word = UpperCaseWide(CurrentLevel->GetWord());
  if (HolesGroup) {
    TDealRules rules;
    rules.Web = &Web;
    rules.Colors.Map = ColorMap;
    rules.Colors.Count = ColorCount;
    rules.BlackType = BonusTypePosition(bkBlackBall);
    rules.LetterType = BonusTypePosition(bkLetter);
    rules.Word = Word;
    rules.RandomBall = [this](const TRandomSource& random) { return RandomBall(random, true); };
    std::vector<IWidget*> dealt;
    for (int i = 0; i < HolesGroup->GetCount(); ++i) {
      IWidget* hole = HolesGroup->WidgetAt(i);
      THole* h = AsHole(hole);
      if (!h) continue;
      h->SetExploded(false);
      if (h->GetLevel() == 0) continue;
      RemoveBall(hole);
      if (h->GetLevel() > Web.Levels || Web.IsHoleBroken(hole->GetName())) continue;
      rules.Holes.push_back({h->GetLevel(), h->GetAngle(), HoleBallType(hole->GetName()),
                             HoleBallColor(hole->GetName())});
      dealt.push_back(hole);
    }
    // The empty matrix is taken after the removals, so it reflects the cleared board.
    GetMatrix(rules.Empty);
    const TDeal deal = DealFirstBoard(rules, [this](int n) { return Rand(n); });
    // Deal results line up by index with the dealt holes. A deal with fewer balls leaves the
    // remaining holes empty.
    for (size_t i = 0; i < dealt.size() && i < deal.Balls.size(); ++i) {
      Ref<IBallWidget> ball = MakeBall(deal.Balls[i]);
      if (!ball) continue;
      dealt[i]->GetChildren()->AddWidget(ball);
      if (auto* owner = dynamic_cast<IWidgetOwner*>(dealt[i])) ball->SetParent(owner);
    }
  }
  // SaveLevelPreview runs after the deal, so it sees the new balls.
  SaveLevelPreview();
}

// ---------------------------------------------------------------------------------------------
// Rules on the board

void TGameBoardControl::GetMatrix(TMatrix& m) {
  for (int r = 1; r <= Web.Levels; ++r) {
    for (int a = 0; a < Web.Angles; ++a) {
      TMatrixCell& cell = m.At(r, a);
      cell.Color = kColorNone;
      cell.Exploded = true;
      cell.HoleName.clear();
      Ref<IWidget> hole = GetHole(r, a);
      if (!hole) continue;
      cell.Exploded = AsHole(hole.get())->GetExploded();
      cell.HoleName = hole->GetName().substr(0, 6);
      if (Ref<IBallWidget> ball = GetBallOfHole(hole.get())) cell.Color = ball->GetColor();
    }
  }
}

bool TGameBoardControl::HasAnyChain(const TMatrix& m) const {
  return vc::HasAnyChain(m, Web);
}

bool TGameBoardControl::FindChainAt(const TMatrix& m, int32_t ring, int32_t spoke,
                                    std::string& list) const {
  // Coordinates outside the web are refused before the shared chain search is called.
  if (ring < 1 || ring > Web.Levels || spoke < 0 || spoke >= Web.Angles) return false;
  return vc::FindChainAt(m, Web, ring, spoke, list);
}

// A black ball counts only on the outermost ring, Web.Levels, where it is marked exploded. A
// wildcard ball is considered only when wildcardPass is true, and an ordinary ball only when it is
// false.
bool TGameBoardControl::MarkChainAt(TMatrix& m, int32_t ring, int32_t spoke, bool wildcardPass,
                                    std::string& list) {
  list.clear();
  Ref<IWidget> hole = GetHole(ring, spoke);
  THole* h = AsHole(hole.get());
  if (!h || h->GetExploded()) return false;
  Ref<IBallWidget> ball = GetBallOfHole(hole.get());
  if (!ball || ball->GetColor() == kColorBonus) return false;
  if (ball->GetColor() == kColorBlack) {
    const bool taken = h->GetLevel() == Web.Levels;
    h->SetExploded(taken);
    return taken;
  }
  if ((ball->GetColor() == kColorWildcard) != wildcardPass) return false;
  if (!FindChainAt(m, ring, spoke, list)) return false;
  // Each hole in the found chain is marked both on its widget and in the matrix, so later searches
  // in the same matrix skip it.
  for (const std::string& name : SplitHoleList(list)) {
    THole* marked = HolesGroup ? AsHole(HolesGroup->Find(name).get()) : nullptr;
    if (!marked) continue;
    marked->SetExploded(true);
    const int r = marked->GetLevel(), a = marked->GetAngle();
    if (r >= 1 && r <= kMaxWebLevels && a >= 0 && a < kMaxWebAngles) m.At(r, a).Exploded = true;
  }
  return true;
}

bool TGameBoardControl::NeedsFall() {
  TMatrix m;
  GetMatrix(m);
  return vc::NeedsFall(m, Web);
}

int32_t TGameBoardControl::CountBallsOfColor(int32_t color) {
  int32_t count = 0;
  for (int i = 0; HolesGroup && i < HolesGroup->GetCount(); ++i)
    if (Ref<IBallWidget> ball = GetBallOfHole(HolesGroup->WidgetAt(i)))
      count += ball->GetColor() == color;
  return count;
}

// The comparison adds 1 for each ball whose bonus is of that kind.
int32_t TGameBoardControl::CountBallsWithBonus(int32_t kind) {
  int32_t count = 0;
  for (int i = 0; HolesGroup && i < HolesGroup->GetCount(); ++i)
    if (Ref<IBallWidget> ball = GetBallOfHole(HolesGroup->WidgetAt(i)))
      if (Ref<IBonus> bonus = ball->GetBonus()) count += bonus->GetBonusTypeId() == kind;
  return count;
}

Ref<ILink> TGameBoardControl::FindLink(std::string_view hole1, std::string_view hole2) const {
  return Links.Find(hole1, hole2);
}

// Scenarios are placed in "scenario_group" when it exists, and otherwise in the board itself.
Ref<IWidget> TGameBoardControl::GetScenarioGroup() {
  if (Ref<IWidget> group = ChildWidget("scenario_group")) return group;
  return Ref<IWidget>(this);
}

// Link widgets are named by joining two neighbouring hole names on one ring. Both neighbours'
// links are hidden first, then shown again only for a matching ordinary colour.
void TGameBoardControl::UpdateLinkColors(IWidget* hole, bool show) {
  // ARGB tints by ball colour 0-6; other colours leave the link untinted.
  static constexpr uint32_t kLinkColorTable[7] = {0xBFFB3142, 0xBFFAB342, 0xBFFAFA4F, 0xBF11AB20,
                                                  0xBF19EFFA, 0xBF5F61ED, 0xBFF149E4};
  THole* h = AsHole(hole);
  Ref<IWidgetCollection> links = WebLinks ? WebLinks->GetChildren() : nullptr;
  if (!h || !links) return;
  const int ring = h->GetLevel(), spoke = h->GetAngle();
  for (int step : {-1, 1}) {
    // Wraps around the ring. Example: with 12 spokes, spoke 0 with step -1 gives neighbour 11, and
    // the link name is hole 0's name followed by hole 11's.
    const int other = (spoke + step + Web.Angles) % Web.Angles;
    Ref<IWidget> neighbour = GetHole(ring, other);
    if (!neighbour) continue;
    // The hole of the lower spoke first, which also puts spoke 0 before the last spoke.
    const bool holeFirst = spoke < other;
    const std::string name =
        holeFirst ? hole->GetName() + neighbour->GetName() : neighbour->GetName() + hole->GetName();
    Ref<IWidget> link = links->Find(name);
    if (!link) continue;
    link->SetVisible(false);
    if (!show || Web.IsLinkBroken(hole->GetName(), neighbour->GetName())) continue;
    Ref<IBallWidget> a = GetBallOfHole(hole), b = GetBallOfHole(neighbour.get());
    // Both balls must exist, share a colour, and the neighbour's ball must be visible.
    if (!a || !b || a->GetColor() != b->GetColor() || !b->GetVisible()) continue;
    if (!IsOrdinaryColor(a->GetColor())) continue;
    const Variant tint(int64_t{kLinkColorTable[a->GetColor()]});
    link->SetVisible(true);
    link->SetProperty("fillcolor", tint);
    if (Ref<IWidgetCollection> parts = link->GetChildren())
      for (int i = 0; i < parts->GetCount(); ++i)
        parts->WidgetAt(i)->SetProperty("fillcolor", tint);
  }
}

// ---------------------------------------------------------------------------------------------
// Scenarios, the frame and the mouse

Ref<IWidget> TGameBoardControl::StartScenario(const std::string& templateName,
                                              IParamCollection* params, bool remember) {
  Ref<IWidget> widget = CreateWidgetFromFactory(templateName, params);
  if (!widget) return nullptr;
  widget->SetParent(this);
  GetChildren()->AddWidget(widget);
  if (remember) ScenarioName = widget->GetName();
  return widget;
}

bool TGameBoardControl::ScenarioRunning() {
  Ref<IWidgetCollection> children = GetChildren();
  for (const std::string& name : SplitHoleList(ScenarioName))
    if (Ref<IWidget> w = children->Find(name))
      if (!w->IsDead()) return true;
  return false;
}

// Holds a reference to the board for the whole frame.
void TGameBoardControl::Update(int32_t dt) {
  Ref<IWidget> self(this);
  TControlWidget::Update(dt);
  if (!ScenarioName.empty() && !ScenarioRunning()) {
    // ScenarioName is cleared before the manager hears of it, so the manager may remember a new
    // scenario in its reply.
    const std::string name = std::exchange(ScenarioName, std::string());
    if (Ref<ILevelManager> manager = LevelManager) manager->ScenarioFinished(name);
  }
  switch (State) {
    case lms_LevelComplete:
      // A completed level waits until a click sets FastComplete, while a lost level leaves at
      // once.
      if (FastComplete) LeaveLevel(true);
      break;
    case lms_EndGame:
      LeaveLevel(false);
      break;
    case lms_PlayingGame:
      // Play time advances only while a level is being played.
      PlayTime += dt;
      if (Ref<ILevelManager> manager = LevelManager) manager->Update(dt);
      break;
  }
}

bool TGameBoardControl::MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) {
  Ref<IWidget> self(this);
  switch (State) {
    case lms_LevelComplete:
      // A click during the completed-level scenario hurries it along and makes the next Update
      // leave the level.
      SetFastComplete(true);
      return false;
    case lms_EndGame:
      LeaveLevel(false);
      return false;
    case lms_PlayingGame:
      if (Ref<ILevelManager> manager = LevelManager)
        return manager->MouseDown(x, y, int32_t(shift), uint8_t(button));
      return false;
  }
  return false;
}

// Unlike MouseDown, the release goes to the manager in any state.
bool TGameBoardControl::MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) {
  Ref<IWidget> self(this);
  if (Ref<ILevelManager> manager = LevelManager)
    return manager->MouseUp(x, y, int32_t(shift), uint8_t(button));
  return false;
}

void TGameBoardControl::HolesExploded(const std::string& holes) {
  if (Ref<ILevelManager> manager = LevelManager) manager->HolesExploded(holes);
}

// The marker is placed 10 px up and left of the hole and emits 50 particles while the hole is
// selected, and none otherwise.
void TGameBoardControl::SelectHole(IWidget* hole, bool selected) {
  if (!hole) return;
  if (Ref<IWidget> marker = ChildWidget("image_selectedhole")) {
    marker->SetProperty("emission_count", Variant(selected ? 50 : 0));
    marker->SetLeft(hole->GetLeft() - 10);
    marker->SetTop(hole->GetTop() - 10);
  }
  Ref<IBallWidget> ball = GetBallOfHole(hole);
  Ref<IWidget> picture = ball ? ball->GetChildren()->Find("widgetball") : nullptr;
  if (!picture) return;
  picture->SetProperty("loop", Variant(selected));
  picture->Resume();
  // Selected balls loop an active image strip; unselected ones go back to the plain strip.
  picture->SetProperty("resourcename", Variant(selected ? "img_ItemsActive" : "img_Items"));
}

void TGameBoardControl::SetLevelResult(bool complete) {
  State = complete ? lms_LevelComplete : lms_EndGame;
}

// The remembered scenario is searched first among the board's children, then in "scenario_group".
void TGameBoardControl::SetFastComplete(bool flag) {
  FastComplete = flag;
  if (!flag || ScenarioName.empty()) return;
  Ref<IWidget> scenario = GetChildren()->Find(ScenarioName);
  if (!scenario) {
    Ref<IWidget> group = ChildWidget("scenario_group");
    Ref<IWidgetCollection> children = group ? group->GetChildren() : nullptr;
    if (children) scenario = children->Find(ScenarioName);
  }
  if (scenario) scenario->SetProperty("fast_complete", Variant(true));
}

// Runs once per level, since LeftLevel stays true until StartGame sets up the next level. Replay
// only opens the replay screen and leaves progress untouched.
void TGameBoardControl::LeaveLevel(bool complete) {
  if (LeftLevel) return;
  LeftLevel = true;
  Ref<IWidget> self(this);
  IGameScreenOwner* game = GameOwner();
  if (PlayMode == "replay") {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("level", Variant(Level));
    params->SetValue(kProgressPlayMode, Variant(PlayMode));
    if (game) game->ShowGameScreen(kScreenReplay, params.get());
    return;
  }
  if (!complete) {
    // Each loss raises the penalty, and a timed loss moves the fitting a third of the way toward
    // 1.2.
    TimePenalty += kTimePenaltyStep;
    if (Timed) TimeFitting = kFittingAfterLoss + kFittingKeep * TimeFitting;
    SetLives(Lives - 1);
    // Progress is saved before the restart, since StartGame reads lives, level and score back from
    // the profile.
    SaveProgressToProfile();
    if (Lives < 1)
      GameOver();
    else
      StartGame(Level, PlayMode, Score);
    return;
  }
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("level", Variant(Level + 1));
  params->SetValue("animate_level", Variant(Level));
  if (game) game->ShowGameScreen(kScreenMap, params.get());
  // Completing a level clears the penalty, so the next limit is TimeFitting × base alone.
  TimePenalty = 0.0;
  if (!Timed) {
    TimeFitting = kFittingNeutral;
  } else if (LevelTimeLimit > 0) {
    const double used = double(LevelTimeLimit) - double(TimeLeft);
    TimeFitting = kFittingTake * (kFittingUsedMargin * used / double(LevelTimeLimit)) +
                  kFittingKeep * TimeFitting;
  }
  SetLevel(Level + 1);
  SaveProgressToProfile();
}

// The game-over event is sent to the event handler with the board as its sender.
void TGameBoardControl::GameOver() {
  if (IEventHandler* handler = GetEventHandler()) handler->HandleEvent(this, kEventGameOver, 0);
}

}  // namespace vc
