// A plugin library for the tests, shaped by compile definitions:
//   TEST_PLUGIN_NAME, TEST_PLUGIN_VERSION   what the exports report
//   TEST_PLUGIN_KIND, TEST_PLUGIN_OBJECTS   the kind and number of its objects
//   TEST_PLUGIN_INFO_VERSION                the object info's version
//   (version, objects and info version default to 1, 1 and 1000)
//   TEST_PLUGIN_SYSTEM_VERSION              when set, the optional export
// Hardware objects (kinds 8 and 9) record what the program hands them:
// event lines go to the file named by VELORA_TEST_PLUGIN_LOG (when set),
// and the feed's records, byte for byte, to TestPluginRecords.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/plugintables.h"

#ifndef TEST_PLUGIN_VERSION
#define TEST_PLUGIN_VERSION 1
#endif
#ifndef TEST_PLUGIN_OBJECTS
#define TEST_PLUGIN_OBJECTS 1
#endif
#ifndef TEST_PLUGIN_INFO_VERSION
#define TEST_PLUGIN_INFO_VERSION 1000
#endif

namespace {

// The feed's telemetry (0) and scoring (1) records.
std::vector<unsigned char> records[2];

// Opens and closes the file for each line, so a test can read the log while the library is still
// loaded. The plugin's name in front tells several libraries in one log apart. Without the
// variable, or if the file cannot be opened, the line is dropped.
void Log(const std::string& line) {
  const char* path = std::getenv("VELORA_TEST_PLUGIN_LOG");
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s %s\n", TEST_PLUGIN_NAME, line.c_str());
    std::fclose(file);
  }
}

// Appends the raw bytes of count records, padding included, so a test can compare the exact layout
// it was handed. The buffers only grow; nothing here empties them between sessions.
template <typename Record>
void Keep(int kind, const Record* record, std::size_t count = 1) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(record);
  records[kind].insert(records[kind].end(), bytes, bytes + sizeof(Record) * count);
}

// One for each object on offer. The program sees only table, whose object pointer leads back to
// the whole Info.
struct Info {
  VeloraPluginObjectInfo table;
  VeloraPluginInfo feedInfo;
  int index;
};
// Static, so the table addresses handed out stay valid for as long as the library is loaded.
Info infos[TEST_PLUGIN_OBJECTS];

void* CreateObject(const VeloraPluginObjectInfo* info);

const VeloraPluginObjectInfo* ObjectInfo(int index) {
  // The initialiser of a local static runs once, on the first call, so the tables are complete
  // before any address is returned.
  static const bool made = [] {
    for (int n = 0; n < TEST_PLUGIN_OBJECTS; ++n) {
      Info& info = infos[n];
      info.index = n;
      info.table.tableVersion = kVeloraObjectInfoTableVersion;
      info.table.object = &info;
      // A lambda without captures converts to a plain function pointer, which is what the table
      // holds; a capture would not compile here.
      info.table.Kind = [](const VeloraPluginObjectInfo*) -> std::int32_t { return TEST_PLUGIN_KIND; };
      info.table.Version = [](const VeloraPluginObjectInfo*) -> std::uint32_t { return TEST_PLUGIN_INFO_VERSION; };
      info.table.Create = CreateObject;
      info.feedInfo.InterfaceVersion = [](const VeloraPluginInfo*) -> std::uint32_t { return 3; };
    }
    return true;
  }();
  (void)made;
  // An index outside the array gives null.
  return index >= 0 && index < TEST_PLUGIN_OBJECTS ? &infos[index].table : nullptr;
}

Info& InfoOf(void* object);

// The tables inside point back to this object, so it must not be copied or moved once FillHardware
// has run.
struct Hardware {
  VeloraHardwareObject table{};
  Info* info = nullptr;
};

std::string Name(void* object) { return "object " + std::to_string(InfoOf(object).index); }

