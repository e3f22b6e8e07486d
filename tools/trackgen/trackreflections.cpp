#include "trackreflections.h"

std::string ReflectionMapperBlocks() {
  // The tracking line ends a block's settings; only the lines after it name
  // reflectors. The first stretch of ground stands in until the viewed car
  // takes the six-face mapper over. The six-face map is drawn again for
  // every view that asks for it: a rate would tie what the paint shows to
  // how fast the frames came, and the same race would not draw the same.
  return "\nREFLECTIONMAPPER=WORLDREF\n{\n  TYPE=CUBIC\n  TEXTURESIZE=64\n  UPDATERATE=0\n"
         "  TRACKINGINS=GROUND00\n  REFLECTOR=SKYBOXI\n  REFLECTOR=HORIZON\n  REFLECTOR=BANKS\n}\n"
         "\nREFLECTIONMAPPER=PITGLASS\n{\n  TYPE=PLANAR\n  TEXTURESIZE=128\n  UPDATERATE=0.1\n}\n";
}
