#pragma once
// PluginManager: loads the plugin libraries at start, keeps them for the
// run and hands their objects to their users: the replay plugins folder's
// object infos to the replay studio, the hardware plugins (and the one named
// hardware plugin) to the vehicles' feed, the named online and matching
// plugins to the online services. Every refusal is traced and skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/net.h"
#include "plugins/plugindll.h"
#include "plugins/pluginfolder.h"
#include "vehicle/links/pluginslink.h"

struct VeloraHardwareObject;
struct VeloraOnlinePlugin;
struct VeloraMatchingPlugin;
struct VeloraPluginObject;

class PluginManager : public PluginManagerService, public VehiclePlugins {
 public:
  PluginManager() = default;
  ~PluginManager() override;
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // Loads from the configuration's plugins folders.
  bool Enter() override;
  // The same from the given folders (program paths ending in a backslash).
  void Load(const std::string& pluginsFolder, const std::string& replayPluginsFolder);
  // The hardware toggle, the frame time and the camera data.
  void Update() override;
  // Shuts down and deletes every object, then closes every library.
  void Exit() override;
  void SetHardwareEnabled(bool on);
  std::int32_t CountPlugins(std::int32_t kind) const { return replayPluginFolder.CountPlugins(kind); }
  bool GetPlugins(std::int32_t kind, const VeloraPluginObjectInfo** infos, std::int32_t capacity) const {
    return replayPluginFolder.GetPlugins(kind, infos, capacity);
  }

  // What the vehicles' feed calls: the hardware plugins' telemetry tables
  // while hardware is enabled, and the named hardware plugin's.
  bool PluginsEnabled() override { return hardwareEnabled; }
  std::int32_t PluginCount() override { return static_cast<std::int32_t>(hardwarePlugins.size()); }
  const VeloraTelemetryPlugin* Plugin(std::int32_t n) override;
  const VeloraHardwarePlugin* HardwarePlugin() override;

  // The named libraries, looked for in the plugins folder.
  static constexpr const char* kOnlineServiceFile = "GridBeamPlugin.so";
  static constexpr const char* kMatchingFile = "NetCommUtilPlugin.so";
  static constexpr const char* kSecondOnlineFile = "zEVaruda.so";
  static constexpr const char* kNamedHardwareFile = "sKarlin_intelliVIBE_Plugin.so";

  bool hardwarePresent = false;
  PluginFolder replayPluginFolder;
  bool hardwareEnabled = true;
  std::vector<VeloraHardwareObject*> hardwarePlugins;
  VeloraOnlinePlugin* onlineServicePlugin = nullptr;
  VeloraMatchingPlugin* matchingPlugin = nullptr;
  VeloraPluginObject* secondOnlinePlugin = nullptr;
  VeloraHardwareObject* namedHardwarePlugin = nullptr;
  std::vector<std::unique_ptr<PluginDll>> keptDlls;

 private:
  void LoadHardwarePlugins(const std::string& folder);
  // The object of a named library that passed every check (null when none);
  // the library is kept in `named_` or in the kept libraries.
  void* LoadNamedPlugin(const std::string& folder, const char* file, std::int32_t kind, std::uint32_t lowest,
                        std::uint32_t highest, bool keep);
  void SendCameraData();

  // The accepted named libraries other than the hardware one, open to the end.
  std::vector<std::unique_ptr<PluginDll>> named_;
  std::int32_t toggleControl_ = -1;
};
