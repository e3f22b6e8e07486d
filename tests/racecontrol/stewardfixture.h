#pragma once
// Race control with the real message queues and dispatcher (the rig), a
// session clock the test advances frame by frame, and the modules around it standing in as
// small records: the network state, the keyboard, the track's length and
// the track scene's instances.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/input.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "engine/instances/instance.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/events/messagesource.h"
#include "racecontrolrig.h"
#include "scopeduserfolder.h"
#include "sessionclockstub.h"
#include "standinmodules.h"

class KeyboardStub : public HWInputService {
 public:
  bool IsKeyDown(std::int32_t scanCode) const override { return scanCode == 0x39 && spaceDown; }
  bool spaceDown = false;
};

class TrackLengthStub : public AIDatabaseService {
 public:
  float TrackLength() const override { return length; }
  float length = 4000.0f;
};

// Track-scene instances by name; remembers the frame each one was set to.
class TrackSceneStub : public SceneEngineService {
 public:
  void Add(const char* name) {
    auto instance = std::make_unique<Instance>(nullptr);
    std::strncpy(instance->name, name, Instance::kNameSize - 1);
    instances.push_back(std::move(instance));
  }
  SceneInstance* FindTrackInstance(const char* name) override {
    for (auto& instance : instances)
      if (std::strcmp(instance->name, name) == 0) return instance.get();
    return nullptr;
  }
  std::int32_t TrackInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
  SceneInstance* TrackInstance(std::int32_t n) override {
    return n >= 0 && n < TrackInstanceCount() ? instances[static_cast<std::size_t>(n)].get() : nullptr;
  }
  const char* InstanceName(const SceneInstance* instance) override { return instance->name; }
  void SetTextureFrameOffset(SceneInstance* instance, std::int32_t frame) override {
    frames[instance->name].push_back(frame);
  }
  bool FirstMeshPosition(SceneInstance* instance, float xyz[3]) override {
    const auto found = positions.find(instance->name);
    if (found == positions.end()) return false;
    xyz[0] = found->second.x;
    xyz[1] = found->second.y;
    xyz[2] = found->second.z;
    return true;
  }
  std::vector<std::unique_ptr<Instance>> instances;
  std::map<std::string, std::vector<std::int32_t>> frames;
  // World positions of the instances that have a mesh.
  std::map<std::string, Vector3> positions;
};

// Node 1 is the host, node 2 a peer that owns slot 2.
class SessionPeersStub : public MessageSource {
 public:
  static constexpr std::int32_t kHostNode = 1;
  static constexpr std::int32_t kPeerNode = 2;
  bool IsHost(std::int32_t node) const override { return node == kHostNode; }
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == kPeerNode && slotId == 2; }
};

class StewardFixture : public ::testing::Test, protected RaceControlRig {
 protected:
  static constexpr double kFrame = 0.125;
  // The session's results files go to a folder of the test's own.
  ScopedUserFolder userFolder;

  StewardFixture() {
    saved_ = {game.state, game.sessionType, game.sessionPhase, game.networkRole};
    game.state = Game::kRun;
    game.sessionPhase = 0;
    game.networkRole = 3;
    dataTree.DeleteChildren();
    // A season keeps the session the test chooses; no pre-race extras.
    settings.settingsType.value = kModeChampionship;
    settings.gridWalkthrough[kModeCurrent].value = 0;
    settings.formationLap[kModeCurrent].value = 0;
    settings.reconnaissance[kModeCurrent].value = 0;
  }
  ~StewardFixture() override {
    dataTree.DeleteChildren();
    game.state = saved_[0];
    game.sessionType = saved_[1];
    game.sessionPhase = saved_[2];
    game.networkRole = saved_[3];
  }

  // A mod key at the top of the mod's data tree.
  void ModKey(const char* name, const char* value) { dataTree.AddChild(name, value, "test.skm", nullptr); }

  void Start(std::int32_t type) {
    game.sessionType = type;
    steward.Init();
    steward.Restart();
    events.Dispatch();
  }

  // One frame: the received messages, the Steward, the local events, then
  // the clock moves on. A phase change is noted with the frame's time.
  void Frame() {
    const std::int32_t before = game.sessionPhase;
    const double at = clock.clock;
    received.Dispatch();
    steward.Update();
    sent.clear();
    for (std::int32_t n = 0; n < events.Count(); ++n) sent.push_back(events.Record(n));
    events.Dispatch();
    if (game.sessionPhase != before) phases.emplace_back(game.sessionPhase, at);
    clock.frame = kFrame;
    clock.clock += kFrame;
  }
  void RunTo(double time) {
    while (clock.clock < time) Frame();
  }
  // The time the session entered the phase; -1 when it did not.
  double PhaseTime(std::int32_t phase) const {
    for (const auto& [p, at] : phases)
      if (p == phase) return at;
    return -1.0;
  }

  PlayerFileItems settings;
  SessionClockStub clock;
  StatefulNetComm net;
  KeyboardStub keyboard;
  TrackLengthStub track;
  TrackSceneStub scene;
  // The phase changes seen, and the records the last frame raised.
  std::vector<std::pair<std::int32_t, double>> phases;
  std::vector<VehicleMessage> sent;

 private:
  std::array<std::int32_t, 4> saved_{};
  LinkRegistration<PlayerFileItems> settingsLink_{settings};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<NetCommService> netLink_{net};
  LinkRegistration<HWInputService> keyboardLink_{keyboard};
  LinkRegistration<AIDatabaseService> trackLink_{track};
  LinkRegistration<SceneEngineService> sceneLink_{scene};
};
