/*
 * Insert appends the key and vertex and notes their one-based place in a slot; Find probes the
 * slots and follows that number back, so growing rebuilds the slot array alone.
 */
#include "world/ground/positionindex.h"

#include <algorithm>
#include <bit>

namespace {

// A size holding that many keys at most half full.
std::size_t SlotsFor(std::size_t keys) { return std::bit_ceil(std::max<std::size_t>(16, 2 * keys)); }

}  // namespace

MeshVertex* PositionIndex::Find(const ExactPosition& key) const {
  // With no slots the mask in Probe would wrap to all ones and the read would go past the array.
  if (slots_.empty()) return nullptr;
  const std::uint32_t entry = slots_[Probe(key)];
  return entry != 0 ? vertices_[entry - 1] : nullptr;
}

void PositionIndex::Insert(const ExactPosition& key, MeshVertex* vertex) {
  // Growth comes before the key is stored: with 8 keys in 16 slots, a ninth needs 18 and gets 32.
  // A free slot therefore remains to end the probe for an absent key.
  if (2 * (keys_.size() + 1) > slots_.size()) Rehash(SlotsFor(keys_.size() + 1));
  keys_.push_back(key);
  vertices_.push_back(vertex);
  slots_[Probe(key)] = static_cast<std::uint32_t>(keys_.size());
}

void PositionIndex::Reserve(std::size_t keys) {
  keys_.reserve(keys);
  vertices_.reserve(keys);
  if (SlotsFor(keys) > slots_.size()) Rehash(SlotsFor(keys));
}

void PositionIndex::Clear() {
  // Swapped with empty vectors: assigning {} would keep their capacity.
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<ExactPosition>().swap(keys_);
  std::vector<MeshVertex*>().swap(vertices_);
}

std::size_t PositionIndex::Probe(const ExactPosition& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = ExactPosition::Hash{}(key) & mask;
  while (slots_[i] != 0 && !(keys_[slots_[i] - 1] == key)) i = (i + 1) & mask;
  return i;
}

void PositionIndex::Rehash(std::size_t size) {
  slots_.assign(size, 0);
  for (std::size_t entry = 0; entry < keys_.size(); ++entry)
    slots_[Probe(keys_[entry])] = static_cast<std::uint32_t>(entry + 1);
}
