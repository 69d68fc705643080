/*
 * Plays the how-to-play demonstration. A small board control holds holes, links and bonus types,
 * and a scripted scenario shows a cursor selecting two neighbouring balls, swapping them,
 * exploding the three-in-a-row chain and refilling the board. THowToPlayScenario is a stage
 * machine: SetStage runs the action for stages 1 to 11, some stages set a negative current time as
 * the wait before the next, and EndScenario steps forward by one. Stage 12 jumps back to 2, so the
 * demonstration loops through three rounds. The board supplies holes by ring and spoke, a random
 * colour mapping and ball creation. THowToPlayLettersScenario overrides the layout, the round
 * start, the fog and the explosion, so letter balls fly into a phrase shown through the board's
 * ShowPhrase.
 */
#include "screens/ScenarioHowToPlay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "board/BoardHelpers.h"
#include "board/GameParts.h"
#include "controls/TextWidget.h"
#include "engine/ErrorReport.h"
#include "engine/TextCase.h"
#include "foundation/Params.h"
#include "foundation/Utf8.h"

namespace vc {

namespace {

constexpr const char* kBallName = "widgetball";
constexpr int32_t kTutorialPhraseLength = 3;

// The script's waits, in ms.
constexpr int32_t kOpeningWait = 2000;
constexpr int32_t kPressTime = 300;
constexpr int32_t kSwitchWait = 400;
constexpr int32_t kFogFadeTime = 600;
// A cursor glide lasts 10 ms per pixel of straight-line distance, rounded to whole pixels.
constexpr int32_t kCursorMsPerPixel = 10;
// The cursor and the selection sit this far above and left of a hole's corner.
constexpr int32_t kCursorOffset = 10;
// The appearance of the phrase's covers: one after the other, this far apart.
constexpr int32_t kCoverDelay = 200;

// Rounds half up. NaN or infinite coordinates become 0, so the integer conversion stays defined.
int32_t Nearest(double v) {
  return std::isfinite(v) ? static_cast<int32_t>(RoundHalfUp(v)) : 0;
}

void Show(const Ref<IWidget>& widget, bool visible) {
  if (widget) widget->SetVisible(visible);
}

bool HasBall(IWidget* hole) {
  return FindBallOfHole(hole) != nullptr;
}

// The rounds: second hole (ring, spoke) and the colours of every hole, [round][ring - 1][spoke].
struct TRoundV {
  int32_t ring, spoke;
  int32_t colors[3][2];
};
// Round 1 vertical, traced: the second hole is ring 2 spoke 0 (colour 2) and the first is ring 2
// spoke 1 (colour 1). After the swap, spoke 0 reads 1, 1, 1 down rings 1 to 3, which is the chain
// that ExplodeChain marks.
constexpr TRoundV kVerticalRounds[3] = {
    {2, 0, {{1, 0}, {2, 1}, {1, 2}}},
    {1, 1, {{2, 0}, {2, 2}, {1, 2}}},
    {1, 1, {{0, 1}, {2, 0}, {1, 0}}},
};
struct TRoundH {
  int32_t ring, spoke;
  int32_t colors[2][3];
};
// Horizontal boards have two rings of three spokes. Round 1 swaps ring 2 spoke 1 (colour 2) with
// ring 1 spoke 1 (colour 1), which leaves ring 2 at 1, 1, 1.
constexpr TRoundH kHorizontalRounds[3] = {
    {2, 1, {{2, 1, 0}, {1, 2, 1}}},
    {2, 2, {{1, 0, 2}, {2, 2, 0}}},
    {2, 0, {{0, 2, 1}, {1, 0, 0}}},
};
constexpr TRoundH kLetterRounds[3] = {
    {2, 1, {{2, 1, 0}, {1, 0, 1}}},
    {2, 0, {{0, 2, 1}, {2, 0, 0}}},
    {2, 2, {{1, 0, 2}, {2, 2, 1}}},
};
// The phrase position carried by each ring-1 ball of a letter round; 0 for none.
constexpr int32_t kLetterNumbers[3][3] = {{3, 2, 1}, {0, 0, 0}, {0, 0, 0}};

// Out-of-range rounds fall back to round 1, so the table is never read past its end.
const TRoundH& LetterRound(int32_t round) {
  return kLetterRounds[(round >= 1 && round <= 3 ? round : 1) - 1];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// THowToPlayGameBoardControl

void THowToPlayGameBoardControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<THowToPlayGameBoardControl>());
  BonusTypes = Create<TBonusTypeCollection>();
}

void THowToPlayGameBoardControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  // A demonstration board may have fewer spokes than any web of the game.
  Web.Angles = std::clamp(ReadInt(storage, "webangles", 8), 1, kMaxWebAngles);
  Web.Levels = ClampWebLevels(ReadInt(storage, "weblevels", 6));
  board::LoadLinksAndBonusTypes(*storage, Links, *BonusTypes);
}

void THowToPlayGameBoardControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  if (!owner) return;
  Ref<IWidget> holes = OwnChild("holes");
  Holes = holes ? holes->GetChildren() : nullptr;
  BallColorCount = static_cast<int32_t>(ColorMap.size());
  for (int32_t i = 0; i < BallColorCount; ++i) ColorMap[size_t(i)] = i;
  IEngine* engine = owner->GetEngine();
  // Each entry is swapped with a randomly drawn one, so ColorMap stays a permutation of the colour
  // indices. Equal table colours stay equal after mapping and distinct ones stay distinct.
  for (int32_t i = 0; i < BallColorCount && engine; ++i)
    std::swap(ColorMap[size_t(i)], ColorMap[size_t(engine->Random(BallColorCount))]);
  // Links are resolved from hole names to widgets here. Without a holes group, every link end is
  // left null.
  for (int i = 0; i < Links.Count(); ++i) {
    Ref<ILink> link = Links.GetItem(i);
    link->SetHole1(Holes ? Holes->Find(link->GetHole1Name()) : nullptr);
    link->SetHole2(Holes ? Holes->Find(link->GetHole2Name()) : nullptr);
  }
}

void THowToPlayGameBoardControl::ReleaseLinks() {
  Holes = nullptr;
  // The links hold the hole widgets; dropping them here keeps no widget past the screen.
  for (int i = 0; i < Links.Count(); ++i) {
    Ref<ILink> link = Links.GetItem(i);
    link->SetHole1(nullptr);
    link->SetHole2(nullptr);
  }
  TControlWidget::ReleaseLinks();
}

Ref<IWidget> THowToPlayGameBoardControl::OwnChild(const std::string& name) {
  return ChildWidget(this, name);
}

Ref<IWidget> THowToPlayGameBoardControl::WindowChild(const std::string& name) {
  return WindowWidget(GetParent(), name);
}

Ref<IBallWidget> THowToPlayGameBoardControl::GetBallOfHole(IWidget* hole) {
  // Holes on ring 0, or with no "level" property, never report a ball.
  if (!hole || !hole->GetChildren() || IntProperty(hole, "level", 0) == 0) return nullptr;
  return QueryInterface<IBallWidget>(FindBallOfHole(hole));
}

Ref<IWidget> THowToPlayGameBoardControl::GetHole(int32_t ring, int32_t spoke) {
  if (!Holes) return nullptr;
  auto matches = [&](IWidget* w) {
    return w && IntProperty(w, "level", -1) == ring && IntProperty(w, "angle", -1) == spoke;
  };
  // The hole named for (ring, spoke) is tried first and accepted only if its level and angle
  // properties agree. Otherwise every hole is scanned and the first match is returned.
  Ref<IWidget> named = Holes->Find(HoleName(ring, spoke));
  if (named && matches(named.get())) return named;
  for (int i = 0; i < Holes->GetCount(); ++i)
    if (matches(Holes->WidgetAt(i))) return Ref<IWidget>(Holes->WidgetAt(i));
  return nullptr;
}

Ref<IBallWidget> THowToPlayGameBoardControl::CreateBall(int32_t color, const Ref<IBonus>& bonus,
                                                        bool remap) {
  int32_t c = color;
  // Only in-range colours are remapped; a colour outside 0..BallColorCount-1 is used as given.
  if (remap && color >= 0 && color < BallColorCount) c = ColorMap[size_t(color)];
  Ref<TBallWidget> ball = Create<TBallWidget>();
  ball->SetName(kBallName);
  ball->SetColor(c);
  ball->SetVisible(false);
  if (Ref<IWidgetCollection> children = ball->GetChildren()) {
    try {
      // The picture comes from the factory entry named "widgetball" followed by the final colour
      // number.
      if (Ref<IWidget> picture = CreateWidgetFromFactory(kBallName + std::to_string(c), nullptr))
        children->AddWidget(picture);
    } catch (const std::exception& e) {
      // A picture that cannot be built leaves the ball bare; the script goes on.
      ReportSwallowed(GetEngine(), "picture of ball colour " + std::to_string(c), e);
    }
    // A bonus is attached only when its type is registered on this board; otherwise the ball stays
    // plain.
    if (bonus)
      if (TBonusType* type = FindBonusType(bonus->GetBonusTypeId())) {
        ball->SetBonus(bonus);
        if (Ref<IWidget> widget = type->CreateBonusWidget(bonus.get())) children->AddWidget(widget);
      }
  }
  ball->SetParent(this);
  return ball;
}

