// The input of the targets that read XML above the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/XMLStorage.h"

namespace vc::fuzz {

// Null where the input is no XML.
inline Ref<IHierStorage> InputAsXml(const uint8_t* data, size_t size) {
  return LoadStorageFromString(std::string(reinterpret_cast<const char*>(data), size), false);
}

}  // namespace vc::fuzz
