#pragma once
// A small lit yard for pictures of the sample grid sign: a sun, a close view
// and the sign's instance, which a test adds to the yard's text or makes
// later itself.
constexpr const char* kSignYard =
    "AMBIENTCOLOR=(200, 200, 200)\n"
    "LIGHT=SUN\n{\n  TYPE=DIRECTIONAL\n  DIR=(0.2, -0.5, 0.8)\n  COLOR=(255, 255, 255)\n  INTENSITY=0.4\n"
    "  ACTIVE=TRUE\n}\n"
    "VIEW=MAINVIEW\n{\n  POS=(0.0, 0.0, 0.0)\n  CLIPPLANES=(0.2, 100.0)\n  SIZE=(1.0, 1.0)\n  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n  COLOR=(40, 44, 52)\n}\n";
constexpr const char* kSignInYard = "INSTANCE=SIGN\n{\n  MESHFILE=GGIRLSIGN.KVM\n}\n";
