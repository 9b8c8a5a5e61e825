// An open-addressing hash table from a string key to the index of a record that holds the key,
// for the file index: no node per key, and the records may move while the table grows.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TKeyTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Returns the index stored for key, or kNone. keyOf(index) gives the key of a stored index.
  template <class KeyOf>
  std::uint32_t Find(std::string_view key, const KeyOf& keyOf) const {
    if (Slots.empty()) return kNone;
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & Mask;; i = (i + 1) & Mask) {
      const TSlot& s = Slots[i];
      if (s.Index == kNone) return kNone;
      if (s.Hash == static_cast<std::uint32_t>(h) && keyOf(s.Index) == key) return s.Index;
    }
  }

  // Stores index for key unless key is there already. Returns the index now stored for key:
  // index itself when it was added, the earlier one otherwise (the first one wins).
  template <class KeyOf>
  std::uint32_t Insert(std::string_view key, std::uint32_t index, const KeyOf& keyOf) {
    if ((Used + 1) * 2 > Slots.size()) Grow();
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & Mask;; i = (i + 1) & Mask) {
      TSlot& s = Slots[i];
      if (s.Index == kNone) {
        s = {static_cast<std::uint32_t>(h), index};
        ++Used;
        return index;
      }
      if (s.Hash == static_cast<std::uint32_t>(h) && keyOf(s.Index) == key) return s.Index;
    }
  }

  // Makes room for count keys at once, so that a bulk insert does not grow step by step.
  void Reserve(std::size_t count) {
    while (count * 2 > Slots.size()) Grow();
  }

 private:
  struct TSlot {
    std::uint32_t Hash = 0;
    std::uint32_t Index = kNone;
  };

  static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  void Grow() {
    std::vector<TSlot> old = std::move(Slots);
    Slots.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
    Mask = Slots.size() - 1;
    for (const TSlot& s : old) {
      if (s.Index == kNone) continue;
      std::size_t i = s.Hash & Mask;
      while (Slots[i].Index != kNone) i = (i + 1) & Mask;
      Slots[i] = s;
    }
  }

  std::vector<TSlot> Slots;
  std::size_t Mask = 0;
  std::size_t Used = 0;
};
