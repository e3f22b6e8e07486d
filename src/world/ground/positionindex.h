#pragma once
// An index from exact positions to the vertices made there: open addressing
// with linear probing over one flat array of entry numbers (a power-of-two
// size, kept at most half full), the keys and vertices beside it in the
// order stored. A ground mesh looks up every corner and midpoint it makes; a
// table of nodes, one allocation each, spent much of the preparation's time
// there. What is found is the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ground/exactposition.h"

struct MeshVertex;

class PositionIndex {
 public:
  // The vertex stored under the key, or null.
  MeshVertex* Find(const ExactPosition& key) const;
  // Stores the vertex under a key that is not in the index yet.
  void Insert(const ExactPosition& key, MeshVertex* vertex);
  // Room for that many keys without growing.
  void Reserve(std::size_t keys);
  // Empties the index and frees its memory.
  void Clear();

 private:
  // The slot holding the key's entry number, or the free slot (0) where the
  // probe for it ends.
  std::size_t Probe(const ExactPosition& key) const;
  // A slot array of the given power-of-two size over every stored key.
  void Rehash(std::size_t size);

  std::vector<std::uint32_t> slots_;  // entry number + 1; 0 free
  std::vector<ExactPosition> keys_;
  std::vector<MeshVertex*> vertices_;
};
