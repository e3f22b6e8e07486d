#pragma once
// One of the eight render buckets: the shaders with sections to draw in it
// this frame, each with a flags word (bit 0 of the first entry asks for the
// reflection pre-pass), and whether fog is drawn in it.
#include <cstdint>
#include <vector>

struct Shader;

struct RenderBucketEntry {
  std::uint32_t flags = 0;
  Shader* shader = nullptr;
};

struct RenderBucketRecord {
  static constexpr std::uint32_t kReflectionPrePass = 0x1;

  std::int32_t capacity = 0;
  std::vector<RenderBucketEntry> entries;
  bool fog = true;

  bool WantsPrePass() const { return !entries.empty() && (entries.front().flags & kReflectionPrePass) != 0; }
};
