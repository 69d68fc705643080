#include "foundation/EngineGeneralClasses.h"

namespace vc {

Variant TPropertyObject::GetPropertyValue(const std::string& name) {
  (void)name;
  return Variant::Null();
}

void TPropertyObject::SetPropertyValue(const std::string& name, const Variant& value) {
  (void)name;
  (void)value;
}

}  // namespace vc
