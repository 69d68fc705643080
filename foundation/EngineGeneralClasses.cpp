/*
 * Implements property tables and property reads and writes by name. A table merges a class's
 * entries into a copy of its base's slots, then builds an open-addressing index over them that
 * Find probes. A write that does not take is sorted by cause and, when a write report is set, told
 * with the class's plain name. A failure of the report itself is swallowed.
 */
#include "foundation/EngineGeneralClasses.h"
#include "foundation/ElHashList.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace vc {

void TPropertyTable::Put(const TSlot& slot) {
  for (TSlot& present : Slots) {
    if (present.Name != slot.Name) continue;
    // A null getter or setter in the new entry keeps the inherited one, so a class can add a
    // setter to a name its base only reads.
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
  // The index is the smallest power of two of at least 8 cells that is at least twice the slot
  // count, so it stays at most half full and every probe chain reaches an empty cell; 5 slots give
  // 16 cells.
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
  // Probes linearly from the name's home cell until an empty cell; cells that share a hash are
  // passed over, since names are compared in full.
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

namespace {

TPropertyWriteReport& WriteReport() {
  static TPropertyWriteReport report;
  return report;
}

// The class as a developer names it, "TTextWidget": neither mangled nor qualified.
std::string ClassName(const TPropertyObject& object) {
  const char* mangled = typeid(object).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : mangled;
  // Cuts at the last "::" before any template argument list: "vc::TTextWidget" gives
  // "TTextWidget", and in "vc::TList<vc::TItem>" the "::" inside the angle brackets is ignored,
  // giving "TList<vc::TItem>".
  const std::size_t scope = name.rfind("::", name.find('<'));
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace

void SetPropertyWriteReport(TPropertyWriteReport report) {
  WriteReport() = std::move(report);
}

void ReportDataNotTaken(const std::string& place, const std::string& message) {
  if (const TPropertyWriteReport& report = WriteReport()) {
    try {
      report(place, message);
    } catch (const std::exception&) {
      // Telling of the data must not break the load that found it.
    }
  }
}

std::string_view TPropertyTable::FindOtherCase(std::string_view name) const noexcept {
  for (const TSlot& slot : Slots)
    if (EqualsNoCase(slot.Name, name)) return slot.Name;
  return {};
}

TPropertyWrite TPropertyObject::SetPropertyValue(const std::string& name, const Variant& value) {
  const TPropertyTable& table = GetPropertyTable();
  const TPropertyTable::TSlot* slot = table.Find(name);
  TPropertyWrite outcome = TPropertyWrite::pwTaken;
  std::string message;
  if (slot && slot->Set) {
    try {
      slot->CallSet(slot->Set, *this, value);
      // A write that takes returns here, so only failures reach the report below.
      return outcome;
    } catch (const std::exception& e) {
      outcome = TPropertyWrite::pwNotConverted;
      message = std::string("the value does not convert: ") + e.what();
    }
  } else if (slot) {
    outcome = TPropertyWrite::pwReadOnly;
    message = "the property is read only";
  } else if (std::string_view other = table.FindOtherCase(name); !other.empty()) {
    outcome = TPropertyWrite::pwWrongCase;
    message = "no such property; \"" + std::string(other) + "\" differs in letter case only";
  } else {
    outcome = TPropertyWrite::pwUnknownName;
    message = "no such property";
  }
  if (const TPropertyWriteReport& report = WriteReport()) {
    try {
      report("property \"" + name + "\" of " + ClassName(*this), message);
    } catch (const std::exception&) {
      // Telling of a failed write must not make the write raise.
    }
  }
  return outcome;
}

}  // namespace vc
