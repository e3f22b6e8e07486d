#pragma once
// The engine's screen view: the global view named "ScreenView" at the head
// of the main global list, through which flat drawing sees the whole
// display when it is given no view of its own.
#include "foundation/engine/scenerecords.h"

// The screen view, made (and fitted) on first use.
View& ScreenView();
// Fits the screen view to the current display: the whole of it, seen from
// (0, 0, 150) with right-angled fields of view and clip distances 0.1 and 1.
// The device calls it whenever it rebuilds its default state.
void RefitScreenView();
