#pragma once
// All the graphics files of one sample car: the graphics description (gen)
// file with its detail, dash and upgrade tokens, the cockpit information,
// the archive of its meshes and part textures, the team archive
// ("TEAM.MAS") and the teams' body skins; and the network sessions'
// placeholder car ("MultiplayerVehicle.SCN" with its archive).
#include <cstdint>
#include <string>
#include <vector>

#include "carpaint.h"
#include "carshape.h"

// A team whose skin the car gets: from its vehicle file, or (for a car
// with one team only) a second look of its own under "Skins\".
struct CarTeam {
  TeamLook look;
  std::string skinFile;  // below the car's folder, e.g. "A9GT_Redwater.dds" or "Skins/Night.dds"
};

struct CarFiles {
  std::string genText;      // "<model>.gen"
  std::string cockpitText;  // "<model>_Cockpit.ini"
  std::vector<CarTexture> archive;  // "<model>.MAS": meshes and part textures
  std::vector<CarTexture> team;     // "TEAM.MAS"
  std::vector<CarTexture> skins;    // loose, beside the vehicle files (names as skinFile)
  std::int32_t collisionChecksum = 0;
  int trianglesAtDetail[4] = {};    // the whole car's, lowest detail first
};

// The car's names of its meshes ("<model>_<part><detail>.kvm").
std::string MeshFileName(const std::string& model, const std::string& part, int detail = 0);

// upgrades: the car has the engine-cover and splitter upgrade parts.
CarFiles MakeCarFiles(const CarShape& shape, const std::string& title, const std::vector<CarTeam>& teams,
                      bool upgrades, double tachometerMax, double speedometerMax);

// The placeholder car: "MultiplayerVehicle.SCN" (text) and the archive it
// names, for the vehicles folder.
struct NetVehicleFiles {
  std::string sceneText;
  std::string archiveName;
  std::vector<CarTexture> archive;
};
NetVehicleFiles MakeNetVehicleFiles(const CarDimensions& dimensions, const CarStyle& style);
