#pragma once
// "ScreenView", the view that overlays, gauges and fades are drawn through
// when the caller names none. It covers the whole display and is kept first
// among the engine's views that belong to no scene.
#include "foundation/engine/scenerecords.h"

// The screen view, made (and fitted) on first use.
View& ScreenView();
// Fits the screen view to the current display: the whole of it, seen from
// (0, 0, 150) with right-angled fields of view and clip distances 0.1 and 1.
// The device calls it whenever it rebuilds its default state.
void RefitScreenView();
