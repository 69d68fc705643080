#include "foundation/EngineGeneralClasses.h"
#include "foundation/ElHashList.h"

#include <exception>

namespace vc {

void TPropertyTable::Put(const TSlot& slot) {
  for (TSlot& present : Slots) {
    if (present.Name != slot.Name) continue;
    if (slot.Get) {
      present.Get = slot.Get;
      present.CallGet = slot.CallGet;
    }
    if (slot.Set) {
      present.Set = slot.Set;
      present.CallSet = slot.CallSet;
    }
    return;
  }
  Slots.push_back(slot);
}

void TPropertyTable::BuildIndex() {
  std::size_t size = 8;
  while (size < Slots.size() * 2) size *= 2;
  Index.assign(size, 0);
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    std::size_t cell = HashName(Slots[i].Name) & (size - 1);
    while (Index[cell] != 0) cell = (cell + 1) & (size - 1);
    Index[cell] = static_cast<uint16_t>(i + 1);
  }
}

const TPropertyTable::TSlot* TPropertyTable::Find(std::string_view name) const noexcept {
  if (Index.empty()) return nullptr;
  const std::size_t mask = Index.size() - 1;
  for (std::size_t cell = HashName(name) & mask; Index[cell] != 0; cell = (cell + 1) & mask) {
    const TSlot& slot = Slots[Index[cell] - 1];
    if (slot.Name == name) return &slot;
  }
  return nullptr;
}

const TPropertyTable& TPropertyObject::ClassProperties() {
  static const TPropertyTable table;
  return table;
}

Variant TPropertyObject::GetPropertyValue(const std::string& name) {
  const TPropertyTable::TSlot* slot = GetPropertyTable().Find(name);
  return slot && slot->Get ? slot->CallGet(slot->Get, *this) : Variant::Null();
}

void TPropertyObject::SetPropertyValue(const std::string& name, const Variant& value) {
  const TPropertyTable::TSlot* slot = GetPropertyTable().Find(name);
  if (!slot || !slot->Set) return;
  try {
    slot->CallSet(slot->Set, *this, value);
  } catch (const std::exception&) {
  }
}

}  // namespace vc
