#pragma once
// Which files a client may fetch from its host, judged by extension, and what
// a received file asks to be looked at again.
#include <cstdint>
#include <string_view>

// The extension (after the last '.') starts, case ignored, with one of the
// content kinds a session may lack: replays, textures, tyres, vehicle,
// physics, graphics, sound, archive, settings, image, scene, AI, track
// database and camera files, and the "PM" models. No '.': false.
bool IsAutoDownloadable(std::string_view name);

// What a received file changes.
enum FileChange : std::uint8_t {
  kNoChange = 0,
  kSkinsChange = 1,
  kVehiclesChange = 2,
  kTracksChange = 4,
  kTyreBrandChange = 8,
};
std::uint8_t ChangesOf(std::string_view name);
