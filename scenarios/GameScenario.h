// The base of the game's board scenarios and the helpers they share: finding holes and balls by
// name, the timing of ball moves, board sounds and copying widgets through their XML.
//
// A scenario lives on the board; the widgets it makes live in the board's scenario group, and
// the scenario tracks some of them by name and ends once none of those runs any more.
#pragma once

#include <cstdint>
#include <string>

#include "board/GameBoardInterfaces.h"
#include "controls/Scenarios.h"

namespace vc {

// The hole of that name in the board's holes group; null without one.
Ref<IWidget> FindHoleByName(IGameBoardControl* board, const std::string& name);
// The hole's "widgetball" child, whatever it is; null without one.
Ref<IWidget> FindBallOfHole(IWidget* hole);
// Takes the hole's "widgetball" child out of the hole and answers it (null when the hole holds
// none): the caller's reference keeps the ball alive.
Ref<IWidget> TakeBallFromHole(IWidget* hole);
// Puts the ball into the hole under the name "widgetball"; false when the hole already holds one
// or has no children.
bool PutBallIntoHole(IWidget* hole, const Ref<IWidget>& ball);
// A move's lifetime: factor x distance in whole ms, at most cap (a cap below 0: none).
int32_t MoveLifetime(double distance, double factor, int64_t cap);
// The distance between the positions of two widgets.
double WidgetDistance(IWidget* a, IWidget* b);
// The straight move unless both holes lie on one ring and are not opposite (4 spokes apart).
std::string MoveTemplateFor(IWidget* hole1, IWidget* hole2);
// The engine's draw 0 .. n - 1 through the widget's owner; 0 without an engine.
int32_t OwnerRandomDraw(IWidgetOwner* owner, int32_t n);
// The integer property of a widget; def when it has none that converts.
int32_t IntProperty(IWidget* widget, const std::string& name, int32_t def);
// Plays the board's own sound of that name. A name played again within kSoundGapMs on the same
// board is skipped, so bursts of equal events make one sound.
void PlayBoardSound(IGameBoardControl* board, const std::string& name);
constexpr int64_t kSoundGapMs = 50;

// A board coordinate for a template, on whole pixels: the moving widgets read integers, and
// a fraction would make them read no number at all.
Variant PixelParam(double value);

// Gives a flight template its transparency at the start and at the end: a picture that moves
// without fading keeps the full level throughout.
void SetFlightLevels(IParamCollection* params, int32_t start, int32_t end);
constexpr int32_t kOpaqueLevel = 255;

// Sets a text parameter for a template, escaped for XML: names and captions are data, never
// markup of the template.
void SetTextParam(IParamCollection* params, const std::string& name, const std::string& text);

// The child of that name of a widget; null without either.
Ref<IWidget> ChildWidget(IWidget* parent, const std::string& name);
// The widget of that name among the widgets of the window that holds the owner; null without
// one.
Ref<IWidget> WindowWidget(IWidgetOwner* owner, const std::string& name);

// The widget's XML under a root "widget"; empty for null, a widget that is not persistent, or
// one that cannot be written.
std::string WidgetToXml(IWidget* widget);
// A widget made by the "type" and "name" of the text's root and loaded from it; null otherwise.
Ref<IWidget> CreateWidgetFromXml(const std::string& text);
Ref<IWidget> CloneWidget(IWidget* widget);

class TVellichordScenario : public TScenario {
 public:
  // Takes the board from the owner; every attachment starts the scenario from its beginning.
  void SetParent(IWidgetOwner* owner) override;
  // Sets the tracked children that still run dead and forgets the board.
  void ReleaseLinks() override;
  // Begins once the start delay is over, ends once no tracked child runs. Without a board the
  // scenario has nothing to do and dies.
  void Update(int32_t dt) override;

  virtual void BeginScenario() {}
  // Called once no tracked child runs; the tracked list is already empty.
  virtual void EndScenario() { SetDead(true); }

  // A widget from the template, placed in the board's scenario group with the board as parent;
  // null when there is no board, no such template, or the name is in use in the group.
  Ref<IWidget> CreateChild(const std::string& templateName, IParamCollection* params, bool track);

  IGameBoardControl* GetGameBoard() const { return GameBoard; }
  const std::string& GetChildNames() const { return ChildNames; }
  // The board's own sound (see PlayBoardSound).
  void PlaySoundOnBoard(const std::string& name) { PlayBoardSound(GameBoard, name); }
  int32_t RandomDraw(int32_t n) { return OwnerRandomDraw(GetParent(), n); }

 protected:
  bool FirstUpdate = false;

 private:
  std::string ChildNames;
  // The owner, not counted: the board holds the scenario.
  IGameBoardControl* GameBoard = nullptr;
};

}  // namespace vc
