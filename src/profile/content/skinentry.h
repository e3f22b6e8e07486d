#pragma once
// One skin of a vehicle (or one track livery): its caption, its file below
// the vehicle's folder (or the livery name), its painter and the further
// lines of its description file.
#include <string>
#include <vector>

struct SkinEntry {
  std::string caption;
  std::string file;
  std::string painter;
  std::vector<std::string> lines;
};
