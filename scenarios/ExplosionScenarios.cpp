/*
 * Turns one explosion wave into animation. TScenarioExplosion scans the board for chains, counts
 * the wave as a new cascade and starts one delayed scenario_combination_explosion child per chain.
 * It also shows combo captions at the centre of all exploded balls. Each chain child plays a
 * sound, shatters its balls and starts a pair of link flashes between each linked pair of its
 * balls. Each flash is a TScenarioExplosionLinkSingle emitter that runs there and back. The
 * exploded balls stay on the board, hidden, until the wave's EndScenario takes every hole still
 * marked "exploded".
 */
#include "scenarios/ExplosionScenarios.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/MultiLanguages.h"
#include "foundation/Params.h"
#include "foundation/Utf8.h"

namespace vc {

namespace {

// Compared against a ball bonus's type id to count the letter balls of a chain.
constexpr int kLetterBonusKind = 20;

struct TFlashColors {
  const char* Start;
  const char* End;
};
// Indexed by colour code; each entry gives the start and end colour of the flash along a link of
// that colour.
constexpr std::array<TFlashColors, 7> kFlashColors = {{
    {"$FFFB3142", "$FFFAC8CC"},
    {"$FFFAB342", "$FFFADDAF"},
    {"$FFFAFA4F", "$FFFAFAC8"},
    {"$FF11AB20", "$FFA1E5A8"},
    {"$FF19EFFA", "$FFAFF6FA"},
    {"$FF5F61ED", "$FFB2B3ED"},
    {"$FFF149E4", "$FFF2C2EE"},
}};
constexpr const char* kWhite = "$FFFFFFFF";

// Replaces every "%pattern%" in the text with the number, e.g. "x %pattern%" and 3 give "x 3". The
// search resumes after the inserted digits, so they are never scanned again.
std::string ReplacePattern(std::string text, int64_t value) {
  static const std::string pattern = "%pattern%";
  const std::string number = std::to_string(value);
  for (size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + number.size()))
    text.replace(at, pattern.size(), number);
  return text;
}

// Expects at least 2 chains, since 2 maps to the first key. For example, 3 gives "%TRIPLE%", and 7
// or more give "%MULTIPLE%".
std::string ChainCountKey(int32_t chains) {
  static const std::array<const char*, 5> keys = {"%DOUBLE%", "%TRIPLE%", "%QUADRUPLE%",
                                                  "%QUINTUPLE%", "%SEXTUPLE%"};
  return chains <= 6 ? keys[chains - 2] : "%MULTIPLE%";
}

}  // namespace

// Codes for which IsOrdinaryColor holds index kFlashColors; any other code gets white.
std::string LinkFlashColorStart(int32_t color) {
  return IsOrdinaryColor(color) ? kFlashColors[color].Start : kWhite;
}

std::string LinkFlashColorEnd(int32_t color) {
  return IsOrdinaryColor(color) ? kFlashColors[color].End : kWhite;
}

std::string ExplosionSoundName(int32_t explosionNum, int32_t coin) {
  // The first cascade picks variant 1 or 2 from the coin's low bit. Later cascades cycle through
  // 3, 4 and 5: cascade 2 gives 3, cascade 4 gives 5 and cascade 5 gives 3 again.
  if (explosionNum < 2) return "sound_explosion" + std::to_string(1 + (coin & 1));
  return "sound_explosion" + std::to_string((int64_t{explosionNum} - 2) % 3 + 3);
}

// Builds at most four lines, in a fixed order: cascade, longest chain, chain count, letters. Only
// the cascade line flies under its bare text. The others append the cascade number, so the same
// praise in two waves gets distinct widget names.
std::vector<TComboCaption> ComboCaptions(int32_t cascade, int32_t longest, int32_t chains,
                                         int32_t letters) {
  std::vector<TComboCaption> lines;
  const std::string suffix = std::to_string(cascade);
  if (cascade > 1) {
    const std::string text = ReplacePattern(TranslateString("%COMBO x%"), cascade);
    lines.push_back({text, "font_combo1", text});
  }
  if (longest > 3) {
    // A longest chain of 4 gives PERFECT, and 5 or more give GRAND.
    const std::string text = TranslateString(longest == 4 ? "%PERFECT!%" : "%GRAND!%");
    lines.push_back({text, "font_combo2", text + suffix});
  }
  if (chains > 1) {
    const std::string text = TranslateString(ChainCountKey(chains));
    lines.push_back({text, "font_combo3", text + suffix});
  }
  if (letters > 1) {
    const std::string text = ReplacePattern(TranslateString("%LETTERS x%"), letters);
    lines.push_back({text, "font_combo4", text + suffix});
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------
// TScenarioExplosion

void TScenarioExplosion::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioExplosion>());
}