void FillHardware(Hardware& self) {
  VeloraHardwareObject& t = self.table;
  t.base.tableVersion = kVeloraHardwareTableVersion;
  t.base.object = &self;
  t.base.Destroy = [](void* object, std::int32_t flags) {
    // Logged before the delete, because Name still reads the object.
    Log(Name(object) + " destroy " + std::to_string(flags));
    delete static_cast<Hardware*>(object);
  };
  t.base.Shutdown = [](void* object) { Log(Name(object) + " shutdown"); };
  t.base.Info = [](void* object) -> const VeloraPluginObjectInfo* { return &InfoOf(object).table; };
  t.HasHardware = [](void*) -> std::uint8_t { return 1; };
  t.WantsCamera = [](void*) -> std::uint8_t { return 1; };
  t.TakeCamera = [](void* object, const VeloraCameraInfo* camera) {
    Log(Name(object) + " camera " + std::to_string(camera->position[0]) + " window " + std::to_string(camera->window));
  };
  // Logs "camera3" where TakeCamera logs "camera", so the log shows which of the two entries was
  // called.
  t.TakeCameraExtended = [](void* object, const VeloraCameraInfo* camera) {
    Log(Name(object) + " camera3 " + std::to_string(camera->position[0]) + " window " + std::to_string(camera->window));
  };
  t.TakeFrameTime = [](void*, float) {};
  t.HardwareEnabled = [](void* object) { Log(Name(object) + " enabled"); };
  t.HardwareDisabled = [](void* object) { Log(Name(object) + " disabled"); };

  VeloraTelemetryPlugin& feed = t.telemetry;
  // The feed has an object pointer of its own. It must be this same Hardware, since InfoOf casts
  // whatever pointer a callback receives.
  feed.object = &self;
  feed.Info = [](void* object) -> const VeloraPluginInfo* { return &InfoOf(object).feedInfo; };
  feed.NeedsTelemetry = [](void*) -> std::uint8_t { return 1; };
  feed.NeedsScoring = [](void*) -> std::uint8_t { return 1; };
  feed.SessionStarted = [](void* object) { Log(Name(object) + " session start"); };
  feed.SessionEnded = [](void* object) { Log(Name(object) + " session end"); };
  feed.TakeTelemetryExtended = [](void*, const PluginTelemetryExtended* record) { Keep(0, record); };
  feed.TakeScoringExtended = [](void* object, const PluginScoringHeaderExtended* header, const char* events,
                                const PluginVehicleScoringExtended* vehicles) {
    Keep(1, header);
    // The + 1 keeps the closing nul, which marks where the text ends and the vehicle records
    // begin, as no length is stored.
    Keep(1, events, std::strlen(events) + 1);
    Keep(1, vehicles, static_cast<std::size_t>(header->session.vehicleCount));
    std::string line = Name(object) + " scoring " + std::to_string(header->session.sessionTime);
    for (std::int32_t n = 0; n < header->session.vehicleCount; ++n)
      line += std::string(" [") + vehicles[n].scoring.driverName + "]";
    Log(line);
  };
  t.hardware.object = &self;
  // Shares buffer 0 with the extended telemetry, in order of arrival, so whoever reads it must
  // know which record type to expect.
  t.hardware.TakeTelemetry = [](void*, const HardwareTelemetry* record) { Keep(0, record); };
}

// Serves the kinds that are not hardware. Entries that CreateObject does not fill in keep the
// values given by table{}.
struct Plain {
  VeloraOnlinePlugin table{};
  Info* info = nullptr;
};

// Create entry of each info table. The caller receives the address of the table, while callbacks
// get the object pointer stored inside it. The object lives until its Destroy entry is called,
// which deletes it.
void* CreateObject(const VeloraPluginObjectInfo* infoTable) {
  Info* info = static_cast<Info*>(infoTable->object);
  Log("object " + std::to_string(info->index) + " created");
  if (TEST_PLUGIN_KIND == kVeloraHardware || TEST_PLUGIN_KIND == kVeloraNamedHardware) {
    auto* self = new Hardware;
    self->info = info;
    FillHardware(*self);
    return &self->table;
  }
  auto* self = new Plain;
  self->info = info;
  VeloraPluginObject& base = self->table.base;
  base.tableVersion = TEST_PLUGIN_KIND == kVeloraOnlineService ? kVeloraOnlineTableVersion : 1;
  base.object = self;
  base.Destroy = [](void* object, std::int32_t flags) {
    Log(Name(object) + " destroy " + std::to_string(flags));
    delete static_cast<Plain*>(object);
  };
  base.Shutdown = [](void* object) { Log(Name(object) + " shutdown"); };
  base.Info = [](void* object) -> const VeloraPluginObjectInfo* { return &InfoOf(object).table; };
  // 1.5 has an exact float value, so a test can compare it without a tolerance.
  self->table.GetRankFactor = [](void*) { return 1.5f; };
  return &self->table;
}

// The kind is fixed at compile time, and this condition must match the one in CreateObject;
// otherwise the cast would read a Plain as a Hardware or the reverse.
Info& InfoOf(void* object) {
  if (TEST_PLUGIN_KIND == kVeloraHardware || TEST_PLUGIN_KIND == kVeloraNamedHardware)
    return *static_cast<Hardware*>(object)->info;
  return *static_cast<Plain*>(object)->info;
}

}  // namespace

extern "C" {

// Default visibility keeps the exports findable even if the library is built with hidden symbols.
__attribute__((visibility("default"))) const char* GetPluginName() { return TEST_PLUGIN_NAME; }
__attribute__((visibility("default"))) std::uint32_t GetPluginVersion() { return TEST_PLUGIN_VERSION; }
__attribute__((visibility("default"))) std::int32_t GetPluginObjectCount() { return TEST_PLUGIN_OBJECTS; }
__attribute__((visibility("default"))) const VeloraPluginObjectInfo* GetPluginObjectInfo(std::int32_t index) {
  return ObjectInfo(index);
}
#ifdef TEST_PLUGIN_SYSTEM_VERSION
// Without the macro the export does not exist at all, so a lookup by name fails.
__attribute__((visibility("default"))) float GetPluginSystemVersion() { return TEST_PLUGIN_SYSTEM_VERSION; }
#endif
// The feed's records as they arrived, for the tests.
__attribute__((visibility("default"))) const unsigned char* TestPluginRecords(int kind, std::size_t* size) {
  *size = records[kind & 1].size();
  // The mask keeps the index at 0 or 1. The pointer leads into the vector's own storage, so it
  // holds only until the next record of that kind arrives or the library is unloaded.
  return records[kind & 1].data();
}

}  // extern "C"