Ref<IBallWidget> THowToPlayGameBoardControl::CreateRandomBall(bool) {
  IWidgetOwner* owner = GetParent();
  // The colour is already drawn at random, so it bypasses the colour map.
  return CreateBall(OwnerRandomDraw(owner, BallColorCount), nullptr, false);
}

Ref<ILink> THowToPlayGameBoardControl::FindLink(std::string_view hole1,
                                                std::string_view hole2) const {
  return Links.Find(hole1, hole2);
}

Ref<IWidget> THowToPlayGameBoardControl::GetScenarioGroup() {
  if (Ref<IWidget> group = OwnChild("scenario_group")) return group;
  // Without a "scenario_group" child, the board itself hosts the scenario widgets.
  return Ref<IWidget>(this);
}

TBonusType* THowToPlayGameBoardControl::FindBonusType(int32_t kind) const {
  return BonusTypes->FindKind(kind).get();
}

void THowToPlayGameBoardControl::ShowPhrase(const std::u16string& phrase) {
  Show(WindowChild("location_items"), false);
  Ref<IWidget> letters = WindowChild("letters_group");
  auto* lettersOwner = dynamic_cast<IWidgetOwner*>(letters.get());
  Ref<IWidgetCollection> children = letters ? letters->GetChildren() : nullptr;
  if (!lettersOwner || !children) return;
  letters->SetVisible(true);
  // Letters of a previous phrase are marked dead and removed before the new ones are built.
  for (int i = 0; i < children->GetCount(); ++i) children->WidgetAt(i)->SetDead(true);
  children->RemoveDead();
  Ref<ITextWidget> text = QueryInterface<ITextWidget>(WindowChild("text_phrase"));
  if (!text) return;
  text->SetProperty("text", Variant(phrase));
  auto add = [&](const Ref<IWidget>& widget) {
    if (!widget) return;
    widget->SetParent(lettersOwner);
    if (!children->AddWidget(widget)) widget->ReleaseLinks();
  };
  Ref<TParamCollection> params = Create<TParamCollection>();
  const int32_t length = static_cast<int32_t>(phrase.size());
  // Symbol positions are 1-based. A character whose position the text widget cannot report gets no
  // letter.
  for (int32_t i = 1; i <= length; ++i) {
    TRect r;
    if (!text->GetSymbolPosition(i, r)) continue;
    params->SetValue("name", Variant(std::to_string(i)));
    params->SetValue("anchor_left", Variant(std::to_string(r.Left)));
    params->SetValue("anchor_top", Variant(std::to_string(r.Top)));
    // Sizes are computed in 64 bits, so a wide rectangle cannot overflow int32.
    params->SetValue("width", Variant(std::to_string(int64_t{r.Right} - r.Left)));
    params->SetValue("height", Variant(std::to_string(int64_t{r.Bottom} - r.Top)));
    // Each letter is one UTF-16 unit of the phrase, encoded to UTF-8.
    SetTextParam(params.get(), "text", Utf8EncodeStr(phrase.substr(size_t(i) - 1, 1)));
    Ref<IWidget> letter, cover, fader;
    try {
      letter = CreateWidgetFromFactory("letter", params.get());
      add(letter);
      cover = CreateWidgetFromFactory("uncover_letter", params.get());
      if (!cover) continue;
      // The same params are reused and renamed for the fader. The letter and its cover were
      // already built with the symbol's number as their name.
      params->SetValue("name", Variant("appear_letter" + std::to_string(i)));
      params->SetValue("start_trans_level", Variant("15"));
      params->SetValue("end_trans_level", Variant("255"));
      params->SetValue("timetolive", Variant("200"));
      params->SetValue("makeinvisible", Variant("no"));
      fader = CreateWidgetFromFactory("transparent_widget", params.get());
    } catch (const std::exception& e) {
      ReportSwallowed(GetEngine(), "letter " + std::to_string(i) + " of the phrase", e);
      continue;
    }
    if (fader) {
      add(fader);
      fader->SetProperty("widget", Variant(Ref<IUnknown>(cover)));
      // The fader's clock starts at -200·i ms, so the covers fade in one by one: cover 3 starts at
      // 600 ms and goes from level 15 to 255 over 200 ms.
      fader->SetProperty("currenttime", Variant(-kCoverDelay * i));
      // The cover starts fully transparent, so it is not seen before its fader begins.
      cover->SetTransparentLevel(0);
    }
    // Without a fader, the cover is added as built.
    add(cover);
  }
}

