// The push button: one child image per state ("image_normal", "image_selected",
// "image_disabled"), a highlight that follows the mouse, the click sound, and on a completed
// click one action: open a web or mail address, show a game screen with parameters, or post
// ecButtonClick to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "controls/ControlWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

enum TButtonState : uint8_t { bs_Normal = 0, bs_Selected = 1, bs_Disable = 2 };

class TButtonControl : public TControlWidget {
 public:
  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  void SetEnabled(bool enabled) override;
  // Also "actiontype" (lower-cased), "url", "gamescreenname", "GSParams".
  void LoadFromStorage(IHierStorage* storage) override;
  bool MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) override;
  bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) override;

  virtual void SetButtonState(TButtonState state);
  virtual void UpdateButtonState();

  TButtonState GetButtonState() const { return State; }
  const std::string& GetActionType() const { return ActionType; }
  void SetActionType(std::string actionType) { ActionType = std::move(actionType); }
  const std::string& GetGameScreenName() const { return GameScreenName; }
  void SetGameScreenName(std::string name) { GameScreenName = std::move(name); }

 private:
  bool Hover = false;
  TButtonState State = bs_Normal;
  std::string ActionType;
  std::string GSParams;
  std::string GameScreenName;
  std::string Url;

  void RunAction();
  void ShowGameScreen();
};
VC_TYPE_NAME(TButtonControl, "ButtonControl");

}  // namespace vc
