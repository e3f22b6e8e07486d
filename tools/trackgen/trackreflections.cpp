#include "trackreflections.h"

std::string ReflectionMapperBlocks(const std::string& glass, const std::string& mirrored) {
  // The tracking line ends a block's settings; only the lines after it name
  // reflectors. The first stretch of ground stands in until the viewed car
  // takes the six-face mapper over. Both maps are drawn again for every view
  // that asks for them: a rate would tie what the paint and the glass show
  // to how fast the frames came, and the same race would not draw the same.
  std::string blocks =
      "\nREFLECTIONMAPPER=WORLDREF\n{\n  TYPE=CUBIC\n  TEXTURESIZE=64\n  UPDATERATE=0\n"
      "  TRACKINGINS=GROUND00\n  REFLECTOR=SKYBOXI\n  REFLECTOR=HORIZON\n  REFLECTOR=BANKS\n}\n"
      "\nREFLECTIONMAPPER=PITGLASS\n{\n  TYPE=PLANAR\n  TEXTURESIZE=128\n  UPDATERATE=0\n";
  if (!glass.empty() && !mirrored.empty()) blocks += "  TRACKINGINS=" + glass + "\n  REFLECTOR=" + mirrored + "\n";
  return blocks + "}\n";
}
