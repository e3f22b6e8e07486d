#pragma once
// What a plugin library offers the program: four C exports (and an
// optional fifth), object infos and plugin objects as C tables of function
// pointers called by position. Each table starts with its version word and
// the plugin's own object pointer; the comment numbers are the entries'
// positions, and unused positions stay null.
//
// Exports (C linkage, by name):
//   "GetPluginName"          const char* (*)()  the name, NUL-terminated
//   "GetPluginVersion"       std::uint32_t (*)()
//   "GetPluginObjectCount"   std::int32_t (*)()
//   "GetPluginObjectInfo"    const VeloraPluginObjectInfo* (*)(std::int32_t index)
//   "GetPluginSystemVersion" float (*)()  optional; anything but 0 is refused
#include <cstdint>

#include "vehicle/plugins/pluginapi.h"

extern "C" {

using VeloraGetPluginName = const char* (*)();
using VeloraGetPluginVersion = std::uint32_t (*)();
using VeloraGetPluginObjectCount = std::int32_t (*)();
using VeloraGetPluginObjectInfo = const VeloraPluginObjectInfo* (*)(std::int32_t index);
using VeloraGetPluginSystemVersion = float (*)();

// Plugin object kinds.
enum VeloraPluginKind : std::int32_t {
  kVeloraVideoEncoder = 1,
  kVeloraStudioEffect = 2,
  kVeloraOnlineService = 4,
  kVeloraMatching = 5,
  kVeloraNamedHardware = 8,
  kVeloraHardware = 9,
  kVeloraSecondOnline = 10,
};

constexpr std::uint32_t kVeloraObjectInfoTableVersion = 1;

// Entries 0..3 and 5 belong to the replay studio's kinds.
struct VeloraPluginObjectInfo {
  std::uint32_t tableVersion;
  void* object;
  void* studio0[4];                                                // 0..3
  std::int32_t (*Kind)(const VeloraPluginObjectInfo* info);        // 4
  void* studio5;                                                   // 5
  std::uint32_t (*Version)(const VeloraPluginObjectInfo* info);    // 6: thousandths (1000 is 1.000)
  void* (*Create)(const VeloraPluginObjectInfo* info);             // 7: the new object's table, or null
};

struct ServerStats;

// The online-service plugin (kind 4).
constexpr std::uint32_t kVeloraOnlineTableVersion = 1;
struct VeloraOnlinePlugin {
  VeloraPluginObject base;                                                      // 0..2
  void* unused3[3];                                                             // 3..5
  std::uint8_t (*SendServerInfo)(void* object, const ServerStats* stats);       // 6
  void (*SendUpdate)(void* object, const ServerStats* stats);                   // 7
  void (*EndSession)(void* object, const ServerStats* stats);                   // 8
  void (*SessionStarted)(void* object, const ServerStats* stats);               // 9
  void (*BeginSession)(void* object, const ServerStats* stats);                 // 10
  float (*GetRankFactor)(void* object);                                         // 11
  std::uint8_t (*AddFriend)(void* object, const char* name, const char* address, std::uint16_t port);  // 12
  std::uint8_t (*FriendsLoaded)(void* object, std::int32_t regId);              // 13
  std::uint8_t (*AddBookmark)(void* object, const char* name, const char* address, std::uint16_t port,
                              const char* password, const char* comment);       // 14
  std::uint8_t (*BookmarksLoaded)(void* object, std::int32_t regId);            // 15
  float (*GetUpdateInterval)(void* object);                                     // 16
  std::uint8_t (*ReportVehicleContact)(void* object, const char* driver, std::int32_t slotId, float strength,
                                       const char* otherDriver, std::int32_t otherSlotId);  // 17
  std::uint8_t (*ReportObjectContact)(void* object, const char* driver, std::int32_t slotId, float strength,
                                      const char* objectKind);                  // 18
  void (*SetServerLocation)(void* object, const char* location);                // 19
};

// The matching plugin (kind 5): the server lists use the entries after the
// common ones.
constexpr std::uint32_t kVeloraMatchingTableVersion = 1;
struct VeloraMatchingPlugin {
  VeloraPluginObject base;  // 0..2
};

}  // extern "C"
