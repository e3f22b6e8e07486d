#pragma once
// The circuit's reflection mappers: "WORLDREF", the six-face picture of the
// surroundings the cars' paint takes (the viewed car carries it round at run
// time), and "PITGLASS", the flat mirror picture the glass above the pit
// wall takes. Neither draws until a material takes its picture.
#include <string>

// The scene-file text of the blocks. With a glass instance and the unseen
// instance it mirrors (both named; empty when the circuit has no glass), the
// flat mirror follows the glass and draws that instance.
std::string ReflectionMapperBlocks(const std::string& glass, const std::string& mirrored);
