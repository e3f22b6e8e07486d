#pragma once
// The terrain data file of the circuits: one surface block for every
// material the generated scenes use (road, pit lane, kerbs with their ridge,
// grass, barriers), a gravel surface the wheels sink into, and the cars' own
// effects. Section bodies end with a blank line, as the reader requires.
#include <string>

// The text of the file, headed by a comment line naming what it is for.
std::string MakeTerrainFile(const std::string& title);
// Writes the text to path through a temporary file that replaces the old
// one only when complete; false with a message when it cannot be written.
bool WriteTerrainFile(const std::string& text, const std::string& path, std::string& error);
