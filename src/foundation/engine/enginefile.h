#pragma once
// The one lookup through which the engine finds its files.
#include <memory>

#include "foundation/engine/enginefiledata.h"

// Loads a whole file into memory. Lookup order: the name itself, the primary
// search paths, the secondary search paths, the primary MAS archives, the
// secondary MAS archives; the primary lists are skipped while global lookup
// is off. Matching ignores case; names are limited to 767 characters.
// A null or empty name quietly yields null. Other failures yield null and set
// the last error: "Could not locate file %s" (-2) if nothing was found,
// "Error reading file %s" (-1) if a loose file could not be read in full, or
// the archive's own error if its entry could not be read.
std::unique_ptr<EngineFileData> OpenEngineFile(const char* name);
