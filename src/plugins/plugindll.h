#pragma once
// PluginDll: one plugin library, loaded from a real path. It is a plugin
// when it exports the four required functions; then its name (read bounded),
// version, object count and system version (0 without the optional export)
// are known. The library is closed when the object goes.
#include <cstdint>
#include <string>

#include "platform/sharedlibrary.h"

struct VeloraPluginObjectInfo;

class PluginDll {
 public:
  // The longest plugin name kept; longer ones are cut.
  static constexpr std::size_t kMaxNameLength = 255;
  // More objects than this from one library are not believed.
  static constexpr std::int32_t kMaxObjects = 256;

  // False, with a trace line holding the loader's text, when the library
  // does not load or is not a plugin.
  bool Load(const std::string& path);
  bool loaded = false;
  const std::string& ModulePath() const { return library_.LoadedPath(); }
  std::string name;
  std::uint32_t version = 0;
  std::int32_t objectCount = 0;
  float systemVersion = 0.0f;
  // The object info of that index; null outside 0..objectCount-1, when the
  // library gives none, or when its table is not one this program knows.
  const VeloraPluginObjectInfo* ObjectInfo(std::int32_t index) const;
  // ObjectInfo's kind; -1 without a usable info.
  std::int32_t ObjectKind(std::int32_t index) const;

 private:
  platform::SharedLibrary library_;
  const VeloraPluginObjectInfo* (*getObjectInfo_)(std::int32_t) = nullptr;
};
