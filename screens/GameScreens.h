// The game's smaller screens: the high-score table, the splash with its opening doors, the
// intro's pages, the replay chooser and the choice of play mode.
#pragma once

#include <cstdint>
#include <string>

#include "engine/SaveFile.h"

#include "widgets/DialogScreens.h"
#include "widgets/Game.h"
#include "widgets/GameScreen.h"

namespace vc {

inline const char* const kHighScoreTable = "kingdom";

// The game itself. A full disk or a read-only data folder fails every later save; the player is
// told once a run, on "GS_SaveFailed" over whatever is on top, and one click goes back to play.
// The splash and the quit question are waited out: the splash leaves by itself, and a screen
// closing over the quit question ends the program.
class TVellichordGame : public TGame {
 public:
  using TGame::Initialize;
  void Update(uint32_t deltaMs) override;

 private:
  void TellSaveFailure();

  // Failures before this game started were told by the game of their time.
  uint64_t SaveFailuresSeen = SaveFailuresSoFar().Count;
  bool SaveFailureTold = false;
};

// "GS_SaveFailed": Show's "Reason" after the language's "SaveFailedCause" in "label_reason"; OK
// closes it.
class TVellichordSaveFailedGameScreen : public TGameScreenQueryDialog {
 protected:
  void OnShow(IParamCollection* params) override;
};

// "GS_HighScores": shown with {Player, Level, Score} it first enters that record.
class TVellichordHighScoresGameScreen : public TGameScreen {
 public:
  Ref<IWidget> Grid;

 protected:
  void OnSetOwner() override;
  void OnReleaseLinks() override;
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  void OnChildScreenClosed(const std::string& screenName, IParamCollection* result) override;
};

// Loading, then eleven door frames over two seconds while the fountain fades in; the wait button
// appears when the doors are open.
class TVellichordSplashGameScreen : public TGameScreenSplash {
 public:
  void OnLoadComplete() override;
  void LeaveSplash() override;
  void Update(int32_t dt) override;

  static constexpr int32_t kDoorFrames = 11;
  static constexpr int32_t kOpeningTime = 2000;

  int32_t Phase = 0;
  int32_t Elapsed = 0;
  int32_t DoorFrame = 1;
  Ref<IWidget> Fountain;

 protected:
  void OnReleaseLinks() override { Fountain = nullptr; }

 private:
  void ShowDoor(int32_t frame, bool visible);
};

// "GS_Intro": pages "page1".."page4"; a page's text is told letter by letter on its first visit.
class TVellichordGameScreenIntro : public TGameScreen {
 public:
  void ShowPage(int32_t n);

  int32_t PageCount = 0;
  int32_t CurrentPage = 0;
  int32_t HighestPage = 0;

 protected:
  void OnSetOwner() override { PageCount = 4; }
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
};

// "GS_Replay": picks a level up to the highest reached, with its name and saved preview.
class TVellichordReplayGameScreen : public TGameScreen {
 public:
  void SelectLevel(int32_t n);

  int32_t HighestLevel = 1;
  int32_t Level = 1;
  Ref<IWidget> StartButton;
  Ref<IWidget> Slider;

 protected:
  void OnSetOwner() override;
  void OnReleaseLinks() override;
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;

 private:
  // Set while SelectLevel moves the slider, whose change report is then no choice by the player.
  bool Selecting = false;
};

// "GS_ChoisePlayMode": two check boxes acting as a radio pair; any button closes with the mode,
// and only "button_start" asks the menu to play. Escape answers as "button_cancel" does.
class TVellichordGameScreenChoisePlayMode : public TGameScreen {
 public:
  void SetPlayMode(const std::string& mode);

  Ref<IWidget> Classic;
  Ref<IWidget> Relax;
  std::string PlayMode;

 protected:
  void OnSetOwner() override;
  void OnReleaseLinks() override;
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  bool OnKeyEvent(int32_t kind, uint32_t key, uint32_t shift) override;

 private:
  void Close(const std::string& button);
};

}  // namespace vc
