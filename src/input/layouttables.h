#pragma once
// The built-in keyboard tables: the character (ISO 8859-1) that a key gives
// under a layout family's printing, by language id; ids of no known family
// take the United States table.
#include <cstdint>

// 0 for keys without a character and scan codes outside 0x02..0x56.
std::uint8_t LayoutCharacter(std::uint16_t layout, int scanCode, bool shift, bool altGr);