void THowToPlayGameBoardControl::UncoverLetter(int32_t n) {
  // Only the three letters of the tutorial phrase can be uncovered; other numbers are ignored.
  if (n < 1 || n > kTutorialPhraseLength) return;
  Ref<IWidget> letters = WindowChild("letters_group");
  Show(ChildWidget(letters.get(), std::to_string(n)), true);
  Show(ChildWidget(letters.get(), "uncover_" + std::to_string(n)), false);
}

// ---------------------------------------------------------------------------------------------
// THowToPlayScenario

void THowToPlayScenario::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<THowToPlayScenario>());
}

void THowToPlayScenario::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  // Any value other than "yes" selects the horizontal layout.
  Vertical = ReadText(storage, "vertical", "yes") == "yes";
}

void THowToPlayScenario::SetParent(IWidgetOwner* owner) {
  TVellichordScenario::SetParent(owner);
  // Each attach restarts the demonstration at round 1.
  Round = 1;
  IGameBoardControl* board = GetGameBoard();
  SelectionMarker = board ? ChildWidget(board, "image_selectedhole") : nullptr;
}

void THowToPlayScenario::ReleaseLinks() {
  TVellichordScenario::ReleaseLinks();
  SelectionMarker = nullptr;
  Cursor = nullptr;
}

void THowToPlayScenario::BeginScenario() {
  TVellichordScenario::BeginScenario();
  SetStage(1);
  // The first stage waits 2 s before the script moves on.
  SetCurrentTime(-kOpeningWait);
  SetCursorPressed(false);
  Show(Cursor, false);
}

void THowToPlayScenario::EndScenario() {
  // The letters scenario's ShowFog may step Stage back first, in which case the same stage runs
  // again.
  SetStage(Stage + 1);
}

void THowToPlayScenario::Update(int32_t dt) {
  // The scenario holds a reference to itself so that the base Update can release it without
  // destroying the object mid-call.
  Ref<THowToPlayScenario> self(this);
  TVellichordScenario::Update(dt);
  if (IsDead() || !Cursor || (Stage != 3 && Stage != 5)) return;
  // The cursor glides only during stages 3 and 5. Time runs from -CursorTravelTime up to 0, so f
  // is the share of the glide still to go. Example: a 500 ms glide at time -125 gives k = 0.25, a
  // quarter of the way from the target back toward the start. Past 0, k stays at 0.
  const double f =
      CursorTravelTime > 0 ? -double(GetCurrentTime()) / double(CursorTravelTime) : 0.0;
  const double k = f < 0.0 ? 0.0 : f;
  Cursor->SetLeft(CursorTargetX + (CursorStartX - CursorTargetX) * k);
  Cursor->SetTop(CursorTargetY + (CursorStartY - CursorTargetY) * k);
}

void THowToPlayScenario::SetCursorPressed(bool pressed) {
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> free = board ? ChildWidget(board, "cursor") : nullptr;
  Ref<IWidget> click = board ? ChildWidget(board, "cursor_click") : nullptr;
  // Both pictures take the current cursor position, so switching between them does not jump. Only
  // the picture that matches the pressed state is shown, and Cursor then points at it.
  for (const Ref<IWidget>& picture : {free, click}) {
    if (!picture) continue;
    picture->SetVisible((picture == click) == pressed);
    if (Cursor) {
      picture->SetLeft(Cursor->GetLeft());
      picture->SetTop(Cursor->GetTop());
    }
  }
  Cursor = pressed ? click : free;
}

