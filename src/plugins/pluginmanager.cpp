/*
 * Loads plugin libraries, creates their objects, feeds the hardware plugins every update and takes
 * everything down in Exit. Objects are raw pointers to tables whose functions live in the
 * libraries, so keptDlls and named_ hold those libraries open until the objects are gone. Load
 * fills the lists and sets OnlinePlugin::current, through which the online calls reach their
 * plugin. Update handles the toggle first, then sends the frame time and the camera data while
 * hardware is enabled.
 */
#include "plugins/pluginmanager.h"

#include <cstring>

#include "app/config.h"
#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"
#include "plugins/onlineplugin.h"
#include "plugins/plugintables.h"
#include "profile/playerfile/controltable.h"

namespace {

constexpr std::uint32_t kDefaultColour = 0x01020304;
constexpr std::int32_t kToggleMessageLevel = 3;
// In thousandths, so 3000 is version 3.000.
constexpr std::uint32_t kExtendedCameraVersion = 3000;

// A null entry is skipped. The function gets the plugin's own object pointer, not the address of
// the table.
void Call(void (*entry)(void*), const VeloraHardwareObject* plugin) {
  if (entry != nullptr) entry(plugin->base.object);
}

// Entry 1 and then entry 0 with 1: every plugin object's table starts
// with these, whatever its kind or version.
void ShutDownAndDelete(VeloraPluginObject* table) {
  if (table == nullptr) return;
  if (table->Shutdown != nullptr) table->Shutdown(table->object);
  if (table->Destroy != nullptr) table->Destroy(table->object, 1);
}

// The control that toggles the hardware plugins, by its name.
std::int32_t ToggleControl() {
  // The result is the index in the control table. With -1, Update never asks for the control.
  const auto& table = ControlTable();
  for (std::size_t n = 0; n < table.size(); ++n) {
    if (table[n].displayName != nullptr && std::strcmp(table[n].displayName, "Toggle HWPlugin") == 0)
      return static_cast<std::int32_t>(n);
  }
  return -1;
}

// Ignores the case of the ending, unlike the replay folder's scan: "Pad.SO" matches, since 'S' +
// 32 is 's'. A bare ".so" is refused, as something must stand before the suffix.
bool MatchesSharedLibrary(const std::string& name) {
  constexpr std::string_view kSuffix = ".so";
  if (name.size() <= kSuffix.size()) return false;
  for (std::size_t n = 0; n < kSuffix.size(); ++n) {
    const char c = name[name.size() - kSuffix.size() + n];
    if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != kSuffix[n]) return false;
  }
  return true;
}

}  // namespace

// Running Exit again after an explicit call does nothing more, because the first run leaves the
// lists empty and the pointers null.
PluginManager::~PluginManager() { Exit(); }

bool PluginManager::Enter() {
  // Missing or refused plugins do not stop the start: Enter returns true whatever Load finds.
  Load(config.PluginsDir, config.ReplayPluginsDir);
  return true;
}

