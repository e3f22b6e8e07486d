#pragma once
// SDL scancodes to the set-1 scan codes the program's key bindings use.

namespace platform {

// Set-1 scan code for an SDL_Scancode; extended keys (arrows, the navigation
// block, right-hand control and alt, keypad Enter and divide) have 0x80 added.
// 0 for keys without a set-1 code and for values out of range.
int Set1ScanCodeFromSdl(int sdlScancode);

}  // namespace platform
