/*
 * Shifts the wing and part positions in place by the centre, so a second call on the same record
 * would shift them again.
 */
#include "vehicle/bodymodel/damagepositions.h"

namespace {

void MakeRelative(DamageDefinition::Position& position, const Vector3& centre) {
  // Only an exact zero in all three counts as unset.
  if (position[0] == 0.0f && position[1] == 0.0f && position[2] == 0.0f) return;
  position[0] -= centre.x;
  position[1] -= centre.y;
  position[2] -= centre.z;
}

}  // namespace

void PlaceDamageAboutCentre(DamageDefinition& damage, const Vector3& centre) {
  MakeRelative(damage.FrontWingPos, centre);
  MakeRelative(damage.RearWingPos, centre);
  for (DamageDefinition::Position& position : damage.PartPos) MakeRelative(position, centre);
}
