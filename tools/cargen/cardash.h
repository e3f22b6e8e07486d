#pragma once
// The dashboard's displays and lamps of a sample car: the four digital
// readouts (gear, speed, place, laps) and the multi-function display, each a
// quad whose material draws a texture the program writes its texts into;
// the 32 RPM lamps along the top of the dashboard and the seven warning
// lamps, each a material with an off and an on picture. The cockpit
// information names them (DashCockpitKeys), and the textures travel in the
// car's archive (MakeDashTextures).
#include <string>
#include <vector>

#include "carmesh.h"
#include "carpaint.h"

// Where the dashboard's face lies, in the car's axes: the steering column's
// x, the dashboard's deck (the face runs from 0.02 below it to 0.12 above),
// the face's z (the driver sits towards larger z) and the z where the
// dashboard's top meets the windscreen side.
struct DashFace {
  double columnX = 0.0;
  double deck = 0.0;
  double faceZ = 0.0;
  double backZ = 0.0;
};

// The displays and lamps added to the cockpit mesh.
void AddDashDisplays(CarMesh& mesh, const DashFace& face);
// The lines of the cockpit information that name the displays' materials,
// the RPM lamps' stem and the displays' colours.
std::string DashCockpitKeys();
// The displays' clean pictures and the lamps' two frames.
std::vector<CarTexture> MakeDashTextures();
