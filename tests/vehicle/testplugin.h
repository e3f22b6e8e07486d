/*
 * Answers the telemetry plugin interface with captureless lambdas, so each entry of the table is a
 * plain function that finds its object again from the pointer it is given. Data flows one way,
 * from the caller's record pointers into vectors a test reads afterwards, except for the
 * commentary poll, which can write back. The two need flags and the version are read at call time,
 * so a test may change them between calls. Table() hands out a reference into the object, which
 * therefore has to outlive its registration.
 */
#pragma once
// A plugin registered in process: its operation table calls back into this
// object, which keeps a copy of every record it was handed and can hand a
// commentary request back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vehicle/plugins/pluginapi.h"

class TestPlugin {
 public:
  explicit TestPlugin(std::uint32_t interfaceVersion) : version(interfaceVersion) {
    info_.owner = this;
    // The version call passes the info pointer and no object, so the owner is reached by treating
    // that pointer as the InfoBlock around it. This works only for the info stored in info_.
    info_.info.InterfaceVersion = [](const VeloraPluginInfo* info) {
      return reinterpret_cast<const InfoBlock*>(info)->owner->version;
    };
    table_.object = this;
    table_.Info = [](void* self) -> const VeloraPluginInfo* { return &Self(self).info_.info; };
    table_.Startup = [](void* self) { ++Self(self).startups; };
    table_.Shutdown = [](void* self) { ++Self(self).shutdowns; };
    table_.NeedsTelemetry = [](void* self) -> std::uint8_t { return Self(self).wantsTelemetry ? 1 : 0; };
    table_.TakeTelemetry = [](void* self, const PluginTelemetry* record) {
      Self(self).telemetry.push_back(*record);
    };
    table_.NeedsScoring = [](void* self) -> std::uint8_t { return Self(self).wantsScoring ? 1 : 0; };
    table_.TakeScoring = [](void* self, const PluginScoringHeader* header, const char* events,
                            const PluginVehicleScoring* vehicles) {
      // The header and text are copied here, since the caller's buffers need not last past the
      // call. The events pointer must be a terminated string and not null.
      Scoring taken{*header, events, {}};
      // The array carries no length of its own: the header's vehicleCount says how many entries
      // may be read, and 0 leaves the list empty.
      taken.vehicles.assign(vehicles, vehicles + header->session.vehicleCount);
      Self(self).scoring.push_back(std::move(taken));
    };
    table_.SessionStarted = [](void* self) { ++Self(self).sessionStarts; };
    table_.SessionEnded = [](void* self) { ++Self(self).sessionEnds; };
    table_.TakeTelemetryExtended = [](void* self, const PluginTelemetryExtended* record) {
      TestPlugin& plugin = Self(self);
      // Stored before the callback runs, so the callback already finds this record at the end of
      // extendedTelemetry.
      plugin.extendedTelemetry.push_back(*record);
      if (plugin.onExtendedTelemetry) plugin.onExtendedTelemetry(*record);
    };
    table_.TakeScoringExtended = [](void* self, const PluginScoringHeaderExtended* header, const char* events,
                                    const PluginVehicleScoringExtended* vehicles) {
      ScoringExtended taken{*header, events, {}};
      taken.vehicles.assign(vehicles, vehicles + header->session.vehicleCount);
      Self(self).extendedScoring.push_back(std::move(taken));
    };
    table_.PollCommentaryRequest = [](void* self, CommentaryRequest* request) -> std::uint8_t {
      TestPlugin& plugin = Self(self);
      // The request is logged before it is overwritten, so pollsSeen shows what the caller passed
      // in. The answer is not used up: later polls return it again until the test resets it.
      plugin.pollsSeen.push_back(*request);
      if (!plugin.commentary) return 0;
      *request = *plugin.commentary;
      return 1;
    };
  }
  // Both info_.owner and table_.object hold this object's address, so a copy would call back into
  // the original.
  TestPlugin(const TestPlugin&) = delete;
  TestPlugin& operator=(const TestPlugin&) = delete;

  const VeloraTelemetryPlugin& Table() const { return table_; }

  struct Scoring {
    PluginScoringHeader header;
    std::string events;
    std::vector<PluginVehicleScoring> vehicles;
  };
  struct ScoringExtended {
    PluginScoringHeaderExtended header;
    std::string events;
    std::vector<PluginVehicleScoringExtended> vehicles;
  };

  std::uint32_t version;
  bool wantsTelemetry = true;
  bool wantsScoring = true;
  int startups = 0;
  int shutdowns = 0;
  int sessionStarts = 0;
  int sessionEnds = 0;
  std::vector<PluginTelemetry> telemetry;
  std::vector<PluginTelemetryExtended> extendedTelemetry;
  std::vector<Scoring> scoring;
  std::vector<ScoringExtended> extendedScoring;
  // The request handed back when asked (none: nothing to say), and the
  // requests as the feed handed them over.
  std::optional<CommentaryRequest> commentary;
  std::vector<CommentaryRequest> pollsSeen;
  // Called with each extended telemetry record as it arrives.
  std::function<void(const PluginTelemetryExtended&)> onExtendedTelemetry;

 private:
  struct InfoBlock {
    // Has to stay the first member: the version call casts a pointer to it into a pointer to the
    // block.
    VeloraPluginInfo info;
    TestPlugin* owner;
  };
  static TestPlugin& Self(void* self) { return *static_cast<TestPlugin*>(self); }

  InfoBlock info_{};
  VeloraTelemetryPlugin table_{};
};
