#pragma once
// Reading and writing animation files (".anm"). The reader checks every
// count and size before it allocates and refuses a file with anything out
// of bounds: no length, no frames, keys that are not finite numbers, too
// many animations or tracks, or bytes missing or left over.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AnimationData;

// The file's animations, in file order; false with the fault when refused
// (then out is left empty).
bool ReadAnimationFile(const std::uint8_t* bytes, std::size_t size, std::vector<std::shared_ptr<AnimationData>>& out,
                       std::string& fault);
// The bytes of a file holding the animations (their names cut to 19
// characters).
std::vector<std::uint8_t> WriteAnimationFile(const std::vector<const AnimationData*>& animations);
