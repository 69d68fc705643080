#include "engine/EngineRegistry.h"

#include "engine/EngineFonts.h"
#include "engine/EngineSounds.h"
#include "engine/ImageDecoders.h"
#include "foundation/GeneralClasses.h"

namespace vc {

void RegisterEngineClasses() {
  RegisterClass<TMusicResource>();
  RegisterClass<TSoundResource>();
  RegisterClass<TSound>("Sound");
  RegisterClass<TMusic>("Music");
  RegisterClass<TImageResource>();
  RegisterClass<TFontResource>();
  RegisterClass<TFontSubstituteResource>();
  // A glyph of a font, not a resource: a "resource" element of this type loads nothing.
  RegisterClass<TSymbol>("Symbol");
}

}  // namespace vc
