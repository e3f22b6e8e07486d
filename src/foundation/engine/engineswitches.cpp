/*
 * Holds the program's one switch set, constant-initialised so that other static initialisers can
 * already read it, with plain setters for six of its switches.
 */
#include "foundation/engine/engineswitches.h"

constinit EngineSwitches engineSwitches;

void EngineSwitches::ResetForStart() {
  // Saved first, because assigning a fresh set turns it back to true.
  const bool keepGlobalLookup = globalLookup;
  *this = EngineSwitches();
  globalLookup = keepGlobalLookup;
}

void SetGlobalLookup(bool on) { engineSwitches.globalLookup = on; }
void SetVideoTextureRefresh(bool on) { engineSwitches.videoTextureRefresh = on; }
void SetTextureFlagOptions(bool on) { engineSwitches.textureFlagOptions = on; }
void SetTextureCompression(bool on) { engineSwitches.textureCompression = on; }
void SetTextureReduction(std::int32_t halvings) { engineSwitches.textureReduction = halvings; }
void SetTextureCreateMode(std::int32_t mode) { engineSwitches.textureCreateMode = mode; }