void THowToPlayScenario::SetStage(int32_t stage) {
  // A glide ends on its target whatever the length of the last frame.
  if (Gliding && Cursor) {
    Cursor->SetLeft(CursorTargetX);
    Cursor->SetTop(CursorTargetY);
  }
  Gliding = false;
  Stage = stage;
  switch (stage) {
    // Stages: 1 refill, 2 lift the fog, 3 glide to the first hole, 4 press, 5 glide to the second
    // hole, 6 swap, 7 explode, 8 fall, 9 next round, 10 fog, 11 board switch, 12 back to 2.
    case 1:
      RefillBoard();
      break;
    case 2:
      ShowFog(false);
      break;
    case 3:
      MoveCursorToFirstHole();
      break;
    case 4:
      SetCursorPressed(true);
      SetCurrentTime(-kPressTime);
      break;
    case 5:
      MoveCursorToSecondHole();
      break;
    case 6:
      SwapBalls();
      break;
    case 7:
      ExplodeChain();
      break;
    case 8:
      FallBalls();
      break;
    case 9:
      StartRound();
      break;
    case 10:
      ShowFog(true);
      break;
    case 11:
      // The owner's event handler is told to switch boards, with this board as the sender, and
      // then the script waits 400 ms.
      if (IGameBoardControl* board = GetGameBoard()) {
        IWidgetOwner* owner = GetParent();
        if (IEventHandler* handler = owner ? owner->GetEventHandler() : nullptr)
          handler->HandleEvent(board, kEventSwitchBoard, 0);
      }
      SetCurrentTime(-kSwitchWait);
      break;
    case 12:
      // Re-entering at stage 2 means the cycle repeats without another RefillBoard; only
      // BeginScenario reaches stage 1.
      SetStage(2);
      break;
    default:
      break;
  }
}

int32_t THowToPlayScenario::LayoutColor(int32_t round, int32_t ring, int32_t spoke) const {
  // Positions outside the layout's rings and spokes read as colour 0.
  const int32_t r = (round >= 1 && round <= 3 ? round : 1) - 1;
  if (Vertical) {
    if (ring < 1 || ring > 3 || spoke < 0 || spoke > 1) return 0;
    return kVerticalRounds[r].colors[ring - 1][spoke];
  }
  if (ring < 1 || ring > 2 || spoke < 0 || spoke > 2) return 0;
  return kHorizontalRounds[r].colors[ring - 1][spoke];
}

void THowToPlayScenario::SecondHoleOf(int32_t round, int32_t& ring, int32_t& spoke) const {
  const int32_t r = (round >= 1 && round <= 3 ? round : 1) - 1;
  ring = Vertical ? kVerticalRounds[r].ring : kHorizontalRounds[r].ring;
  spoke = Vertical ? kVerticalRounds[r].spoke : kHorizontalRounds[r].spoke;
}

Ref<IWidget> THowToPlayScenario::FirstHole() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return nullptr;
  // Vertical: the first hole is the other spoke on the same ring as the second. Horizontal: it is
  // the same spoke on the other of rings 1 and 2.
  return Vertical ? board->GetHole(SwapLevel, 1 - SwapAngle)
                  : board->GetHole(3 - SwapLevel, SwapAngle);
}

Ref<IWidget> THowToPlayScenario::SecondHole() {
  IGameBoardControl* board = GetGameBoard();
  return board ? board->GetHole(SwapLevel, SwapAngle) : nullptr;
}

void THowToPlayScenario::ChainHole(int32_t i, int32_t& ring, int32_t& spoke) const {
  // Vertical chains run down rings 1 to 3 of the swap spoke. Horizontal chains run across spokes 0
  // to 2 of the swap ring.
  ring = Vertical ? i : SwapLevel;
  spoke = Vertical ? SwapAngle : i - 1;
}

void THowToPlayScenario::AddFallingBall(IWidget* hole, int32_t color, const Ref<IBonus>& bonus,
                                        int32_t delay) {
  IGameBoardControl* board = GetGameBoard();
  if (!board || !hole) return;
  // The table colour is remapped through the board's colour map.
  Ref<IBallWidget> ball = board->CreateBall(color, bonus, true);
  // A ball that cannot be put into the hole is released at once, so it keeps no links.
  if (!ball || !PutBallIntoHole(hole, ball)) {
    if (ball) ball->ReleaseLinks();
    return;
  }
  Ref<TParamCollection> params = Create<TParamCollection>();
  // The fall animation is named after its hole, so each hole gets its own.
  SetTextParam(params.get(), "hole1", hole->GetName());
  SetTextParam(params.get(), "name", hole->GetName());
  params->SetValue("delay", Variant(std::to_string(delay)));
  CreateChild("scenario_start_level_ball_fall", params.get(), true);
}

void THowToPlayScenario::RefillBoard() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  // The board is cleared, and every hole of the layout gets its colour for the current round.
  board->ClearBoard();
  SecondHoleOf(Round, SwapLevel, SwapAngle);
  const int32_t rings = Vertical ? 3 : 2, spokes = Vertical ? 2 : 3;
  for (int32_t ring = 1; ring <= rings; ++ring)
    for (int32_t spoke = 0; spoke < spokes; ++spoke) {
      Ref<IWidget> hole = board->GetHole(ring, spoke);
      if (!hole) continue;
      // Deeper rings land first: on a vertical board, ring 3 drops after 250 ms and ring 1 after
      // 750 ms.
      const int32_t delay = ((Vertical ? 4 : 3) - ring) * 250;
      AddFallingBall(hole.get(), LayoutColor(Round, ring, spoke), nullptr, delay);
    }
}

