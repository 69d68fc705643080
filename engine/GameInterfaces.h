// What the engine asks of the game object: start and end, one frame, input, activation and the
// close query.
#pragma once

#include <cstdint>

#include "foundation/GeneralClasses.h"

namespace vc {

class IEngine;
class ISurface;

// Mouse event kinds.
constexpr int mkMove = 10;  // moved or dragged; the only kind that carries buttons
constexpr int mkDown = 11;  // a press; also the primary button held at activation
constexpr int mkUp = 12;
constexpr int mkMultiClick = 13;     // a further press of a double click and beyond
constexpr int mkTertiaryHeld = 14;   // the tertiary button held at activation
constexpr int mkSecondaryHeld = 17;  // the secondary button held at activation
// The other two buttons' release and further press, for widgets that take them; with the two
// "held" kinds as their presses they make the kinds 14 to 19.
constexpr int mkTertiaryUp = 15;
constexpr int mkTertiaryMultiClick = 16;
constexpr int mkSecondaryUp = 18;
constexpr int mkSecondaryMultiClick = 19;

// Key event kinds: a press (and each repeat), then on release "pressed" and "up".
constexpr int kkDown = 1;
constexpr int kkPressed = 2;
constexpr int kkUp = 3;

class IGame : public virtual IUnknown {
 public:
  // The engine outlives the game; the game keeps it as a plain pointer until Finalize.
  virtual void Initialize(IEngine* engine) = 0;
  virtual void Finalize() = 0;
  // Whole milliseconds since the previous frame.
  virtual void Update(uint32_t deltaMs) = 0;
  virtual void Render(ISurface* surface) = 0;
  // Kind mk*, position in back-buffer pixels, buttons mb* (with mkMove only). True: handled.
  virtual bool MouseEvent(int kind, int x, int y, uint32_t buttons) = 0;
  // Kind kk*, one-byte character code, modifier bits km*. True: handled.
  virtual bool KeyEvent(int kind, uint32_t key, uint32_t shift) = 0;
  virtual void SetActive(bool active) = 0;
  // False keeps the program running (the game asks the player first).
  virtual bool CloseQuery() = 0;
};

}  // namespace vc
