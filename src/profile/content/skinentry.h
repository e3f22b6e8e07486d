#pragma once
// A vehicle skin or track livery: display caption, file inside the vehicle
// folder (for liveries, the livery name), author, and any additional
// lines of its description file.
#include <string>
#include <vector>

struct SkinEntry {
  std::string caption;
  std::string file;
  std::string painter;
  std::vector<std::string> lines;
};
