#pragma once
// One entry of a scene's static or dynamic shadow list: which shadow object
// it draws (its own, or the one of the item it borrows from), the shadow
// texture it may project, where its caster's mesh stands and how dark it is.
#include <cstdint>

#include "foundation/math/vector3.h"

struct ShadowObject;
struct Surface;

struct ShadowItem {
  static constexpr std::uint32_t kBorrowsObject = 0x40000;
  static constexpr std::uint32_t kUsesReceiverSet = 0x10000000;
  static constexpr std::uint32_t kProjectsTexture = 0x40000000;
  // The strength goes to the pixel programs as a whole register.
  static constexpr std::uint32_t kStrengthRegister = 0x80000000;

  std::uint32_t flags = 0;
  Surface* shadowTexture = nullptr;
  // The world position of the caster's mesh.
  Vector3 casterPosition;
  float strength = 0.0f;
  ShadowObject* object = nullptr;
  // With kBorrowsObject: the item whose object is drawn.
  const ShadowItem* lender = nullptr;
};
