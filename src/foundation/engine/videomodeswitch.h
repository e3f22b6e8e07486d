#pragma once
// The engine's calls that reach the graphics device for the video manager:
// switching to a video mode, presenting a frame and the desktop mode.
#include <cstdint>

class Engine;
struct VideoModeRequest;

// Puts the engine's driver n into the mode asked for, making the device
// anew. Answers 0, or -1 after setting "Error setting video mode %d x %d x
// %d". An unlisted size is accepted (and remembered) only for a window, never
// full screen; a width or height that is not positive or is past the
// driver's limits is turned down before anything changes.
int SetVideoMode(Engine& engine, int driver, const VideoModeRequest& request);
// Presents through the device (flag 8: do not wait): its result (-2 when the
// device was just reset); 0 without a device.
int PresentDevice(std::uint32_t flags);
// The desktop mode, or -1 with "Cannot get desktop mode - HW device not
// available." while no hardware device exists.
int GetDesktopModeChecked(std::int32_t* width, std::int32_t* height, std::int32_t* code);
