#pragma once
// The engine's base and screenshot folders (one each per program), stored in
// upper case.
#include <string>

struct EngineFolders {
  // Extra base for resolving relative search paths.
  std::string searchBaseFolder;
  // The graphics device writes its screenshots here.
  std::string screenshotFolder;
};

extern EngineFolders engineFolders;

// An empty (or null) text stores an empty folder. Otherwise 0, or -1 with
// "Path %s does not exist" or "Path %s is not a directory" in the last error;
// the previous folder then stays.
int SetDataDirectory(const char* folder);
int SetScreenshotDirectory(const char* folder);
