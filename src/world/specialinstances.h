#pragma once
// The invisible gates a circuit's scene carries for timing: pit entry, pit
// exit, the finish and the two sector splits. Cars drive through them, so
// they are never walls or ground. Their order here is the order every user
// of the list relies on; a scene may spell the names in any case.
#include <array>
#include <cstdint>

inline constexpr std::array<const char*, 5> kSpecialInstanceNames{"XPITIN", "XPITOUT", "XFINISH", "XSECTOR1",
                                                                   "XSECTOR2"};

// Where an instance's name stands in kSpecialInstanceNames, or -1. The
// 32-character name field may be full, with no terminating zero.
std::int32_t SpecialInstanceIndex(const char (&name)[32]);
