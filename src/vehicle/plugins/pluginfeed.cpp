/*
 * Walks the plugin manager's list and gives each plugin the records its interface version calls
 * for. The version and the plugin's own "needs" answers are asked afresh on every send, so nothing
 * about a plugin is remembered between calls. Telemetry records live on the stack for one call,
 * while scoring records are built in two member arrays that are cleared and refilled for each
 * plugin in turn. The event text is shared with the dynamics manager and is cleared after each
 * scoring delivery.
 */
#include "vehicle/plugins/pluginfeed.h"

#include <algorithm>
#include <optional>

#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/pluginslink.h"
#include "vehicle/plugins/commentaryrequest.h"
#include "vehicle/plugins/pluginapi.h"
#include "vehicle/plugins/plugincommentary.h"
#include "vehicle/plugins/pluginracecontrol.h"
#include "vehicle/plugins/telemetryfill.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::uint32_t kScoringVersion = 2;
constexpr std::uint32_t kExtendedVersion = 3;
constexpr std::size_t kSpareRecords = 5;

// Calls work with every plugin of the manager's list, in order.
template <typename Work>
void ForEachPlugin(Work&& work) {
  // The count is read once before the loop, and a null entry in the list is passed over.
  VehiclePlugins& plugins = Linked<VehiclePlugins>();
  const std::int32_t count = plugins.PluginCount();
  for (std::int32_t n = 0; n < count; ++n) {
    if (const VeloraTelemetryPlugin* plugin = plugins.Plugin(n)) work(*plugin);
  }
}

void Call(void (*operation)(void*), void* object) {
  if (operation != nullptr) operation(object);
}

// A missing operation counts as "no", so a plugin without NeedsTelemetry or NeedsScoring gets no
// such records.
bool Asks(std::uint8_t (*operation)(void*), void* object) { return operation != nullptr && operation(object) != 0; }

// The array holds at least `count` records: when it is smaller it is made
// anew with count + kSpareRecords. Every record is zeroed.
template <typename Record>
void PrepareRecords(std::vector<Record>& records, std::size_t count) {
  // With an empty array and 20 cars this makes 25 records, which then serve up to 25 cars without
  // another allocation. Growing replaces the storage, so a pointer from an earlier data() must not
  // be kept.
  if (records.size() < count) records.assign(count + kSpareRecords, Record{});
  // The fill covers the spare records too, so no car from the previous call remains beyond the
  // current count.
  std::fill(records.begin(), records.end(), Record{});
}

}  // namespace

std::uint32_t PluginFeed::InterfaceVersion(const VeloraTelemetryPlugin& plugin) {
  if (plugin.Info == nullptr) return 0;
  const VeloraPluginInfo* info = plugin.Info(plugin.object);
  // An info object without its own version function also reads as 0, which puts the plugin on the
  // plain telemetry path and gives it no scoring.
  return info != nullptr && info->InterfaceVersion != nullptr ? info->InterfaceVersion(info) : 0;
}

bool PluginFeed::Active() {
  VehiclePlugins& plugins = Linked<VehiclePlugins>();
  // The named hardware plugin is enough by itself, even when the list is empty.
  return plugins.PluginsEnabled() && (plugins.PluginCount() > 0 || plugins.HardwarePlugin() != nullptr);
}

void PluginFeed::Startup() {
  if (const VeloraHardwarePlugin* hardware = Linked<VehiclePlugins>().HardwarePlugin())
    Call(hardware->Startup, hardware->object);
  ForEachPlugin([](const VeloraTelemetryPlugin& plugin) { Call(plugin.Startup, plugin.object); });
}

void PluginFeed::Shutdown() {
  if (const VeloraHardwarePlugin* hardware = Linked<VehiclePlugins>().HardwarePlugin())
    Call(hardware->Shutdown, hardware->object);
  ForEachPlugin([](const VeloraTelemetryPlugin& plugin) { Call(plugin.Shutdown, plugin.object); });
  scoring_ = {};
  extended_ = {};
}

void PluginFeed::SessionStarted() {
  ForEachPlugin([](const VeloraTelemetryPlugin& plugin) {
    if (InterfaceVersion(plugin) >= kExtendedVersion) Call(plugin.SessionStarted, plugin.object);
  });
}

void PluginFeed::NotifySessionEnd() {
  ForEachPlugin([](const VeloraTelemetryPlugin& plugin) {
    if (InterfaceVersion(plugin) >= kExtendedVersion) Call(plugin.SessionEnded, plugin.object);
  });
}

