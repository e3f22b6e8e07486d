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

}  // extern "C"