void PluginManager::Load(const std::string& pluginsFolder, const std::string& replayPluginsFolder) {
  toggleControl_ = ToggleControl();
  replayPluginFolder.Scan(replayPluginsFolder, "so");
  LoadHardwarePlugins(pluginsFolder);
  // Both version bounds are inclusive: 1000 to 1019 is accepted, 1020 is refused.
  onlineServicePlugin = static_cast<VeloraOnlinePlugin*>(
      LoadNamedPlugin(pluginsFolder, kOnlineServiceFile, kVeloraOnlineService, 1000, 1019, false));
  // The table version belongs to the object, so it can be read only after Create. A refused object
  // therefore has to be shut down and deleted here; its library stays open until Exit.
  if (onlineServicePlugin != nullptr && onlineServicePlugin->base.tableVersion != kVeloraOnlineTableVersion) {
    TRACE(1, "Plugin %s: unknown table version %u", kOnlineServiceFile, onlineServicePlugin->base.tableVersion);
    ShutDownAndDelete(&onlineServicePlugin->base);
    onlineServicePlugin = nullptr;
  }
  // Set only after the table check, so the forwarders never call through a table of unknown
  // layout. It becomes null when no plugin was accepted.
  OnlinePlugin::current = onlineServicePlugin;
  // An update of the matching plugin is never swapped in by itself: it may
  // be anything a download left there.
  if (platform::ReadFolderEntry(platform::ResolvePath(pluginsFolder + kMatchingFile + ".new")))
    TRACE(1, "Plugin update %s%s.new left alone: replace the plugin by hand", pluginsFolder.c_str(), kMatchingFile);
  matchingPlugin =
      static_cast<VeloraMatchingPlugin*>(LoadNamedPlugin(pluginsFolder, kMatchingFile, kVeloraMatching, 6, 25, false));
  secondOnlinePlugin =
      static_cast<VeloraPluginObject*>(LoadNamedPlugin(pluginsFolder, kSecondOnlineFile, kVeloraSecondOnline, 1, 20, false));
  // The range 0 to UINT32_MAX accepts any version; the kind and the table version still have to
  // match.
  namedHardwarePlugin = static_cast<VeloraHardwareObject*>(
      LoadNamedPlugin(pluginsFolder, kNamedHardwareFile, kVeloraNamedHardware, 0, UINT32_MAX, true));
  if (namedHardwarePlugin != nullptr && namedHardwarePlugin->base.tableVersion != kVeloraHardwareTableVersion) {
    TRACE(1, "Plugin %s: unknown table version %u", kNamedHardwareFile, namedHardwarePlugin->base.tableVersion);
    ShutDownAndDelete(&namedHardwarePlugin->base);
    namedHardwarePlugin = nullptr;
  }
  // Either source is enough: the named plugin by being there at all, the others by a non-zero
  // answer from HasHardware.
  hardwarePresent = namedHardwarePlugin != nullptr;
  for (VeloraHardwareObject* plugin : hardwarePlugins) {
    if (plugin->HasHardware != nullptr && plugin->HasHardware(plugin->base.object) != 0) hardwarePresent = true;
  }
}

void PluginManager::LoadHardwarePlugins(const std::string& folder) {
  const auto entries = platform::ListFolder(folder);
  if (!entries) return;
  for (const platform::FolderEntry& entry : *entries) {
    if (!entry.isFile || !MatchesSharedLibrary(entry.name)) continue;
    auto dll = std::make_unique<PluginDll>();
    // A library for a newer plugin system is refused here too.
    if (!dll->Load(platform::ResolvePath(folder + entry.name)) || dll->systemVersion != 0.0f) continue;
    // The library must stay open if even one of its objects was accepted. Without any, it is
    // closed at the end of this pass.
    bool added = false;
    for (std::int32_t index = 0; index < dll->objectCount; ++index) {
      const VeloraPluginObjectInfo* info = dll->ObjectInfo(index);
      // ObjectInfo has already made sure that Kind is there, but not Create.
      if (info == nullptr || info->Kind(info) != kVeloraHardware || info->Create == nullptr) continue;
      auto* object = static_cast<VeloraHardwareObject*>(info->Create(info));
      if (object == nullptr) continue;
      // Only this object is dropped; the library's remaining ones are still tried.
      if (object->base.tableVersion != kVeloraHardwareTableVersion) {
        TRACE(1, "Plugin %s: unknown hardware table version %u", dll->name.c_str(), object->base.tableVersion);
        ShutDownAndDelete(&object->base);
        continue;
      }
      hardwarePlugins.push_back(object);
      added = true;
    }
    if (added) keptDlls.push_back(std::move(dll));
  }
}

void* PluginManager::LoadNamedPlugin(const std::string& folder, const char* file, std::int32_t kind,
                                     std::uint32_t lowest, std::uint32_t highest, bool keep) {
  const std::string path = platform::ResolvePath(folder + file);
  // An absent file is the normal case of a plugin not installed, so it leaves no trace line.
  if (!platform::ReadFolderEntry(path)) return nullptr;
  auto dll = std::make_unique<PluginDll>();
  if (!dll->Load(path)) return nullptr;
  // A named library must offer exactly one object; with none or several, info stays null and the
  // check below refuses it.
  const VeloraPluginObjectInfo* info = dll->objectCount == 1 ? dll->ObjectInfo(0) : nullptr;
  if (dll->systemVersion != 0.0f || info == nullptr || dll->version < lowest || dll->version > highest ||
      info->Kind(info) != kind || info->Create == nullptr) {
    TRACE(1, "Plugin %s (%s, version %u) refused", file, dll->name.c_str(), dll->version);
    return nullptr;
  }
  void* object = info->Create(info);
  if (object == nullptr) return nullptr;
  TRACE(1, "Plugin %s loaded: %s, version %u", file, dll->name.c_str(), dll->version);
  (keep ? keptDlls : named_).push_back(std::move(dll));
  return object;
}

