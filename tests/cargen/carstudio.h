#pragma once
// The plain studio the car pictures are taken in: a grey-blue backdrop, a
// soft ambient light and one sun from above.
#include <cstdint>

constexpr const char* kStudio =
    "AMBIENTCOLOR=(96, 96, 104)\n"
    "LIGHT=SUN\n{\n  TYPE=DIRECTIONAL\n  DIR=(-0.45, -0.75, 0.48)\n  COLOR=(255, 250, 240)\n  INTENSITY=1.0\n"
    "  ACTIVE=TRUE\n}\n"
    "VIEW=MAINVIEW\n{\n  POS=(0.0, 0.0, 0.0)\n  CLIPPLANES=(0.5, 100.0)\n  SIZE=(1.0, 1.0)\n  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n  COLOR=(178, 186, 196)\n}\n";
constexpr std::uint32_t kStudioBackground = 0xFFB2BAC4u;
