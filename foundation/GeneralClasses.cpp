#include "foundation/GeneralClasses.h"

namespace vc {

namespace {
long gLiveObjects = 0;
}

long LiveObjectCount() noexcept { return gLiveObjects; }

TAbstractObject::TAbstractObject() noexcept { ++gLiveObjects; }
TAbstractObject::~TAbstractObject() { --gLiveObjects; }

}  // namespace vc
