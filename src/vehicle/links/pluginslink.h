#pragma once
// What the vehicles' plugin feed asks of the plugin manager. The plain form
// has no plugins loaded.
#include <cstdint>

struct VeloraHardwarePlugin;
struct VeloraTelemetryPlugin;

class VehiclePlugins {
 public:
  virtual ~VehiclePlugins() = default;
  // Whether plugins are fed, the plugins in list order (null outside
  // 0..count-1), and the one hardware plugin (null when none).
  virtual bool PluginsEnabled() { return false; }
  virtual std::int32_t PluginCount() { return 0; }
  virtual const VeloraTelemetryPlugin* Plugin(std::int32_t /*n*/) { return nullptr; }
  virtual const VeloraHardwarePlugin* HardwarePlugin() { return nullptr; }
};