void THowToPlayScenario::ShowFog(bool show) {
  // The cursor is hidden while the fog covers the board and shown again when the fog lifts.
  Show(Cursor, !show);
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> fog = board ? ChildWidget(board, "fog") : nullptr;
  if (!fog) return;
  // The fog is made visible before either fade, so a fade-out can be seen. After a fade-out,
  // makeinvisible hides it again.
  fog->SetVisible(true);
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", "appear_fog" + board->GetName());
  params->SetValue("start_trans_level", Variant(show ? "0" : "255"));
  params->SetValue("end_trans_level", Variant(show ? "255" : "0"));
  params->SetValue("makeinvisible", Variant(show ? "no" : "yes"));
  params->SetValue("timetolive", Variant(std::to_string(kFogFadeTime)));
  if (Ref<IWidget> fade = CreateChild("transparent_widget", params.get(), true))
    fade->SetProperty("widget", Variant(Ref<IUnknown>(fog)));
}

void THowToPlayScenario::StartGlide(IWidget* hole) {
  if (!hole || !Cursor) return;
  CursorStartX = Nearest(Cursor->GetLeft());
  CursorStartY = Nearest(Cursor->GetTop());
  // The cursor comes to rest 10 pixels up and to the left of the hole's corner.
  CursorTargetX = Nearest(hole->GetLeft()) - kCursorOffset;
  CursorTargetY = Nearest(hole->GetTop()) - kCursorOffset;
  const double dx = double(CursorStartX) - CursorTargetX, dy = double(CursorStartY) - CursorTargetY;
  // Example: a glide from (100, 100) to (130, 140) covers 50 pixels and takes 500 ms.
  CursorTravelTime = Nearest(std::sqrt(dx * dx + dy * dy)) * kCursorMsPerPixel;
  SetCurrentTime(-CursorTravelTime);
  Gliding = true;
}

void THowToPlayScenario::MoveCursorToFirstHole() {
  Ref<IWidget> first = FirstHole();
  StartGlide(first.get());
}

void THowToPlayScenario::MoveCursorToSecondHole() {
  SetCursorPressed(false);
  Ref<IWidget> first = FirstHole();
  if (!first) return;
  if (SelectionMarker) {
    // The selection marker emits at the first hole while the cursor moves on; SwapBalls stops it.
    SelectionMarker->SetProperty("emission_count", Variant(50));
    SelectionMarker->SetLeft(first->GetLeft() - kCursorOffset);
    SelectionMarker->SetTop(first->GetTop() - kCursorOffset);
  }
  Ref<IWidget> second = SecondHole();
  StartGlide(second.get());
}

void THowToPlayScenario::SwapBalls() {
  SetCursorPressed(true);
  if (SelectionMarker) SelectionMarker->SetProperty("emission_count", Variant(0));
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidget> first = FirstHole(), second = SecondHole();
  // Nothing is swapped unless the board has a link from the second hole to the first.
  if (!board || !first || !second || !board->FindLink(second->GetName(), first->GetName())) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "hole1", second->GetName());
  SetTextParam(params.get(), "hole2", first->GetName());
  CreateChild("scenario_exchange_balls", params.get(), true);
}

void THowToPlayScenario::ExplodeChain() {
  SetCursorPressed(false);
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  std::string list;
  for (int32_t i = 1; i <= 3; ++i) {
    int32_t ring = 0, spoke = 0;
    ChainHole(i, ring, spoke);
    Ref<IWidget> hole = board->GetHole(ring, spoke);
    if (!hole) continue;
    // FallBalls later reads the "exploded" flag to remove these balls.
    hole->SetProperty("exploded", Variant(true));
    // Each name is preceded by ';', as in ";a;b;c". The widget name uses '_' instead, so each
    // chain's explosion gets its own name.
    list += ";" + hole->GetName();
  }
  std::string name = list;
  for (char& c : name)
    if (c == ';') c = '_';
  Ref<TParamCollection> params = Create<TParamCollection>();
  SetTextParam(params.get(), "name", name);
  SetTextParam(params.get(), "holenames", list);
  params->SetValue("explosion_num", Variant("1"));
  CreateChild("scenario_combination_explosion", params.get(), true);
}

