#pragma once
// The body model's copy of the car's damage record, its wing and part
// positions about the centre of mass.
#include "foundation/math/vector3.h"
#include "vehicle/damage/damagedefinition.h"

// Moves every wing and part position of the copy to be relative to centre
// (the centre of mass in the definition's frame). A position left at zero
// names no place (the car graphics that would give one are not built), so
// it stays at the centre of mass.
void PlaceDamageAboutCentre(DamageDefinition& damage, const Vector3& centre);
