/*
 * Maps a compound name to its kind by comparing it with a small table of full names; a partial
 * match such as "Wet" is not enough and gives kCompoundOther.
 */
#include "vehicle/tyres/tirecompoundkind.h"

#include <array>

#include "foundation/text/textutil.h"

namespace {

struct NamedKind {
  const char* name;
  std::int32_t kind;
};

constexpr std::array<NamedKind, 4> kNamedKinds = {{
    {"Dry", kCompoundDry},
    {"Intermediate Compound", kCompoundIntermediate},
    {"Wet Compound", kCompoundWet},
    {"Monsoon Compound", kCompoundMonsoon},
}};

}  // namespace

std::int32_t TireCompoundKind(const char* name) {
  if (name == nullptr) return kCompoundOther;
  for (const NamedKind& entry : kNamedKinds) {
    if (StrIEqual(name, entry.name)) return entry.kind;
  }
  return kCompoundOther;
}
