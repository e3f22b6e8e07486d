// layercheck <source folder> <layers file> <accepted cycles>: checks every
// quoted include of the tree against its libraries' links and its folder
// cycles against the accepted list (exit status 0 clean, 1 breach, 2 bad use).
// layercheck --list-cycles <source folder>: prints the tree's folder cycles.
#include <iostream>
#include <string_view>

#include "layercheck.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--list-cycles") {
    ListFolderCycles(argv[2], std::cout);
    return 0;
  }
  if (argc != 4) {
    std::cerr << "usage: layercheck <source folder> <layers file> <accepted cycles>\n"
                 "       layercheck --list-cycles <source folder>\n";
    return 2;
  }
  return RunLayerCheck({argv[1], argv[2], argv[3]}, std::cout);
}
