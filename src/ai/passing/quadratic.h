#pragma once
// The real roots of a t^2 + b t + c = 0.

// False when a is 0 or the discriminant is not positive (no pair of
// distinct real roots). Otherwise root1 = (sqrt(D) - b) / 2a and
// root2 = (-b - sqrt(D)) / 2a, each written only when its pointer is given.
bool SolveQuadratic(float a, float b, float c, float* root1, float* root2);