void THowToPlayScenario::FallBalls() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  const int32_t rings = board->GetWebLevels(), spokes = board->GetWebAngles();
  for (int32_t spoke = 0; spoke < spokes; ++spoke) {
    // Each spoke is walked from the outermost ring inward, and gaps counts the holes farther out
    // that are empty or exploded: every hole adds one, and a surviving ball takes its own count
    // back. Example, horizontal chain on ring 2: the exploded ring 2 gives 1, and the surviving
    // ring-1 ball falls one ring into ring 2 after 250 ms.
    int32_t gaps = 0;
    for (int32_t ring = rings; ring >= 1; --ring) {
      Ref<IWidget> hole = board->GetHole(ring, spoke);
      Ref<IWidgetCollection> children = hole ? hole->GetChildren() : nullptr;
      if (!children) continue;
      ++gaps;
      Ref<IWidget> ball = FindBallOfHole(hole.get());
      if (!ball) continue;
      if (!hole->GetProperty("exploded").AsBoolDef(false)) {
        --gaps;
        if (gaps <= 0) continue;
        Ref<IWidget> target = board->GetHole(ring + gaps, spoke);
        if (!target) continue;
        Ref<TParamCollection> params = Create<TParamCollection>();
        SetTextParam(params.get(), "hole1", hole->GetName());
        SetTextParam(params.get(), "hole2", target->GetName());
        SetTextParam(params.get(), "name", hole->GetName() + target->GetName());
        params->SetValue("delay", Variant(std::to_string(gaps * 250)));
        CreateChild("scenario_exists_ball_fall", params.get(), true);
      } else {
        // Exploded balls are removed here, and their flag is cleared for the next round.
        hole->SetProperty("exploded", Variant(false));
        children->Delete(Variant(kBallName));
        ball->ReleaseLinks();
      }
    }
  }
}

void THowToPlayScenario::StartRound() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  // Rounds cycle 1, 2, 3, 1.
  Round = Round >= 3 ? 1 : Round + 1;
  SecondHoleOf(Round, SwapLevel, SwapAngle);
  const int32_t rings = board->GetWebLevels(), spokes = board->GetWebAngles();
  for (int32_t spoke = 0; spoke < spokes; ++spoke)
    for (int32_t ring = rings; ring >= 1; --ring) {
      Ref<IWidget> hole = board->GetHole(ring, spoke);
      // Only holes left empty by the fall get a new ball.
      if (!hole || !hole->GetChildren() || HasBall(hole.get())) continue;
      const int32_t delay = Vertical ? (spokes + 1 - ring) * 200 : spoke * 100;
      AddFallingBall(hole.get(), LayoutColor(Round, ring, spoke), nullptr, delay);
    }
}

// ---------------------------------------------------------------------------------------------
// THowToPlayLettersScenario

void THowToPlayLettersScenario::Initialize() {
  THowToPlayScenario::Initialize();
  SetTypeName(ClassTypeName<THowToPlayLettersScenario>());
}

int32_t THowToPlayLettersScenario::LayoutColor(int32_t round, int32_t ring, int32_t spoke) const {
  if (ring < 1 || ring > 2 || spoke < 0 || spoke > 2) return 0;
  return LetterRound(round).colors[ring - 1][spoke];
}

void THowToPlayLettersScenario::SecondHoleOf(int32_t round, int32_t& ring, int32_t& spoke) const {
  ring = LetterRound(round).ring;
  spoke = LetterRound(round).spoke;
}

void THowToPlayLettersScenario::RefillBoard() {
  SetCursorPressed(false);
  // Round 0 makes StartRound advance to round 1. Unlike the base refill, the board is not cleared,
  // so only empty holes are filled.
  Round = 0;
  PendingLetterName.clear();
  StartRound();
  Stage = 1;
}

