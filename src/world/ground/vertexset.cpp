#include "world/ground/vertexset.h"

#include <cmath>
#include <cstring>

bool VertexSet::KeyOf(const GroundPoint& point, Key& key) {
  if (std::isnan(point.x) || std::isnan(point.z) || std::isnan(point.y)) return false;
  // Equal values, equal keys: -0 is 0.
  const float x = point.x + 0.0f, z = point.z + 0.0f;
  const double height = point.y + 0.0;
  std::memcpy(&key.x, &x, sizeof key.x);
  std::memcpy(&key.z, &z, sizeof key.z);
  std::memcpy(&key.height, &height, sizeof key.height);
  return true;
}

std::size_t VertexSet::KeyHash::operator()(const Key& key) const {
  std::uint64_t h = key.height * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<std::uint64_t>(key.x) << 32 | key.z) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

MeshVertex* VertexSet::FindOrInsert(const GroundPoint& point, VertexPool& pool) {
  Key key{};
  const bool comparable = KeyOf(point, key);
  if (comparable) {
    const auto found = byPosition_.find(key);
    if (found != byPosition_.end()) return found->second;
  }
  MeshVertex* made = pool.Take();
  made->x = point.x;
  made->height = point.y;
  made->adjusted = point.y;
  made->z = point.z;
  made_.push_back(made);
  if (comparable) byPosition_.emplace(key, made);
  return made;
}

void VertexSet::Reserve(std::size_t vertices) {
  byPosition_.reserve(vertices);
  made_.reserve(vertices);
}

MeshVertex* VertexSet::Root() {
  for (; linked_ < made_.size(); ++linked_) MeshVertex::Link(root_, made_[linked_]);
  return root_;
}

void VertexSet::Clear() {
  byPosition_ = {};
  made_ = {};
  root_ = nullptr;
  linked_ = 0;
}
