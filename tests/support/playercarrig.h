#pragma once
// The sample Arvane A9 GT on the full player-car physics, standing on
// generated ground: the tyre brands of the sample vehicles folder, a height
// tree of one material, and the links the physics reads. For the player
// car's tests and benchmark.
#include <cmath>
#include <memory>
#include <string>

#include "app/config.h"
#include "contentfolder.h"
#include "foundation/base/link.h"
#include "hatmeshes.h"
#include "physics/rigidbody.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/links/terrainsurface.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/tyres/tiremanager.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"
#include "world/terrain/terrainmaterial.h"

class PlayerCarRig {
 public:
  static constexpr const char* kCarFolder = "GameData/Vehicles/Meridian/Arvane/";

  // The ground of the rig: level at height 0 over [-150, 150] x [-1400, 100]
  // (the car drives towards -z), in cells of about 5 m.
  static HatGround LevelStrip() {
    HatGround ground;
    AddPatch(ground, RectangleMap(-150.0, -1400.0, 150.0, 100.0), 60, 300, [](double, double) { return 0.0; });
    return ground;
  }

  explicit PlayerCarRig(const HatGround& ground = LevelStrip()) {
    InitSplitDirections();
    materials.material.dryGrip = 1.0f;
    materials.material.bumpAmplitude = 0.0f;
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    tyres.LoadAll();
    tree.ComputeBounds(ground);
    built = tree.Build(ground);
    tree.BuildGrid();
    // The player file's plain form draws from the shared random tables when
    // it is first made; made here, every load draws alike.
    static_cast<void>(Linked<PlayerFileItems>());
  }

  // Loads the car and puts it on the ground at (x, z) facing -z, its tyres
  // just touching; false when the car could not be loaded.
  bool Load(double x = 0.0, double z = 0.0) {
    const std::string folder = ContentFolder() + kCarFolder;
    if (!car.LoadFromFiles(folder + "A9GT.hdv", folder + "A9GT.veh", folder + "A9GT.svm",
                           ContentFolder() + "GameData/Vehicles/Meridian/GTM_Head.ini", false))
      return false;
    car.PlaceAt({x, LowestTyreDrop() + 0.005, z}, {});
    return true;
  }

  // How far the tyres' bottoms reach below the reference point.
  double LowestTyreDrop() {
    double drop = 0.0;
    for (int w = 0; w < 4; ++w) {
      const HDWheel& wheel = car.wheels[static_cast<std::size_t>(w)];
      drop = std::max(drop, wheel.Radius - car.GetWheelHeight(w));
    }
    return drop;
  }

  double TotalMass() const {
    double mass = 0.0;
    for (const RigidBody& body : car.model.bodies) mass += body.mass;
    return mass;
  }

  class OneMaterial : public HatMaterials {
   public:
    TerrainMaterial* GetTerrainMaterial(int index) override { return index == 0 ? &material : nullptr; }
    TerrainMaterial material;
  };

  OneMaterial materials;
  LinkRegistration<HatMaterials> materialsLink{materials};
  TerrainSurface surface;
  LinkRegistration<VehicleSurface> surfaceLink{surface};
  TireManager tyres;
  LinkRegistration<TireManager> tyresLink{tyres};
  HeightTree tree;
  LinkRegistration<HeightTree> treeLink{tree};
  bool built = false;
  HDVehicle car;
};
