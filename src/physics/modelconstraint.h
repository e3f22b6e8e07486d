#pragma once
// What the three constraint kinds of a multibody model share: a name, the two
// bodies they join, their attachment in each body and a flags word.
#include <cstdint>
#include <string>

class RigidBody;

template <typename Attachment>
struct ModelConstraint {
  // Flags bit for a disabled constraint: its unknowns are pinned to 0 in each
  // solve, and MultibodyModel::MoveRigidly treats its bodies as unconnected.
  static constexpr std::int32_t kSwitchedOff = 1;

  bool IsSwitchedOff() const { return (flags & kSwitchedOff) != 0; }
  // True when body is one of the two joined bodies.
  bool Joins(const RigidBody* body) const { return body == positiveBody || body == negativeBody; }

  // Upper case; empty when the model file gave no name.
  std::string name;
  RigidBody* positiveBody = nullptr;
  Attachment* positiveAttachment = nullptr;
  RigidBody* negativeBody = nullptr;
  Attachment* negativeAttachment = nullptr;
  // While the model loads: the constraint's first unknown. Afterwards: bit
  // kSwitchedOff, set and cleared by the owner of the model.
  std::int32_t flags = 0;
};
