/*
 * Registers with the class registry the board's hole, ball and board-control widgets, its bonus
 * types and its two particle systems.
 */
#include "board/BoardRegistry.h"

#include "board/BoardParticles.h"
#include "board/BonusTypes.h"
#include "board/GameBoardControl.h"
#include "board/GameParts.h"
#include "foundation/GeneralClasses.h"

namespace vc {

void RegisterBoardClasses() {
  RegisterClass<THole>();
  RegisterClass<TBallWidget>();
  RegisterClass<TGameBoardControl>();
  RegisterBonusTypeClasses();
  RegisterClass<TSelectedHoleParticleSystem>();
  RegisterClass<THideBrokenLinkParticleSystem>();
}

}  // namespace vc
