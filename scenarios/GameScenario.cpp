/*
 * Holds the helpers the board scenarios share and the base scenario that runs them. The helpers
 * find holes and their "widgetball" child, move balls between holes, choose and time ball moves,
 * gate board sounds by name, and copy widgets by writing them to XML and reading them back.
 * TVellichordScenario takes its board from its owner in SetParent. It calls BeginScenario on the
 * first Update at a non-negative time, adds the widgets it makes to the board's scenario group and
 * keeps the names of the tracked ones in ChildNames. Once none of those runs, it calls
 * EndScenario. The sound gate is a hidden widget in that same group, so its clock advances with
 * the group's updates.
 */
#include "scenarios/GameScenario.h"

#include <cmath>
#include <exception>
#include <map>

#include "engine/ErrorReport.h"
#include "foundation/SimpleXML.h"
#include "foundation/XMLStorage.h"

namespace vc {

namespace {

// The fixed child name under which a hole holds its ball; PutBallIntoHole renames balls to it so
// the finders see them.
constexpr const char* kBallName = "widgetball";
// The gate is looked up by this name in the scenario group, so each board has one gate.
constexpr const char* kSoundGateName = "scenario_sound_gate";

// Keeps, per board, when each sound last played. It lives in the scenario group so that its
// clock runs with the board's updates.
class TSoundGate : public TAbstractWidget {
 public:
  // Negative steps are ignored, so the clock never runs backwards.
  void Update(int32_t dt) override { Clock += dt > 0 ? dt : 0; }
  // The first play of a name is admitted and records the clock; later plays are admitted only once
  // kSoundGapMs has passed since the recorded time.
  bool Admit(const std::string& name) {
    auto [it, fresh] = LastPlayed.try_emplace(name, Clock);
    if (fresh) return true;
    // A refused play keeps the old record, so the gap counts from the last admitted play: a
    // request every 20 ms from 100 sounds at 100, 160 and 220.
    if (Clock - it->second < kSoundGapMs) return false;
    it->second = Clock;
    return true;
  }

