#pragma once
// The circuit's reflection mappers: "WORLDREF", the six-face picture of the
// surroundings the cars' paint takes (the viewed car carries it round at run
// time), and "PITGLASS", the flat mirror picture meant for the glass above
// the pit wall. Neither draws until a material takes its picture.
#include <string>

// The scene-file text of the blocks.
std::string ReflectionMapperBlocks();
