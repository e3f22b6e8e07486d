#pragma once
// The four wheel centres (front left, front right, rear left, rear right)
// of a multibody model file, from its "fl_wheel" ... "rr_wheel" bodies: the
// wheel positions the body model's set-up starts from while the car
// graphics do not give them. False when the file or a body is missing.
#include <array>
#include <string>

#include "foundation/math/vector3.h"

bool ReadWheelCentres(const std::string& modelFile, std::array<Vector3, 4>& centres);
