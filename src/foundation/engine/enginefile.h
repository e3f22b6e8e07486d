#pragma once
// The one lookup through which the engine finds its files.
#include <memory>

#include "foundation/engine/enginefiledata.h"

// The whole file in memory, found in this order: the name as it stands; the
// folders of the first search-path list (only while the global lookup is on);
// those of the second list; the archives of the first MAS list (only while the
// global lookup is on); those of the second. Names compare without regard to
// case and may have at most 767 characters. An empty or null name gives null
// without an error. Otherwise null with "Could not locate file %s" (-2) when
// the file is nowhere, "Error reading file %s" (-1) when a loose file cannot be
// read whole, or the archive's message when its entry cannot be read.
std::unique_ptr<EngineFileData> OpenEngineFile(const char* name);
