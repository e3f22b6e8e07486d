#pragma once
// Loads the Mesa libraries that SDL's GL back end pulls in, once per process
// and for good (never unloaded), before SDL opens them itself. SDL unloads
// them when its video shuts down; under the leak checker the allocations
// they made would then show as leaks of unknown origin in every GL run.
namespace platform {

void PreloadMesaLibraries();

}  // namespace platform
