// Ordered hash list: the storage under every keyed collection.
//
// Entries keep their insertion order and are found by a linear scan over 32-bit hashes of their
// names. An entry also keeps its hashed name, and a hash match counts only when the names are
// equal too: two different names with one CRC-32 are never one item. Only the hash types and
// duplicate modes that collections select are offered (no MD5, no replace/ignore/move).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Errors.h"

namespace vc {

// CRC-32 over the reflected polynomial 0xEDB88320 with start value 0 and no final inversion,
// so "abc" gives 0xCA6598D0, not the usual CRC-32.
std::uint32_t UpdateCrc32(std::uint32_t crc, std::uint8_t byte) noexcept;
std::uint32_t StringCrc32(std::string_view text) noexcept;
// h := h * 5 + code for each byte, in 32-bit unsigned arithmetic.
std::uint32_t GetQuickHash(std::string_view text) noexcept;
// Upper-cases the letters a to z only; other bytes stay as they are.
std::string UpperCaseAscii(std::string_view text);
// Lower-cases the letters A to Z only.
std::string LowerCaseAscii(std::string_view text);
// Equal but for the letter case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Equal byte for byte. Names are short: compared in line rather than through a call, eight bytes
// at a time (the first and the last eight overlap for lengths between 8 and 16).
[[gnu::always_inline]] inline bool SameBytes(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  if (n < 8) {
    if (n >= 4) {
      const auto half = [](const char* at) {
        std::uint32_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
      };
      return half(a.data()) == half(b.data()) && half(a.data() + n - 4) == half(b.data() + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  const auto word = [](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (word(a.data() + i) != word(b.data() + i)) return false;
  return word(a.data() + n - 8) == word(b.data() + n - 8);
}
// FNV-1a of the bytes: the hash under which names are looked up exactly, case and all.
std::uint32_t HashName(std::string_view name) noexcept;

enum class TElHashType { ehtQuick, ehtCRC32 };
enum class THashInsertDupesMode { himInsert, himRaise };

namespace elhash_detail {
[[noreturn]] void Raise(const char* message);
inline constexpr int kMaxCapacity = 134217727;
int GrownCapacity(int capacity) noexcept;
}  // namespace elhash_detail

// T is the entry's data; ownership of what it points to is expressed by T itself
// (std::unique_ptr for owned objects, Ref<> for counted interfaces) rather than by a flag.
template <class T>
class TElHashList {
 public:
  // Called before an entry's data leaves the list through Delete or Clear.
  std::function<void(TElHashList&, T&)> OnHashDeleteEvent;

  TElHashList() = default;
  TElHashList(const TElHashList&) = delete;
  TElHashList& operator=(const TElHashList&) = delete;
  ~TElHashList() { Clear(); }

  int GetCount() const noexcept { return static_cast<int>(entries_.size()); }
  int GetCapacity() const noexcept { return capacity_; }

  bool GetUpperCaseNames() const noexcept { return upperCase_; }
  void SetUpperCaseNames(bool on) noexcept { upperCase_ = on; }
  TElHashType GetHashType() const noexcept { return hashType_; }
  // A change of hash type clears the list first, since the stored hashes no longer apply.
  void SetHashType(TElHashType type) {
    if (type == hashType_) return;
    Clear();
    hashType_ = type;
  }
  bool GetQuickMode() const noexcept { return hashType_ == TElHashType::ehtQuick; }
  void SetQuickMode(bool on) { SetHashType(on ? TElHashType::ehtQuick : TElHashType::ehtCRC32); }
  THashInsertDupesMode GetDupesMode() const noexcept { return dupesMode_; }
  void SetDupesMode(THashInsertDupesMode mode) noexcept { dupesMode_ = mode; }
  bool GetRaiseOnAbsence() const noexcept { return raiseOnAbsence_; }
  void SetRaiseOnAbsence(bool on) noexcept { raiseOnAbsence_ = on; }

  void Add(std::string_view name, T data) { Insert(GetCount(), name, std::move(data)); }

  void Insert(int index, std::string_view name, T data) {
    if (index < 0 || index > GetCount()) elhash_detail::Raise("Invalid position for HashList.");
    std::string key = KeyOf(name);
    const std::uint32_t hash = HashOf(key);
    if (Find(hash, key) >= 0 && dupesMode_ == THashInsertDupesMode::himRaise)
      elhash_detail::Raise("Duplicate entry.");
    if (GetCount() == capacity_) SetCapacity(elhash_detail::GrownCapacity(capacity_));
    entries_.insert(entries_.begin() + index,
                    Entry{hash, std::move(key), std::string(name), std::move(data)});
  }

  // index must be in 0..count-1.
  void Delete(int index) {
    if (OnHashDeleteEvent) OnHashDeleteEvent(*this, entries_[index].Data);
    // Freeing the data may reach back into this list, so it goes only once the list is whole.
    [[maybe_unused]] T data = std::move(entries_[index].Data);
    entries_.erase(entries_.begin() + index);
    Shrink();
  }

  void DeleteByName(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0 || index >= GetCount()) elhash_detail::Raise("Hash not found.");
    Delete(index);
  }

  // Removes the entry at index (0..count-1) and hands its data over, without the delete event.
  T Extract(int index) {
    [[maybe_unused]] T data = std::move(entries_[index].Data);
    entries_.erase(entries_.begin() + index);
    Shrink();
    return data;
  }

  int IndexOf(std::string_view name) const {
    const std::string key = KeyOf(name);
    const int index = Find(HashOf(key), key);
    if (index < 0 && raiseOnAbsence_) elhash_detail::Raise("Hash is absent.");
    return index;
  }

  // Null for a position outside 0..count-1.
  T* GetData(int index) noexcept {
    return index >= 0 && index < GetCount() ? &entries_[index].Data : nullptr;
  }
  const T* GetData(int index) const noexcept {
    return index >= 0 && index < GetCount() ? &entries_[index].Data : nullptr;
  }
  T* GetDataByName(std::string_view name) { return GetData(IndexOf(name)); }
  const T* GetDataByName(std::string_view name) const { return GetData(IndexOf(name)); }

  // The name the entry was added under, as given; empty outside 0..count-1.
  const std::string& GetName(int index) const noexcept {
    static const std::string kEmpty;
    return index >= 0 && index < GetCount() ? entries_[index].Name : kEmpty;
  }
  std::uint32_t GetHash(int index) const noexcept {
    return index >= 0 && index < GetCount() ? entries_[index].Hash : 0;
  }

  void SetCapacity(int capacity) {
    if (capacity < GetCount() || capacity > elhash_detail::kMaxCapacity)
      elhash_detail::Raise("Invalid ElHashList capacity.");
    if (capacity == capacity_) return;
    capacity_ = capacity;
    if (static_cast<std::size_t>(capacity) > entries_.capacity()) entries_.reserve(capacity);
  }

  void Clear() {
    if (OnHashDeleteEvent)
      for (Entry& e : entries_) OnHashDeleteEvent(*this, e.Data);
    std::vector<Entry> gone;
    gone.swap(entries_);
    capacity_ = 0;
  }

  std::uint32_t HashName(std::string_view name) const { return HashOf(KeyOf(name)); }

 private:
  struct Entry {
    std::uint32_t Hash;
    std::string Key;  // the name as hashed (upper-cased when that option is on)
    std::string Name;
    T Data;
  };

  std::string KeyOf(std::string_view name) const {
    return upperCase_ ? UpperCaseAscii(name) : std::string(name);
  }
  std::uint32_t HashOf(std::string_view key) const noexcept {
    return hashType_ == TElHashType::ehtQuick ? GetQuickHash(key) : StringCrc32(key);
  }
  int Find(std::uint32_t hash, const std::string& key) const noexcept {
    for (int i = 0; i < GetCount(); ++i)
      if (entries_[i].Hash == hash && entries_[i].Key == key) return i;
    return -1;
  }
  void Shrink() {
    const int half = capacity_ / 2;
    if (GetCount() < half) capacity_ = half;
  }

  std::vector<Entry> entries_;
  int capacity_ = 0;
  bool upperCase_ = false;
  TElHashType hashType_ = TElHashType::ehtCRC32;
  THashInsertDupesMode dupesMode_ = THashInsertDupesMode::himInsert;
  bool raiseOnAbsence_ = false;
};

}  // namespace vc
