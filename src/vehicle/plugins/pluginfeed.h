#pragma once
// PluginFeed: what the dynamics manager hands the plugins the plugin
// manager loaded (reached through VehiclePlugins): the player's car's telemetry
// on every telemetry step, the session's scoring twice a second, session
// start and end, and the commentary events version-3 plugins ask for.
//
// The scoring record arrays only grow, to the active count + 5 when the
// active count passes their capacity, and are freed by Shutdown. Each call
// hands out freshly zeroed records. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vehicle/plugins/pluginrecords.h"

class DynMan;
class Slot;
struct VeloraTelemetryPlugin;

class PluginFeed {
 public:
  explicit PluginFeed(DynMan& dynMan) : dynMan_(dynMan) {}

  // The plugin manager is enabled and has plugins.
  bool Active();
  // Program start and end: the hardware plugin, then every plugin in list
  // order. Shutdown frees the record arrays.
  void Startup();
  void Shutdown();
  // Session start and end, for plugins of version 3 and above.
  void SessionStarted();
  void NotifySessionEnd();

  // The player's car's telemetry (a step of dt) to the hardware plugin and
  // to every plugin that wants it.
  void SendTelemetry(float dt);
  // Every plugin by version: 3 and above the extended scoring and then a
  // commentary request; 2 the scoring; below 2 nothing.
  void SendScoring();
  void SendPluginScoring(const VeloraTelemetryPlugin& plugin);
  void SendPluginScoringExtended(const VeloraTelemetryPlugin& plugin);
  // Asks the plugin for a commentary event and plays it when the plugin
  // filled in a request that reads well (ReadCommentaryRequest).
  void PollCommentary(const VeloraTelemetryPlugin& plugin);

  // Offsets 0..91 of both scoring headers, and one car's 148-byte record.
  void FillScoringHeader(PluginScoringSession& out);
  void FillVehicleScoring(Slot& slot, PluginVehicleScoring& out);
  // The car's extended record; leader: the car leading the session, or null.
  void FillVehicleScoringExtended(Slot& slot, const Slot* leader, PluginVehicleScoringExtended& out);
  // Offsets 92..487 of the extended header.
  void FillScoringHeaderExtended(PluginScoringHeaderExtended& out);

  std::size_t ScoringCapacity() const { return scoring_.size(); }
  std::size_t ExtendedCapacity() const { return extended_.size(); }

  // The interface version a plugin gives (0 without an info operation).
  static std::uint32_t InterfaceVersion(const VeloraTelemetryPlugin& plugin);

 private:
  // The first active car placed 1, or null.
  const Slot* FindLeader() const;
  // The event text exists from the first scoring call on.
  const char* PrepareEventText();

  DynMan& dynMan_;
  std::vector<PluginVehicleScoring> scoring_;
  std::vector<PluginVehicleScoringExtended> extended_;
};