void THowToPlayLettersScenario::StartRound() {
  IGameBoardControl* board = GetGameBoard();
  TBonusType* letterType = board ? board->FindBonusType(bkLetter) : nullptr;
  // Without a registered letter bonus type, no round starts and Round keeps its value.
  if (!letterType) return;
  Round = Round >= 3 ? 1 : Round + 1;
  SecondHoleOf(Round, SwapLevel, SwapAngle);
  const std::u16string phrase = UpperCaseWide(kTutorialPhrase);
  const int32_t rings = board->GetWebLevels(), spokes = board->GetWebAngles();
  for (int32_t spoke = 0; spoke < spokes; ++spoke)
    for (int32_t ring = rings; ring >= 1; --ring) {
      Ref<IWidget> hole = board->GetHole(ring, spoke);
      if (!hole || !hole->GetChildren() || HasBall(hole.get())) continue;
      // Only the ring-1 holes of round 1 carry letters: spokes 0, 1 and 2 get phrase positions 3,
      // 2 and 1.
      const int32_t n = ring == 1 && spoke >= 0 && spoke < 3 ? kLetterNumbers[Round - 1][spoke] : 0;
      Ref<IBonus> bonus;
      // Positions past the end of the phrase get no bonus.
      if (n >= 1 && size_t(n) <= phrase.size()) {
        Ref<TParamCollection> params = Create<TParamCollection>();
        params->SetValue("Letter", Variant(Utf8EncodeStr(phrase.substr(size_t(n) - 1, 1))));
        params->SetValue("NumLetter", Variant(n));
        bonus = letterType->CreateBonus(params.get());
      }
      // Example: ring 2 spoke 2 drops after 400 ms, and so does ring 1 spoke 0.
      const int32_t delay = (3 - ring) * 200 + spoke * 100;
      AddFallingBall(hole.get(), LayoutColor(Round, ring, spoke), bonus, delay);
    }
}

void THowToPlayLettersScenario::ShowFog(bool show) {
  // Only the last flight started in ExplodeChain is waited for.
  if (!PendingLetterName.empty()) {
    IGameBoardControl* board = GetGameBoard();
    Ref<IWidget> group = board ? board->GetScenarioGroup() : nullptr;
    Ref<IWidget> flight = ChildWidget(group.get(), PendingLetterName);
    if (flight && !flight->IsDead()) {
      // The stage is run again on the next tick, until the flying letter has landed.
      --Stage;
      return;
    }
    PendingLetterName.clear();
  }
  THowToPlayScenario::ShowFog(show);
  // Lifting the fog at the start of round 1 rebuilds the phrase, so each pass through all three
  // rounds begins with fresh covers.
  if (!show && Round == 1)
    if (IGameBoardControl* board = GetGameBoard())
      board->ShowPhrase(UpperCaseWide(kTutorialPhrase));
}

void THowToPlayLettersScenario::ExplodeChain() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  // The letters are read before the base marks the chain and starts the explosion, which hides
  // the balls.
  struct TFlight {
    Ref<IWidget> hole;
    Ref<IBallWidget> ball;
  };
  std::vector<TFlight> flights;
  for (int32_t i = 1; i <= 3; ++i) {
    int32_t ring = 0, spoke = 0;
    ChainHole(i, ring, spoke);
    Ref<IWidget> hole = board->GetHole(ring, spoke);
    Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
    Ref<IBonus> bonus = ball ? ball->GetBonus() : nullptr;
    if (bonus && bonus->GetBonusTypeId() == bkLetter) flights.push_back({hole, ball});
  }
  THowToPlayScenario::ExplodeChain();
  // The flight targets are the numbered places in the window's letters group, given relative to
  // the board.
  Ref<IWidget> letters = WindowWidget(board->GetParent(), "letters_group");
  for (const TFlight& f : flights) {
    IParamCollection& values = f.ball->GetBonus()->GetParams();
    Ref<IParam> numParam = values.Find("NumLetter");
    Ref<IParam> letterParam = values.Find("Letter");
    const int32_t n = numParam ? numParam->GetValue().AsIntDef(-1) : -1;
    const std::string letter = letterParam ? letterParam->GetValue().AsStringDef("") : "";
    Ref<IWidget> place = ChildWidget(letters.get(), std::to_string(n));
    // A letter with no matching place, or with empty text, does not fly.
    if (!place || letter.empty()) continue;
    Ref<TParamCollection> params = Create<TParamCollection>();
    SetTextParam(params.get(), "name", "LetterShow" + f.hole->GetName() + std::to_string(n));
    params->SetValue("x1", PixelParam(f.hole->GetLeft()));
    params->SetValue("y1", PixelParam(f.hole->GetTop()));
    params->SetValue("x2", PixelParam(place->GetGlobalLeft() - board->GetGlobalLeft()));
    params->SetValue("y2", PixelParam(place->GetGlobalTop() - board->GetGlobalTop()));
    params->SetValue("lifetime", Variant("100"));
    SetTextParam(params.get(), "text", letter);
    params->SetValue("NumLetter", Variant(std::to_string(n)));
    params->SetValue("Score", Variant("100"));
    // The ball's bonus picture is hidden, so the letter is seen only in flight.
    Show(ChildWidget(f.ball.get(), "image_bonus"), false);
    // Each new flight overwrites PendingLetterName.
    if (Ref<IWidget> flight = CreateChild("scenario_show_letter", params.get(), false))
      PendingLetterName = flight->GetName();
  }
}

}  // namespace vc
