// The web board on the in-game screen ("GameBoardControl"): holds the holes, balls and links,
// starts each level (profile values, time, colours, resources, a new level manager), fills the
// web, runs the level states, starts scenarios and reports the end of the remembered one, keeps
// the game's values with their displays, and dresses the level scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardDeal.h"
#include "board/BonusTypes.h"
#include "board/GameBoardInterfaces.h"
#include "board/GameParts.h"
#include "board/Levels.h"
#include "controls/ControlWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

class IUserProfile;
class IGameScreenOwner;

// The last level of the game; a higher number means the game is won.
constexpr int32_t kLastLevel = 60;
// Levels per stage (one location of the map).
constexpr int32_t kLevelsPerStage = 5;
constexpr int32_t kExtraLifeScore = 50000;

class TGameBoardControl : public TControlWidget, public virtual ILevelManagerOwner {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  bool MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) override;
  bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) override;

  // IGameBoardControl
  int32_t GetPlayTime() const override { return PlayTime; }
  void SetPlayTime(int32_t ms) override { PlayTime = ms; }
  int32_t GetLevel() const override { return Level; }
  void SetLevel(int32_t level) override;
  int32_t GetLives() const override { return Lives; }
  void SetLives(int32_t lives) override;
  int32_t GetScore() const override { return Score; }
  void SetScore(int32_t score) override;
  int32_t GetMoves() const override { return Moves; }
  void SetMoves(int32_t moves) override { Moves = moves; }
  std::string GetPlayMode() const override { return PlayMode; }
  void SetPlayMode(const std::string& mode) override;
  int32_t GetExplosionCount() const override { return ExplosionCount; }
  void SetExplosionCount(int32_t count) override { ExplosionCount = count; }
  int32_t GetTimeLeft() const override { return TimeLeft; }
  void SetTimeLeft(int32_t ms) override;
  int32_t GetLevelTimeLimit() const override { return LevelTimeLimit; }
  void ShowPhrase(const std::u16string& word) override;
  void UncoverLetter(int32_t n) override;
  void StartGame(int32_t level, const std::string& playMode, int32_t startScore) override;
  Ref<IWidgetCollection> GetHolesGroup() override { return HolesGroup; }
  TLinkList& GetLinks() override { return Links; }
  Ref<IVCLevel> GetCurrentLevel() const override { return CurrentLevel; }
  Ref<IBallWidget> GetBallOfHole(IWidget* hole) override;
  Ref<IWidget> GetHole(int32_t ring, int32_t spoke) override;
  Ref<IBallWidget> CreateBall(int32_t color, const Ref<IBonus>& bonus, bool remap) override;
  Ref<IBallWidget> CreateRandomBall(bool withBonus) override;
  void ClearBoard() override;
  void SetupLevel() override;
  void HolesExploded(const std::string& holes) override;
  void GetMatrix(TMatrix& m) override;
  const TWeb& GetWeb() const override { return Web; }
  bool HasAnyChain(const TMatrix& m) const override;
  bool MarkChainAt(TMatrix& m, int32_t ring, int32_t spoke, bool wildcardPass,
                   std::string& list) override;
  bool FindChainAt(const TMatrix& m, int32_t ring, int32_t spoke, std::string& list) const override;
  Ref<ILink> FindLink(std::string_view hole1, std::string_view hole2) const override;
  Ref<IWidget> GetScenarioGroup() override;
  void UpdateLinkColors(IWidget* hole, bool show) override;
  int32_t GetWebLevels() const override { return Web.Levels; }
  int32_t GetWebAngles() const override { return Web.Angles; }
  int32_t GetBallColorCount() const override { return BallColorCount; }
  TBonusType* FindBonusType(int32_t kind) const override;

  // ILevelManagerOwner
  int32_t CountBallsOfColor(int32_t color) override;
  int32_t CountBallsWithBonus(int32_t kind) override;
  std::string GetScenarioName() const override { return ScenarioName; }
  void SetScenarioName(const std::string& name) override { ScenarioName = name; }
  int32_t GetLevelGoal() const override { return LevelGoal; }
  Ref<IWidget> StartScenario(const std::string& templateName, IParamCollection* params,
                             bool remember) override;
  void SetLevelResult(bool complete) override;
  void SelectHole(IWidget* hole, bool selected) override;
  bool NeedsFall() override;
  void ShowTip(int32_t tip, int32_t x, int32_t y, bool place) override;
  void SpinLetterBalls(bool loop, IWidget* except) override;
  void SpinBallsOfColor(int32_t color, bool loop, IWidget* except) override;

  // The end of a level: the map, a replay of the level, the replay chooser or game over. Acts
  // once per level end; the board then waits for the next StartGame.
  void LeaveLevel(bool complete);
  void GameOver();
  void SetFastComplete(bool flag);
  bool GetFastComplete() const { return FastComplete; }
  void SetChanges(int32_t changes);
  int32_t GetChanges() const { return Changes; }
  void SetTimedLevel(bool timed);
  bool GetTimedLevel() const { return Timed; }
  TLevelManagerState GetState() const { return State; }
  double GetTimeFitting() const { return TimeFitting; }
  double GetTimePenalty() const { return TimePenalty; }
  // The level's colour index -> ball colour code.
  const std::array<int32_t, 8>& GetColorMap() const { return ColorMap; }
  int32_t GetColorCount() const { return ColorCount; }
  Ref<ILevelManager> GetLevelManager() const { return LevelManager; }
  TBonusTypeCollection& GetBonusTypes() { return *BonusTypes; }
  TVCLevelCollection& GetLevels() { return Levels; }
  // Registered type name of the level manager each level creates.
  void SetLevelManagerClass(const std::string& name) { LevelManagerClass = name; }

  // The level scene: background, level parts of the stage, the web with its broken holes and
  // links.
  void StartLevelBoard(IVCLevel* level);
  // The level's picture in the player's "preview" folder, written once per level.
  void SaveLevelPreview();
  // The preview's file name for a level.
  std::string PreviewFileName(int32_t level);
  void SaveProgressToProfile();

  // "1-1" below 1, stage-place from 1 to 60, the winner's text above.
  static std::u16string FormatLevelNumber(int32_t level);
  // The levels whose outermost links the level-start scenario draws in.
  static bool IsOpenOuterRingLevel(int32_t level);
  // "m:ss", "0" below 1 ms.
  static std::u16string ClockText(int32_t ms);

 private:
  int32_t Rand(int32_t n);
  // The time left on "text_timeleft", or a blank clock on a level that has none.
  void ShowClock();
  IGameScreenOwner* GameOwner();
  Ref<IUserProfile> CurrentProfile();
  // A top-level widget of the board's window; null when absent.
  Ref<IWidget> WindowWidget(const std::string& name);
  // The board's own child.
  Ref<IWidget> ChildWidget(const std::string& name);
  void ShowWindowWidget(const std::string& name, bool visible);
  void SetWindowText(const std::string& name, const std::u16string& text);
  bool ScenarioRunning();
  void KillRememberedScenario();
  void BuildColorMap();
  // A ball of a random colour of the level, and with the bonus types' weighted bonus.
  TDealtBall RandomBall(const TRandomSource& random, bool withBonus);
  // The ball widget of a deal; null for a hole that stays empty.
  Ref<IBallWidget> MakeBall(const TDealtBall& dealt);
  // Position of the first bonus type of the kind; -1 when none.
  int BonusTypePosition(int32_t kind) const;
  // The hole's ball type (upper case) and colour from the level's hole definitions.
  char HoleBallType(const std::string& hole) const;
  int32_t HoleBallColor(const std::string& hole) const;
  Ref<IBonus> LetterBonus(int32_t n);
  void AttachLinkHoles();
  void ShowFadingCopy(IWidget* widget, int32_t lifetime, int32_t delay);
  // Ends the fading copies and link effects the last level start began.
  void EndSceneEffects();
  void RemoveBall(IWidget* hole);
  void SpinBalls(bool letters, int32_t color, bool loop, IWidget* except);
  void LoadLevelResources();
  // A level number without a definition: a data error that ends the game.
  void MissingLevel(int32_t level);

  Ref<TBonusTypeCollection> BonusTypes;
  TLinkList Links;
  Ref<IWidgetCollection> HolesGroup;
  Ref<IWidget> ChameleonControl;
  Ref<IWidget> WebLinks;
  int32_t PlayTime = 0;
  int32_t Level = 0;
  int32_t Lives = 0;
  std::string PlayMode;
  Ref<ILevelManager> LevelManager;
  Ref<TVCLevel> CurrentLevel;
  TVCLevelCollection Levels;
  int32_t Score = 0;
  Ref<IWidget> ScoreText;
  std::string ScenarioName;
  int32_t ExplosionCount = 0;
  int32_t Moves = 0;
  int32_t LevelGoal = 0;
  int32_t LevelTimeLimit = 0;
  std::string LevelManagerClass = "QuestLevelManager";
  int32_t ColorCount = 0;
  int32_t BallColorCount = 7;
  int32_t Changes = 0;
  int32_t TimeLeft = 0;
  std::array<int32_t, 8> ColorMap{};
  TLevelManagerState State = lms_LevelComplete;
  double TimePenalty = 0.1;
  double TimeFitting = 1.0;
  bool FastComplete = false;
  bool Timed = false;
  // LeaveLevel has acted for this level end; cleared when a level starts.
  bool LeftLevel = false;
  TWeb Web;
  // The level word upper-cased.
  std::u16string Word;
  // The level start's fading copies and broken-link effects, children of the board.
  std::vector<Ref<IWidget>> SceneEffects;
};
VC_TYPE_NAME(TGameBoardControl, "GameBoardControl");

}  // namespace vc
