#pragma once
// The operations a plugin library offers, as C tables of function pointers
// in a fixed order. Every operation takes the table's `object` first. A
// null operation is one the plugin does not implement: the feed skips it
// (a null Info reads as interface version 0).
//
// Interface versions: 0 and 1 take telemetry only; 2 also the scoring
// records; 3 and above the extended telemetry and scoring records, session
// start and end, and may ask for commentary.
#include <cstdint>

#include "vehicle/plugins/pluginrecords.h"

extern "C" {

struct VeloraPluginInfo {
  std::uint32_t (*InterfaceVersion)(const VeloraPluginInfo* info);
};

struct VeloraTelemetryPlugin {
  void* object;
  const VeloraPluginInfo* (*Info)(void* object);
  void (*Startup)(void* object);
  void (*Shutdown)(void* object);
  std::uint8_t (*NeedsTelemetry)(void* object);
  void (*TakeTelemetry)(void* object, const PluginTelemetry* record);
  std::uint8_t (*NeedsScoring)(void* object);
  // eventText: the session's events since the last scoring call, NUL-
  // terminated; vehicles: the header's vehicleCount records.
  void (*TakeScoring)(void* object, const PluginScoringHeader* header, const char* eventText,
                      const PluginVehicleScoring* vehicles);
  void (*SessionStarted)(void* object);
  void (*SessionEnded)(void* object);
  void (*TakeTelemetryExtended)(void* object, const PluginTelemetryExtended* record);
  void (*TakeScoringExtended)(void* object, const PluginScoringHeaderExtended* header, const char* eventText,
                              const PluginVehicleScoringExtended* vehicles);
  // Non-zero when the plugin filled in the request.
  std::uint8_t (*PollCommentaryRequest)(void* object, CommentaryRequest* request);
};

struct VeloraHardwarePlugin {
  void* object;
  void (*Startup)(void* object);
  void (*Shutdown)(void* object);
  void (*TakeTelemetry)(void* object, const HardwareTelemetry* record);
};

// Where the viewer stands and looks, for hardware plugins that want it.
struct VeloraCameraInfo {
  float position[3];
  float orientation[3];
  std::uint32_t window;  // always 0: plugins get no window of ours
  float extra[3];        // always 0
};
static_assert(sizeof(VeloraCameraInfo) == 40);

struct VeloraPluginObjectInfo;

// The entries every plugin object starts with (see plugintables.h for the
// other kinds); the table of each kind continues after them.
struct VeloraPluginObject {
  std::uint32_t tableVersion;
  void* object;
  void (*Destroy)(void* object, std::int32_t flags);    // 0: the object frees itself (called with 1)
  void (*Shutdown)(void* object);                       // 1: called before Destroy
  const VeloraPluginObjectInfo* (*Info)(void* object);  // 2: the object info that made it
};

// A hardware plugin object, as a plugin library's object info creates it
// (kind 9, and the one named plugin of kind 8). The program calls its
// entries by position: the numbers below are fixed, and the slots between
// them stay null. `base.tableVersion` is kVeloraHardwareTableVersion.
//   0..2 the common entries of VeloraPluginObject
//  10 HasHardware: any true answer marks the program's hardware present
//  12 WantsCamera: true when the plugin wants camera data each frame
//  13 TakeCamera, for plugins whose info version is below 3
//  15 TakeFrameTime: the real time of the last frame, seconds
//  16 HardwareEnabled, 17 HardwareDisabled: the player's toggle
//  25 TakeCameraExtended, for info version 3 and up
// After entry 25 come the feed's tables: `telemetry`, called for every
// hardware plugin of the list, and `hardware`, called for the named plugin.
constexpr std::uint32_t kVeloraHardwareTableVersion = 1;

struct VeloraHardwareObject {
  VeloraPluginObject base;                                                 // 0..2
  void* unused3[7];                                                        // 3..9
  std::uint8_t (*HasHardware)(void* object);                               // 10
  void* unused11;                                                          // 11
  std::uint8_t (*WantsCamera)(void* object);                               // 12
  void (*TakeCamera)(void* object, const VeloraCameraInfo* camera);         // 13
  void* unused14;                                                          // 14
  void (*TakeFrameTime)(void* object, float seconds);                      // 15
  void (*HardwareEnabled)(void* object);                                   // 16
  void (*HardwareDisabled)(void* object);                                  // 17
  void* unused18[7];                                                       // 18..24
  void (*TakeCameraExtended)(void* object, const VeloraCameraInfo* camera);  // 25
  VeloraTelemetryPlugin telemetry;
  VeloraHardwarePlugin hardware;
};

}  // extern "C"