void PluginManager::Update() {
  // Done before the test below, so a press takes effect in the same update: switching off already
  // holds back this frame's data.
  if (toggleControl_ >= 0 && Linked<HWInputService>().IsControlPressed(toggleControl_))
    SetHardwareEnabled(!hardwareEnabled);
  if (!hardwareEnabled) return;
  const float frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  for (VeloraHardwareObject* plugin : hardwarePlugins) {
    if (plugin->TakeFrameTime != nullptr) plugin->TakeFrameTime(plugin->base.object, frameTime);
  }
  SendCameraData();
}

void PluginManager::SendCameraData() {
  VeloraCameraInfo camera{};
  bool haveView = false;
  for (VeloraHardwareObject* plugin : hardwarePlugins) {
    // The view is fetched once, when the first plugin asks for the camera, and shared by those
    // after it. Without an active view no plugin gets camera data this time.
    if (plugin->WantsCamera == nullptr || plugin->WantsCamera(plugin->base.object) == 0) continue;
    if (!haveView) {
      if (!Linked<CamManService>().ActiveViewPose(camera.position, camera.orientation)) return;
      haveView = true;
    }
    const VeloraPluginObjectInfo* info = plugin->base.Info != nullptr ? plugin->base.Info(plugin->base.object) : nullptr;
    // Version 2999 gets TakeCamera, 3000 gets TakeCameraExtended. An info or Version entry that is
    // missing counts as the older kind, and a null entry is skipped without trying the other one.
    const bool extended = info != nullptr && info->Version != nullptr && info->Version(info) >= kExtendedCameraVersion;
    auto* entry = extended ? plugin->TakeCameraExtended : plugin->TakeCamera;
    if (entry != nullptr) entry(plugin->base.object, &camera);
  }
}

void PluginManager::SetHardwareEnabled(bool on) {
  hardwareEnabled = on;
  // Each translation lives only until the next one.
  const std::string removed = textTable.Translate(on ? "Hardware Plugins Disabled" : "Hardware Plugins Enabled");
  const std::string shown = textTable.Translate(on ? "Hardware Plugins Enabled" : "Hardware Plugins Disabled");
  OnScreenService& onScreen = Linked<OnScreenService>();
  // The opposite message goes first, so quick toggling does not leave both on screen. Switching on
  // removes the "Disabled" text and adds the "Enabled" one.
  onScreen.RemoveMessage(removed.c_str());
  onScreen.AddMessage(shown.c_str(), kToggleMessageLevel, kDefaultColour);
  for (VeloraHardwareObject* plugin : hardwarePlugins) Call(on ? plugin->HardwareEnabled : plugin->HardwareDisabled, plugin);
}

const VeloraTelemetryPlugin* PluginManager::Plugin(std::int32_t n) {
  if (n < 0 || n >= PluginCount()) return nullptr;
  // Points into the plugin's own table, so it must not be used after Exit.
  return &hardwarePlugins[static_cast<std::size_t>(n)]->telemetry;
}

const VeloraHardwarePlugin* PluginManager::HardwarePlugin() {
  return namedHardwarePlugin != nullptr ? &namedHardwarePlugin->hardware : nullptr;
}

void PluginManager::Exit() {
  replayPluginFolder.Clear();
  // Two passes: every hardware plugin is shut down before the first one is deleted.
  for (VeloraHardwareObject* plugin : hardwarePlugins) Call(plugin->base.Shutdown, plugin);
  for (VeloraHardwareObject* plugin : hardwarePlugins) {
    if (plugin->base.Destroy != nullptr) plugin->base.Destroy(plugin->base.object, 1);
  }
  hardwarePlugins.clear();
  if (matchingPlugin != nullptr) ShutDownAndDelete(&matchingPlugin->base);
  if (onlineServicePlugin != nullptr) ShutDownAndDelete(&onlineServicePlugin->base);
  // Compared before onlineServicePlugin is reset below, so that an object set by someone else
  // stays in place.
  if (OnlinePlugin::current == onlineServicePlugin) OnlinePlugin::current = nullptr;
  if (namedHardwarePlugin != nullptr) ShutDownAndDelete(&namedHardwarePlugin->base);
  // Nothing takes the second online plugin over yet, so it goes last here.
  ShutDownAndDelete(secondOnlinePlugin);
  matchingPlugin = nullptr;
  onlineServicePlugin = nullptr;
  namedHardwarePlugin = nullptr;
  secondOnlinePlugin = nullptr;
  // Libraries close last, because the Shutdown and Destroy functions called above are code inside
  // them.
  keptDlls.clear();
  named_.clear();
}
