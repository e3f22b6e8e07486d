#pragma once
// The clock of the animated texture stages of a material library.
struct MaterialLibrary;

// Advances every animated stage's time by step seconds, wrapping at its
// period (frame period times frame count).
void AdvanceTextureAnimations(MaterialLibrary& library, float step);
