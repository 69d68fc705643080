#include "board/BoardRegistry.h"

#include "board/BoardParticles.h"
#include "board/BonusTypes.h"
#include "board/GameBoardControl.h"
#include "board/GameParts.h"
#include "foundation/GeneralClasses.h"

namespace vc {

void RegisterBoardClasses() {
  RegisterClass<THole>("widget_hole");
  RegisterClass<TBallWidget>("widget_ball");
  RegisterClass<TGameBoardControl>("GameBoardControl");
  RegisterBonusTypeClasses();
  RegisterClass<TSelectedHoleParticleSystem>("SelectedHoleParticleSystem");
  RegisterClass<THideBrokenLinkParticleSystem>("HideBrokenLinkParticleSystem");
}

}  // namespace vc
