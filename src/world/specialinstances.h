#pragma once
// The track's special collision instances: the five timing lines, which
// cars cross without a contact, in their fixed order. Names compare without
// regard to case.
#include <array>
#include <cstdint>

inline constexpr std::array<const char*, 5> kSpecialInstanceNames{"XPITIN", "XPITOUT", "XFINISH", "XSECTOR1",
                                                                   "XSECTOR2"};

// The index of the name in kSpecialInstanceNames; -1 when it names none.
// The name need not end within its 32 characters.
std::int32_t SpecialInstanceIndex(const char (&name)[32]);
