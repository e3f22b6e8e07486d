#pragma once
// The scene's headlight limit: of the cars' switched-on headlight
// projectors, only the ones nearest the viewed car throw their light.
struct Projector;
struct Scene;

// The name a car's headlight projector carries on the car's instance.
inline constexpr const char* kHeadlightProjectorName = "HEADLIGHT";

// Marks, for this frame, the enabled headlight projectors beyond the
// scene's limit (counted from the viewed car's own, then nearest to it
// first; in list order without a viewed car) as not to be drawn, and clears
// the mark of all others.
void LimitHeadlights(Scene& scene);
