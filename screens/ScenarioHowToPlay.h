// The how-to-play screen's demonstration: a tiny web board that answers the board interface with
// fixed values, so that the ordinary game scenarios run on it without a level manager, and the
// script that plays three rounds on it for ever (cursor, press, swap, explosion, fall, refill,
// fog), optionally with letter balls that uncover a phrase.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/BonusTypes.h"
#include "board/GameBoardInterfaces.h"
#include "controls/ControlWidget.h"
#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// Sent by the script to its board's screen once a round is over and the fog is up.
constexpr int32_t kEventSwitchBoard = 32779;
// The phrase the letter board uncovers.
inline constexpr char16_t kTutorialPhrase[] = u"Web";

// "gameboard_how_to_play".
class THowToPlayGameBoardControl : public TControlWidget, public virtual IGameBoardControl {
 public:
  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void LoadFromStorage(IHierStorage* storage) override;

  // Values of a game that nobody plays: fixed answers, changes ignored.
  int32_t GetPlayTime() const override { return 1; }
  void SetPlayTime(int32_t) override {}
  int32_t GetLevel() const override { return 1; }
  void SetLevel(int32_t) override {}
  int32_t GetLives() const override { return 1; }
  void SetLives(int32_t) override {}
  int32_t GetScore() const override { return 1; }
  void SetScore(int32_t) override {}
  int32_t GetMoves() const override { return 1; }
  void SetMoves(int32_t) override {}
  std::string GetPlayMode() const override { return {}; }
  void SetPlayMode(const std::string&) override {}
  int32_t GetExplosionCount() const override { return 1; }
  void SetExplosionCount(int32_t) override {}
  int32_t GetTimeLeft() const override { return 1; }
  void SetTimeLeft(int32_t) override {}
  int32_t GetLevelTimeLimit() const override { return 1; }
  void ShowPhrase(const std::u16string& phrase) override;
  void UncoverLetter(int32_t n) override;
  void StartGame(int32_t, const std::string&, int32_t) override {}
  Ref<IWidgetCollection> GetHolesGroup() override { return Holes; }
  TLinkList& GetLinks() override { return Links; }
  Ref<IVCLevel> GetCurrentLevel() const override { return nullptr; }
  Ref<IBallWidget> GetBallOfHole(IWidget* hole) override;
  Ref<IWidget> GetHole(int32_t ring, int32_t spoke) override;
  Ref<IBallWidget> CreateBall(int32_t color, const Ref<IBonus>& bonus, bool remap) override;
  Ref<IBallWidget> CreateRandomBall(bool withBonus) override;
  void ClearBoard() override {}
  void SetupLevel() override {}
  void HolesExploded(const std::string&) override {}
  void GetMatrix(TMatrix&) override {}
  const TWeb& GetWeb() const override { return Web; }
  bool HasAnyChain(const TMatrix&) const override { return true; }
  bool MarkChainAt(TMatrix&, int32_t, int32_t, bool, std::string&) override { return true; }
  bool FindChainAt(const TMatrix&, int32_t, int32_t, std::string&) const override { return true; }
  Ref<ILink> FindLink(std::string_view hole1, std::string_view hole2) const override;
  Ref<IWidget> GetScenarioGroup() override;
  void UpdateLinkColors(IWidget*, bool) override {}
  int32_t GetWebLevels() const override { return Web.Levels; }
  int32_t GetWebAngles() const override { return Web.Angles; }
  int32_t GetBallColorCount() const override { return BallColorCount; }
  TBonusType* FindBonusType(int32_t kind) const override;

  const std::array<int32_t, 7>& GetColorMap() const { return ColorMap; }

 private:
  Ref<IWidget> OwnChild(const std::string& name);
  Ref<IWidget> WindowChild(const std::string& name);

  TWeb Web;
  int32_t BallColorCount = 7;
  TLinkList Links;
  Ref<IWidgetCollection> Holes;
  Ref<TBonusTypeCollection> BonusTypes;
  // Colour index of the script -> ball colour; identity until the board is attached.
  std::array<int32_t, 7> ColorMap{0, 1, 2, 3, 4, 5, 6};
};
VC_TYPE_NAME(THowToPlayGameBoardControl, "gameboard_how_to_play");

// "scenario_how_to_play": the script on plain balls. Stages 2 to 11 repeat, one round a pass.
class THowToPlayScenario : public TVellichordScenario {
 public:
  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void BeginScenario() override;
  void EndScenario() override;

  virtual void ShowFog(bool show);
  virtual void RefillBoard();
  virtual void ExplodeChain();
  virtual void StartRound();

  void SetStage(int32_t stage);
  void SetCursorPressed(bool pressed);
  void MoveCursorToFirstHole();
  void MoveCursorToSecondHole();
  void SwapBalls();
  void FallBalls();

  int32_t GetRound() const { return Round; }
  int32_t GetStage() const { return Stage; }
  bool IsVertical() const { return Vertical; }
  // The hole the cursor visits first: the other spoke of the ring (vertical) or the other ring
  // of the spoke (horizontal).
  Ref<IWidget> FirstHole();
  Ref<IWidget> SecondHole();
  // Ring and spoke of the three balls of the round's chain, i = 1..3.
  void ChainHole(int32_t i, int32_t& ring, int32_t& spoke) const;

 protected:
  // Colour of a round's layout at (ring, spoke); letter number of the letter layout.
  virtual int32_t LayoutColor(int32_t round, int32_t ring, int32_t spoke) const;
  virtual void SecondHoleOf(int32_t round, int32_t& ring, int32_t& spoke) const;
  // Glides the cursor from where it is to 10 pixels above and left of the hole.
  void StartGlide(IWidget* hole);
  void AddFallingBall(IWidget* hole, int32_t color, const Ref<IBonus>& bonus, int32_t delay);

  int32_t Round = 1;
  int32_t Stage = 0;
  int32_t CursorStartX = 0, CursorStartY = 0;
  int32_t CursorTargetX = 0, CursorTargetY = 0;
  int32_t CursorTravelTime = 0;
  int32_t SwapLevel = 0, SwapAngle = 0;
  bool Vertical = true;
  // A glide of the cursor runs in this stage.
  bool Gliding = false;
  Ref<IWidget> SelectionMarker;
  Ref<IWidget> Cursor;
};
VC_TYPE_NAME(THowToPlayScenario, "scenario_how_to_play");

// "scenario_how_to_play_letters": the same script on a 2 x 3 board whose ring-1 balls carry the
// phrase's letters; a chain with a letter flies it to the phrase.
class THowToPlayLettersScenario : public THowToPlayScenario {
 public:
  void Initialize() override;
  void ShowFog(bool show) override;
  void RefillBoard() override;
  void ExplodeChain() override;
  void StartRound() override;

  const std::string& GetPendingLetterName() const { return PendingLetterName; }

 protected:
  int32_t LayoutColor(int32_t round, int32_t ring, int32_t spoke) const override;
  void SecondHoleOf(int32_t round, int32_t& ring, int32_t& spoke) const override;

 private:
  std::string PendingLetterName;
};
VC_TYPE_NAME(THowToPlayLettersScenario, "scenario_how_to_play_letters");

}  // namespace vc
