/*
 * Opens a plugin library, looks up its exports and copies out what they report. Load has to
 * succeed before ObjectInfo gives anything; ObjectInfo then checks every info it hands out, and
 * ObjectKind builds on that check.
 */
#include "plugins/plugindll.h"

#include <algorithm>
#include <cstring>

#include "foundation/base/trace.h"
#include "plugins/plugintables.h"

bool PluginDll::Load(const std::string& path) {
  // Cleared first, so that ObjectInfo refuses every index after a failed load.
  loaded = false;
  // A bare name would send the loader through the system's library folders.
  if (!library_.Open(path.find('/') == std::string::npos ? "./" + path : path)) {
    TRACE(1, "Plugin library %s not loaded: %s", path.c_str(), library_.Error().c_str());
    return false;
  }
  const auto getName = library_.FunctionNamed<VeloraGetPluginName>("GetPluginName");
  const auto getVersion = library_.FunctionNamed<VeloraGetPluginVersion>("GetPluginVersion");
  const auto getCount = library_.FunctionNamed<VeloraGetPluginObjectCount>("GetPluginObjectCount");
  getObjectInfo_ = library_.FunctionNamed<VeloraGetPluginObjectInfo>("GetPluginObjectInfo");
  if (getName == nullptr || getVersion == nullptr || getCount == nullptr || getObjectInfo_ == nullptr) {
    TRACE(1, "Plugin library %s is not a plugin: %s", path.c_str(), library_.Error().c_str());
    getObjectInfo_ = nullptr;
    return false;
  }
  if (const auto getSystem = library_.FunctionNamed<VeloraGetPluginSystemVersion>("GetPluginSystemVersion"))
    systemVersion = getSystem();
  // The name is copied, reading at most kMaxNameLength bytes even without a terminator; null
  // becomes an empty name.
  const char* text = getName();
  name = text != nullptr ? std::string(text, strnlen(text, kMaxNameLength)) : std::string();
  version = getVersion();
  // A count of -3 becomes 0 and one of 1000 becomes 256, so loops up to objectCount stay bounded.
  objectCount = std::clamp(getCount(), 0, kMaxObjects);
  loaded = true;
  return true;
}

const VeloraPluginObjectInfo* PluginDll::ObjectInfo(std::int32_t index) const {
  if (!loaded || index < 0 || index >= objectCount) return nullptr;
  const VeloraPluginObjectInfo* info = getObjectInfo_(index);
  // The table version is tested before Kind, whose position is known only for that version.
  // Callers may call Kind unchecked, but must test Create and Version themselves.
  if (info == nullptr || info->tableVersion != kVeloraObjectInfoTableVersion || info->Kind == nullptr) return nullptr;
  return info;
}

std::int32_t PluginDll::ObjectKind(std::int32_t index) const {
  const VeloraPluginObjectInfo* info = ObjectInfo(index);
  return info != nullptr ? info->Kind(info) : -1;
}
