#pragma once
// The engine's calls that reach the graphics device for the video manager:
// switching to a video mode, presenting a frame and the desktop mode.
#include <cstdint>

class Engine;
struct VideoModeRequest;

// Switches driver n of the engine's list to the requested mode, which
// (re)creates the device: 0, or -1 with "Error setting video mode %d x %d x
// %d". A windowed size the driver does not list is added to its modes; a
// full-screen one is refused. Sizes of zero or less, or above the mode
// limits, are refused.
int SetVideoMode(Engine& engine, int driver, const VideoModeRequest& request);
// Presents through the device (flag 8: do not wait): its result (-2 when the
// device was just reset); 0 without a device.
int PresentDevice(std::uint32_t flags);
// The desktop mode, or -1 with "Cannot get desktop mode - HW device not
// available." while no hardware device exists.
int GetDesktopModeChecked(std::int32_t* width, std::int32_t* height, std::int32_t* code);