void PluginFeed::SendTelemetry(float dt) {
  Slot* player = dynMan_.PlayerSlot();
  // Without a player's car the hardware plugin gets nothing either.
  if (player == nullptr) return;
  Vehicle& car = player->vehicle;
  if (const VeloraHardwarePlugin* hardware = Linked<VehiclePlugins>().HardwarePlugin()) {
    if (hardware->TakeTelemetry != nullptr) {
      HardwareTelemetry record;
      FillHardwareTelemetry(car, dt, record);
      hardware->TakeTelemetry(hardware->object, &record);
    }
  }
  ForEachPlugin([&](const VeloraTelemetryPlugin& plugin) {
    if (!Asks(plugin.NeedsTelemetry, plugin.object)) return;
    // Version 2 still takes the plain record here; the extended one starts at 3. The operation is
    // checked before the record is filled, to spare the work.
    if (InterfaceVersion(plugin) < kExtendedVersion) {
      if (plugin.TakeTelemetry == nullptr) return;
      PluginTelemetry record;
      FillTelemetryWithWheels(car, dt, record);
      plugin.TakeTelemetry(plugin.object, &record);
    } else {
      if (plugin.TakeTelemetryExtended == nullptr) return;
      PluginTelemetryExtended record;
      FillTelemetryExtended(car, dt, record);
      plugin.TakeTelemetryExtended(plugin.object, &record);
    }
  });
}

void PluginFeed::SendScoring() {
  ForEachPlugin([this](const VeloraTelemetryPlugin& plugin) {
    const std::uint32_t version = InterfaceVersion(plugin);
    if (version >= kExtendedVersion) {
      SendPluginScoringExtended(plugin);
      // Polled even when the plugin wants no scoring, because the NeedsScoring check returns only
      // from the call above.
      PollCommentary(plugin);
    } else if (version == kScoringVersion) {
      SendPluginScoring(plugin);
    }
  });
}

const char* PluginFeed::PrepareEventText() {
  EventText& text = dynMan_.eventText;
  if (!text.Exists()) text.Create();
  return text.Text().c_str();
}

void PluginFeed::SendPluginScoring(const VeloraTelemetryPlugin& plugin) {
  if (!Asks(plugin.NeedsScoring, plugin.object)) return;
  // A negative count would turn into a huge size_t, so it is raised to 0 first.
  const auto count = static_cast<std::size_t>(std::max(dynMan_.activeCount, 0));
  PrepareRecords(scoring_, count);
  const char* events = PrepareEventText();
  PluginScoringHeader header{};
  FillScoringHeader(header.session);
  for (std::size_t k = 0; k < count; ++k)
    FillVehicleScoring(*dynMan_.Active(static_cast<std::int32_t>(k)), scoring_[k]);
  // The array can be longer than the number of cars, so the plugin must go by the header's
  // vehicleCount and not expect an end mark.
  if (plugin.TakeScoring != nullptr) plugin.TakeScoring(plugin.object, &header, events, scoring_.data());
  // Must follow the call, which still reads the text through `events`. It runs even if the plugin
  // has no TakeScoring.
  dynMan_.eventText.Clear();
}

void PluginFeed::SendPluginScoringExtended(const VeloraTelemetryPlugin& plugin) {
  if (!Asks(plugin.NeedsScoring, plugin.object)) return;
  const auto count = static_cast<std::size_t>(std::max(dynMan_.activeCount, 0));
  PrepareRecords(extended_, count);
  const char* events = PrepareEventText();
  PluginScoringHeaderExtended header{};
  FillScoringHeader(header.session);
  FillScoringHeaderExtended(header);
  // Looked up once before the loop, as every car's record is measured against the same leader.
  const Slot* leader = FindLeader();
  for (std::size_t k = 0; k < count; ++k)
    FillVehicleScoringExtended(*dynMan_.Active(static_cast<std::int32_t>(k)), leader, extended_[k]);
  if (plugin.TakeScoringExtended != nullptr)
    plugin.TakeScoringExtended(plugin.object, &header, events, extended_.data());
  dynMan_.eventText.Clear();
}

void PluginFeed::PollCommentary(const VeloraTelemetryPlugin& plugin) {
  if (plugin.PollCommentaryRequest == nullptr) return;
  // Zeroed first, so a plugin that reports success but writes no name is refused for an empty
  // name.
  CommentaryRequest request{};
  if (plugin.PollCommentaryRequest(plugin.object, &request) == 0) return;
  if (const std::optional<PluginCommentaryEvent> event = ReadCommentaryRequest(request)) {
    // The name pointer belongs to `event` and ends with this block, so the commentary must copy
    // the name to keep it.
    Linked<PluginCommentary>().PlayEvent(event->name.c_str(), event->values[0], event->values[1], event->values[2],
                                         event->flags);
  }
}

const Slot* PluginFeed::FindLeader() const {
  for (std::int32_t k = 0; k < dynMan_.activeCount; ++k) {
    const Slot* slot = dynMan_.Active(k);
    // The first match in active order wins; a null slot is skipped before race control is asked
    // about it.
    if (slot != nullptr && Linked<PluginRaceControl>().Standing(*slot).place == 1) return slot;
  }
  return nullptr;
}