// Walks every hole in the snapshot bounds, asking the board for a chain there.
void TScenarioExplosion::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  int32_t chains = 0, longest = 0, letters = 0;
  int64_t balls = 0;
  double sumX = 0.0, sumY = 0.0;
  int32_t start = 0;
  TMatrix matrix;
  board->GetMatrix(matrix);
  const int levels = std::min(board->GetWebLevels(), kMaxWebLevels);
  const int angles = std::min(board->GetWebAngles(), kMaxWebAngles);
  for (int r = 1; r <= levels; ++r) {
    for (int a = 0; a < angles; ++a) {
      std::string names;
      if (!board->MarkChainAt(matrix, r, a, false, names)) continue;
      // Only the first chain found bumps the board's explosion count. That count is this wave's
      // cascade number, passed to each chain child and to the captions.
      if (chains == 0) board->SetExplosionCount(board->GetExplosionCount() + 1);
      ++chains;
      int32_t n = 0;
      // Missing holes and empty holes are skipped. They add nothing to the ball count, the
      // centroid or the letters.
      for (const std::string& name : SplitHoleList(names)) {
        Ref<IWidget> hole = FindHoleByName(board, name);
        Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
        if (!ball) continue;
        sumX += hole->GetLeft();
        sumY += hole->GetTop();
        ++n;
        Ref<IBonus> bonus = ball->GetBonus();
        if (bonus && bonus->GetBonusTypeId() == kLetterBonusKind) ++letters;
      }
      balls += n;
      longest = std::max(longest, n);
      board->HolesExploded(names);
      // Each chain starts kChainStagger earlier in negative time, so the first bursts after 150
      // ms, the second after 300 ms, and so on.
      start -= kChainStagger;
      // The child is named after its hole list, with ';' turned into '_'.
      std::string childName = names;
      std::replace(childName.begin(), childName.end(), ';', '_');
      Ref<TParamCollection> params = Create<TParamCollection>();
      SetTextParam(params.get(), "name", childName);
      SetTextParam(params.get(), "holenames", names);
      params->SetValue("explosion_num", Variant(std::to_string(board->GetExplosionCount())));
      if (Ref<IWidget> burst = CreateChild("scenario_combination_explosion", params.get(), true))
        burst->SetProperty("currenttime", Variant(start));
    }
  }
  // The captions sit at the mean hole position of all exploded balls. For example, balls at (100,
  // 50) and (120, 60) give (110, 55).
  if (balls > 0)
    ShowComboTexts(static_cast<int32_t>(RoundHalfUp(sumX / double(balls))),
                   static_cast<int32_t>(RoundHalfUp(sumY / double(balls))),
                   board->GetExplosionCount(), longest, chains, letters);
}

// The board's "info_text" widget acts as a renderer: for each line it takes the font and text,
// then renders to a surface that a move_score child flies.
void TScenarioExplosion::ShowComboTexts(int32_t x, int32_t y, int32_t cascade, int32_t longest,
                                        int32_t chains, int32_t letters) {
  IGameBoardControl* board = GetGameBoard();
  Ref<IWidgetCollection> boardChildren = board ? board->GetChildren() : nullptr;
  Ref<IWidget> info = boardChildren ? boardChildren->Find("info_text") : nullptr;
  if (!info) return;
  const std::vector<TComboCaption> lines = ComboCaptions(cascade, longest, chains, letters);
  if (lines.empty()) return;
  // Centres the block of lines on (x, y). With 3 lines of height 20 at y = 100, the lines start at
  // 70, 90 and 110, and each rises kCaptionRise.
  const int64_t x0 = int64_t{x} - info->GetWidth() / 2;
  int64_t y0 = int64_t{y} - int64_t{info->GetHeight()} * int64_t(lines.size()) / 2;
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("x1", Variant(std::to_string(x0)));
  // x1 equals x2, so captions move only upward.
  params->SetValue("x2", Variant(std::to_string(x0)));
  params->SetValue("lifetime", Variant(std::to_string(kCaptionLifetime)));
  SetFlightLevels(params.get(), kOpaqueLevel, kOpaqueLevel);
  for (const TComboCaption& line : lines) {
    info->SetProperty("resourcename", Variant(line.Font));
    info->SetProperty("text", Variant(Utf8DecodeStr(line.Text)));
    SetTextParam(params.get(), "name", line.WidgetName);
    params->SetValue("y1", Variant(std::to_string(y0)));
    params->SetValue("y2", Variant(std::to_string(y0 - kCaptionRise)));
    if (Ref<IWidget> caption = CreateChild("move_score", params.get(), false)) {
      // The font and text must already be set, so each caption gets its own rendered line.
      caption->SetProperty("surface", Variant(Ref<IUnknown>(info->RenderToSurface())));
      caption->SetProperty("currenttime", Variant(-kCaptionDelay));
    }
    y0 += info->GetHeight();
  }
}