 private:
  int64_t Clock = 0;
  std::map<std::string, int64_t> LastPlayed;
};

// Null when the board, its scenario group or that group's children are missing; callers then skip
// whatever needs the group.
Ref<IWidgetCollection> ScenarioChildren(IGameBoardControl* board) {
  Ref<IWidget> group = board ? board->GetScenarioGroup() : nullptr;
  return group ? group->GetChildren() : nullptr;
}

}  // namespace

Ref<IWidget> FindHoleByName(IGameBoardControl* board, const std::string& name) {
  // An empty name gives null before the holes group is asked.
  if (!board || name.empty()) return nullptr;
  Ref<IWidgetCollection> holes = board->GetHolesGroup();
  return holes ? holes->Find(name) : nullptr;
}

Ref<IWidget> FindBallOfHole(IWidget* hole) {
  Ref<IWidgetCollection> children = hole ? hole->GetChildren() : nullptr;
  return children ? children->Find(kBallName) : nullptr;
}

Ref<IWidget> TakeBallFromHole(IWidget* hole) {
  Ref<IWidgetCollection> children = hole ? hole->GetChildren() : nullptr;
  if (!children) return nullptr;
  // The ball is found before it is deleted, so the returned reference keeps it alive once the
  // collection lets go.
  Ref<IWidget> ball = children->Find(kBallName);
  if (ball) children->Delete(Variant(kBallName));
  return ball;
}

bool PutBallIntoHole(IWidget* hole, const Ref<IWidget>& ball) {
  Ref<IWidgetCollection> children = hole ? hole->GetChildren() : nullptr;
  // A hole that already holds a "widgetball" refuses, so a hole never holds two balls.
  if (!children || !ball || children->Contains(kBallName)) return false;
  // The rename lets FindBallOfHole and TakeBallFromHole find the ball afterwards.
  if (ball->GetName() != kBallName) ball->SetName(kBallName);
  if (!children->AddWidget(ball)) return false;
  // The parent is set only after the collection accepts the ball; a refused ball keeps its old
  // parent, though it has been renamed.
  ball->SetParent(dynamic_cast<IWidgetOwner*>(hole));
  return true;
}

int32_t MoveLifetime(double distance, double factor, int64_t cap) {
  // Example: distance 100 and factor 2.5 give 250 ms, and a cap of 200 gives 200. A non-finite or
  // negative product gives 0, and anything beyond the int32 range becomes INT32_MAX.
  const double ms = factor * distance;
  int64_t lifetime = std::isfinite(ms) ? RoundHalfUp(ms) : 0;
  if (lifetime < 0) lifetime = 0;
  if (cap >= 0 && lifetime > cap) lifetime = cap;
  return static_cast<int32_t>(std::min<int64_t>(lifetime, INT32_MAX));
}

double WidgetDistance(IWidget* a, IWidget* b) {
  if (!a || !b) return 0.0;
  // Measured between the widgets' GetLeft/GetTop positions, not their global ones.
  return std::hypot(b->GetLeft() - a->GetLeft(), b->GetTop() - a->GetTop());
}

int32_t IntProperty(IWidget* widget, const std::string& name, int32_t def) {
  if (!widget) return def;
  return widget->GetProperty(name).AsIntDef(def);
}

std::string MoveTemplateFor(IWidget* hole1, IWidget* hole2) {
  // Holes on different levels always take the straight move.
  if (IntProperty(hole1, "level", 0) != IntProperty(hole2, "level", 0)) return "move_ball";
  const int64_t apart =
      std::llabs(int64_t{IntProperty(hole1, "angle", 0)} - IntProperty(hole2, "angle", 0));
  return apart == 4 ? "move_ball" : "move_ball_circle";
}

int32_t OwnerRandomDraw(IWidgetOwner* owner, int32_t n) {
  IEngine* engine = owner ? owner->GetEngine() : nullptr;
  return engine ? engine->Random(n) : 0;
}

void PlayBoardSound(IGameBoardControl* board, const std::string& name) {
  if (!board) return;
  // Without a scenario group there is no place for a gate, and the sound plays ungated.
  if (Ref<IWidgetCollection> children = ScenarioChildren(board)) {
    Ref<IWidget> found = children->Find(kSoundGateName);
    auto* gate = dynamic_cast<TSoundGate*>(found.get());
    // The gate is made on the board's first sound; if the group refuses it, that sound plays
    // ungated.
    if (!gate) {
      Ref<TSoundGate> made = Create<TSoundGate>();
      made->SetName(kSoundGateName);
      made->SetParent(dynamic_cast<IWidgetOwner*>(board));
      if (children->AddWidget(made)) gate = made.get();
    }
    // A refused name returns before the board is asked, so nothing is played or reported.
    if (gate && !gate->Admit(name)) return;
  }
  // Any std::exception from the board is reported through the engine and swallowed.
  try {
    board->PlaySound(name);
  } catch (const std::exception& e) {
    // A sound that cannot be played (a full mixer) is left out; the animation goes on.
    auto* owner = dynamic_cast<IWidgetOwner*>(board);
    ReportSwallowed(owner ? owner->GetEngine() : nullptr, "sound " + name, e);
  }
}

Variant PixelParam(double value) {
  return Variant(std::isfinite(value) ? double(RoundHalfUp(value)) : 0.0);
}

void SetFlightLevels(IParamCollection* params, int32_t start, int32_t end) {
  // Levels are passed as decimal strings; kOpaqueLevel, for example, gives "255".
  params->SetValue("start_trans_level", Variant(std::to_string(start)));
  params->SetValue("end_trans_level", Variant(std::to_string(end)));
}

void SetTextParam(IParamCollection* params, const std::string& name, const std::string& text) {
  params->SetValue(name, Variant(XmlEscape(text)));
}

Ref<IWidget> ChildWidget(IWidget* parent, const std::string& name) {
  Ref<IWidgetCollection> children = parent ? parent->GetChildren() : nullptr;
  return children ? children->Find(name) : nullptr;
}

Ref<IWidget> WindowWidget(IWidgetOwner* owner, const std::string& name) {
  IWindow* window = owner ? owner->GetWindow() : nullptr;
  Ref<IWidgetCollection> widgets = window ? window->GetWidgets() : nullptr;
  return widgets ? widgets->Find(name) : nullptr;
}

std::string WidgetToXml(IWidget* widget) {
  // Only widgets that implement IPersistObject can be written; for any other widget the empty
  // answer makes CreateWidgetFromXml give null.
  auto* persist = dynamic_cast<IPersistObject*>(widget);
  if (!persist) return {};
  try {
    Ref<IHierStorageRoot> root = CreateStorage("widget");
    if (!root || !root->SaveObject(persist)) return {};
    return root->SaveToString();
  } catch (const std::exception& e) {
    // The failure is reported through the widget's parent's engine, or with no engine when the
    // widget has no parent.
    IWidgetOwner* owner = widget->GetParent();
    ReportSwallowed(owner ? owner->GetEngine() : nullptr, "copy of widget " + widget->GetName(), e);
    return {};
  }
}

Ref<IWidget> CreateWidgetFromXml(const std::string& text) {
  // The empty text of a failed WidgetToXml gives null without loading any storage.
  if (text.empty()) return nullptr;
  try {
    Ref<IHierStorage> storage = LoadStorageFromString(text);
    return storage ? CreateWidgetFromStorage(storage.get()) : nullptr;
  } catch (const std::exception&) {
    // The text is WidgetToXml's, of a widget the game made (a failure to write it is reported
    // there); null is the documented answer, and no engine is reachable here to tell.
    return nullptr;
  }
}

Ref<IWidget> CloneWidget(IWidget* widget) {
  return CreateWidgetFromXml(WidgetToXml(widget));
}

// ---------------------------------------------------------------------------------------------
// TVellichordScenario

void TVellichordScenario::SetParent(IWidgetOwner* owner) {
  TScenario::SetParent(owner);
  GameBoard = dynamic_cast<IGameBoardControl*>(owner);
  // Re-attaching sets FirstUpdate again, so BeginScenario runs anew once the time is non-negative.
  FirstUpdate = true;
}

void TVellichordScenario::ReleaseLinks() {
  // Only tracked names are killed; children made with track false stay in the group.
  if (Ref<IWidgetCollection> children = ScenarioChildren(GameBoard)) {
    for (const std::string& name : SplitHoleList(ChildNames)) {
      Ref<IWidget> child = children->Find(name);
      if (child && !child->IsDead()) child->SetDead(true);
    }
  }
  ChildNames.clear();
  GameBoard = nullptr;
  TScenario::ReleaseLinks();
}

void TVellichordScenario::Update(int32_t dt) {
  // Holds a reference for the whole call, since SetDead, the base update or EndScenario may drop
  // the owner's last one.
  Ref<TVellichordScenario> self(this);
  if (!GameBoard) {
    SetDead(true);
    return;
  }
  TScenario::Update(dt);
  if (IsDead()) return;
  // A negative current time means the start delay is still running, so BeginScenario waits until
  // the time reaches 0.
  if (FirstUpdate && GetCurrentTime() >= 0) {
    FirstUpdate = false;
    BeginScenario();
  }
  // This also returns while a delay set by EndScenario runs, so the end is not called again during
  // it.
  if (GetCurrentTime() < 0 || !GameBoard) return;
  Ref<IWidget> group = GameBoard->GetScenarioGroup();
  // Any tracked child still running keeps the scenario going; with none tracked, the scenario ends
  // on this same update.
  if (AnyWidgetRunning(this, group.get(), ChildNames)) return;
  // Finished children are forgotten, so a scenario that repeats keeps a short list.
  ChildNames.clear();
  EndScenario();
}

Ref<IWidget> TVellichordScenario::CreateChild(const std::string& templateName,
                                              IParamCollection* params, bool track) {
  IWidgetOwner* parent = GetParent();
  Ref<IWidgetCollection> children = ScenarioChildren(GameBoard);
  if (!parent || !children) return nullptr;
  Ref<IWidget> widget;
  try {
    // A factory error is reported and gives null, so one bad template does not stop the scenario.
    widget = parent->CreateWidgetFromFactory(templateName, params);
  } catch (const std::exception& e) {
    ReportSwallowed(parent->GetEngine(), "creation of widget " + templateName, e);
    return nullptr;
  }
  // A name already in the group refuses the new widget, so each name in ChildNames finds one
  // widget.
  if (!widget || children->Contains(widget->GetName())) return nullptr;
  widget->SetParent(parent);
  if (!children->AddWidget(widget)) {
    widget->ReleaseLinks();
    return nullptr;
  }
  // Names are appended after a ';', so two tracked children give ";a_hint;a_hint_back".
  if (track) ChildNames += ";" + widget->GetName();
  return widget;
}

}  // namespace vc
