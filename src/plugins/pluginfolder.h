#pragma once
// PluginFolder: the plugin libraries of one folder whose extension is
// exactly the given text (case kept) and whose system version is 0.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/plugindll.h"

class PluginFolder {
 public:
  // Loads every library of the folder (a program path ending in a
  // backslash) named "<anything>.<extension>".
  void Scan(const std::string& folderText, const std::string& extensionText);
  // The object infos of that kind over every library, in library and index order.
  std::int32_t CountPlugins(std::int32_t kind) const;
  // False, writing nothing, when capacity is below the count.
  bool GetPlugins(std::int32_t kind, const VeloraPluginObjectInfo** infos, std::int32_t capacity) const;
  void Clear() { dlls.clear(); }

  std::vector<std::unique_ptr<PluginDll>> dlls;
  std::string folder;
  std::string extension;

 private:
  std::vector<const VeloraPluginObjectInfo*> Infos(std::int32_t kind) const;
};
