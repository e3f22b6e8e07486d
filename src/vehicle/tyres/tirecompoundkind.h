#pragma once
// The kind of a tyre compound, told by its name: what a pit crew or a
// computer driver asks for when it wants dry, intermediate or wet tyres.
#include <cstdint>

enum TireCompoundKindValue : std::int32_t {
  kCompoundOther = 1,
  kCompoundDry = 2,
  kCompoundIntermediate = 5,
  kCompoundWet = 6,
  kCompoundMonsoon = 7,
};

// Case is ignored; a null or unknown name is kCompoundOther.
std::int32_t TireCompoundKind(const char* name);
