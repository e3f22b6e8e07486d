#pragma once
// The texts of the sample tyre brand and car definition files, written
// from their parameter tables.
#include <string>

struct CarParams;
struct DamageFileParams;
struct GearFileParams;
struct HeadFileParams;
struct TireBrandParams;

std::string TireBrandText(const TireBrandParams& brand);
std::string DefinitionText(const CarParams& car);
// The car's multibody model file: chassis, uprights and wheels placed on the
// definition's tracks and wheelbase at the brand's first compound's radii,
// with the fuel tank and the driver's head as free bodies.
std::string ModelFileText(const CarParams& car, const TireBrandParams& brand);
// The car's engine file; with restrictor, its restrictor-plate version.
std::string EngineText(const CarParams& car, bool restrictor);
// The car's default setup file, as the garage writes it.
std::string SetupFileText(const CarParams& car);
std::string GearFileText(const GearFileParams& gears);
std::string DamageFileText(const DamageFileParams& damage);
std::string HeadFileText(const HeadFileParams& head);
// The sound files: "default.sfx" (the sounds every car shares) and a car's
// own (engine layers, transmission, shifts and the like).
std::string DefaultSoundFileText();
std::string SoundFileText(const CarParams& car);
// A car's upgrade file: an incremental engine type and an aero type, each
// with a base level that changes nothing, and the classes "Meridian Base"
// (every type at its base, the computer drivers' class) and "Meridian Evo";
// its name beside the definition: the definition's stem and "_Upgrades.ini".
std::string UpgradeFileName(const CarParams& car);
std::string UpgradeFileText(const CarParams& car);
// The track configs beside a car's upgrade file: the sample tracks, and
// every other track, run the base class.
std::string TrackConfigFileName(const CarParams& car);
std::string TrackConfigText();