// Runs after the chain children's bursts, which only hid the balls. Here the hidden balls leave
// their holes and drop their links.
void TScenarioExplosion::EndScenario() {
  TVellichordScenario::EndScenario();
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  const int levels = std::min(board->GetWebLevels(), kMaxWebLevels);
  const int angles = std::min(board->GetWebAngles(), kMaxWebAngles);
  for (int r = 1; r <= levels; ++r) {
    for (int a = 0; a < angles; ++a) {
      Ref<IWidget> hole = board->GetHole(r, a);
      if (!hole || !hole->GetChildren()) continue;
      if (!hole->GetProperty("exploded").AsBoolDef(false)) continue;
      // The mark goes first, so that the hole never stays exploded.
      hole->SetProperty("exploded", Variant(false));
      if (Ref<IWidget> ball = TakeBallFromHole(hole.get())) ball->ReleaseLinks();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TScenarioCombinationExplosion

void TScenarioCombinationExplosion::Initialize() {
  TVellichordScenario::Initialize();
  SetTypeName(ClassTypeName<TScenarioCombinationExplosion>());
}

void TScenarioCombinationExplosion::LoadFromStorage(IHierStorage* storage) {
  TVellichordScenario::LoadFromStorage(storage);
  if (!storage) return;
  HoleNames = ReadText(storage, "holenames");
  // A missing "explosion_num" counts as the first cascade.
  ExplosionNum = ReadInt(storage, "explosion_num", 1);
}

void TScenarioCombinationExplosion::BeginScenario() {
  IGameBoardControl* board = GetGameBoard();
  if (!board) return;
  // Only the first cascade spends a random draw, because later cascades ignore the coin.
  PlaySoundOnBoard(ExplosionSoundName(ExplosionNum, ExplosionNum < 2 ? RandomDraw(2) : 0));
  const std::vector<std::string> names = SplitHoleList(HoleNames);
  Ref<TParamCollection> params = Create<TParamCollection>();
  for (size_t i = 0; i < names.size(); ++i) {
    Ref<IWidget> hole = FindHoleByName(board, names[i]);
    Ref<IBallWidget> ball = hole ? board->GetBallOfHole(hole.get()) : nullptr;
    if (!ball) continue;
    Ref<TParamCollection> parts = Create<TParamCollection>();
    // The shards start at the ball's position, offset 12 pixels up and left.
    parts->SetValue("x1", PixelParam(hole->GetLeft() + ball->GetGlobalLeft() - 12.0));
    parts->SetValue("y1", PixelParam(hole->GetTop() + ball->GetGlobalTop() - 12.0));
    SetTextParam(parts.get(), "name", "explosion_ball_" + hole->GetName());
    CreateChild("ball_parts" + std::to_string(ball->GetColor()), parts.get(), false);
    // The ball is only hidden here, because the parent wave's EndScenario removes it.
    ball->SetVisible(false);

    const int32_t color = ball->GetColor();
    const int64_t angle = IntProperty(hole.get(), "angle", 0);
    // Each pair is visited once, since j runs past i. Only pairs the board links get flashes, and
    // pairs whose "angle" properties differ by exactly 4 are skipped.
    for (size_t j = i + 1; j < names.size(); ++j) {
      Ref<IWidget> other = FindHoleByName(board, names[j]);
      if (!other || !board->FindLink(hole->GetName(), other->GetName())) continue;
      if (std::llabs(angle - IntProperty(other.get(), "angle", 0)) == 4) continue;
      const std::string x1 = std::to_string(RoundHalfUp(hole->GetLeft()) - 10);
      const std::string y1 = std::to_string(RoundHalfUp(hole->GetTop()) - 10);
      const std::string x2 = std::to_string(RoundHalfUp(other->GetLeft()) - 10);
      const std::string y2 = std::to_string(RoundHalfUp(other->GetTop()) - 10);
      const std::string name = hole->GetName() + other->GetName();
      // params is reused for every flash, so each value is set again before every child.
      params->SetValue("RGBColorStart", Variant(LinkFlashColorStart(color)));
      params->SetValue("RGBColorEnd", Variant(LinkFlashColorEnd(color)));
      auto flash = [&](const std::string& flashName, const std::string& ax, const std::string& ay,
                       const std::string& bx, const std::string& by) {
        SetTextParam(params.get(), "name", flashName);
        params->SetValue("x1", Variant(ax));
        params->SetValue("y1", Variant(ay));
        params->SetValue("x2", Variant(bx));
        params->SetValue("y2", Variant(by));
        CreateChild("Script_ExplosionLinkSingle", params.get(), true);
      };
      // Two flashes per link, one starting at each end, named name and name + "_2".
      flash(name, x1, y1, x2, y2);
      flash(name + "_2", x2, y2, x1, y1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TScenarioExplosionLinkSingle

void TScenarioExplosionLinkSingle::Initialize() {
  TStochasticParticleSystem::Initialize();
  SetTypeName(ClassTypeName<TScenarioExplosionLinkSingle>());
}

void TScenarioExplosionLinkSingle::LoadFromStorage(IHierStorage* storage) {
  TStochasticParticleSystem::LoadFromStorage(storage);
  if (!storage) return;
  Speed = ReadInt(storage, "speed", 1);
  X1 = ReadInt(storage, "x1", 0);
  Y1 = ReadInt(storage, "y1", 0);
  X2 = ReadInt(storage, "x2", 0);
  Y2 = ReadInt(storage, "y2", 0);
}

// Sets up on the first parenting only, while Stage is 0, so a later re-parenting does not restart
// the run.
void TScenarioExplosionLinkSingle::SetParent(IWidgetOwner* owner) {
  TStochasticParticleSystem::SetParent(owner);
  if (!owner || Stage != 0) return;
  const double d = std::hypot(double(X2) - X1, double(Y2) - Y1);
  // One particle per 4 pixels, plus 2. For example, a 100-pixel link gives 27 emissions with
  // DeltaStep 1000 / 27 + 1 = 38.
  const int64_t count = RoundHalfUp(d / 4.0) + 2;
  EmissionCount = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
  DeltaStep = static_cast<int32_t>(1000 / count + 1);
  BeginStage(1);
}

void TScenarioExplosionLinkSingle::BeginStage(int32_t stage) {
  Stage = stage;
  StageTime = 0;
  SetCurrentTime(0);
  // Without a speed the run takes no time and the emitter jumps to the far end.
  const double d = std::hypot(double(X2) - X1, double(Y2) - Y1);
  // Run time is the link length over Speed, capped at kMaxRunTime. For example, 100 pixels at
  // speed 500 give 200 ms.
  const double run = Speed > 0 ? std::min<double>(kMaxRunTime, d * 1000.0 / Speed) : 0.0;
  // Stage 1 runs out and stage 3 runs back, each followed by a kRestTime rest. Any stage past 4
  // kills the emitter.
  switch (stage) {
    case 1:
    case 3:
      StageDuration = static_cast<int32_t>(RoundHalfUp(run));
      MoveEmitter();
      break;
    case 2:
    case 4:
      StageDuration = kRestTime;
      break;
    default:
      SetDead(true);
  }
}

void TScenarioExplosionLinkSingle::MoveEmitter() {
  const bool out = Stage == 1;
  const double fromX = out ? X1 : X2, fromY = out ? Y1 : Y2;
  const double toX = out ? X2 : X1, toY = out ? Y2 : Y1;
  // Progress in the stage is clamped to 1, so the emitter never overshoots the far end. A
  // zero-length run puts it there at once.
  const double f = StageDuration > 0 ? std::min(1.0, double(StageTime) / StageDuration) : 1.0;
  EmissionX = static_cast<int32_t>(RoundHalfUp(fromX + (toX - fromX) * f));
  EmissionY = static_cast<int32_t>(RoundHalfUp(fromY + (toY - fromY) * f));
}

void TScenarioExplosionLinkSingle::Update(int32_t dt) {
  // Holds a reference to itself while the base Update runs, so this object outlives the call.
  Ref<TScenarioExplosionLinkSingle> self(this);
  TStochasticParticleSystem::Update(dt);
  if (IsDead() || Stage == 0) return;
  // Negative dt is ignored, and the sum saturates at INT32_MAX instead of overflowing.
  StageTime =
      static_cast<int32_t>(std::min<int64_t>(int64_t{StageTime} + std::max(dt, 0), INT32_MAX));
  // The stage advances only once its time strictly exceeds the duration, so even a zero-length
  // stage lasts one update.
  if (StageDuration < StageTime) {
    BeginStage(Stage + 1);
  } else if (Stage == 1 || Stage == 3) {
    MoveEmitter();
  }
}

}  // namespace vc
