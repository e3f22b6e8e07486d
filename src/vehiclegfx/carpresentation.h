#pragma once
// CarPresentation: the program's car presentation. The vehicles reach it as
// their presentation (VehiclePresentation): it expands each slot's graphics
// description, loads and releases each slot's car graphics and answers what
// the car asks of them. The renderer reaches it as its car link
// (VehicleDrawLink): the active cars and their instances. The calls it does
// not answer keep their plain behaviour.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "scene/vehicledrawlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehiclegfx/playerdatalog.h"

class VehicleGraphics;
class VidMan;

class CarPresentation final : public VehiclePresentation, public VehicleDrawLink {
 public:
  // Cars are loaded into the video manager's track scene.
  explicit CarPresentation(VidMan& vidMan);
  ~CarPresentation() override;

  // "" when the slot has no vehicle-list entry or its graphics file cannot
  // be read (traced).
  std::string ExpandGraphicsDescription(Slot& slot) override;
  // The slot's graphics from the description (a scene file name; "" for
  // the placeholder car), after releasing any it had.
  void LoadGraphics(Slot& slot, const std::string& description) override;
  void ReleaseGraphics(Slot& slot) override;
  // The car's pose; the first pose after a load also checks the collision
  // body against the one the car's physics file declares.
  void SetPose(Slot& slot, const Vector3& position, const Vector3& angles, const Matrix3& orientation) override;
  void SetWheelState(Slot& slot, std::int32_t wheel, float travel, float rotation, float steering) override;
  void SetRimRadius(Slot& slot, std::int32_t wheel, float radius) override;
  void SetBodyPoints(Slot& slot, const Vector3* points, std::int32_t count) override;
  // A slot without graphics keeps the plain answers (every wheel, no lights).
  bool HasWheelPart(const Slot& slot, std::int32_t wheel) override;
  bool HasLightsPart(const Slot& slot) override;
  void SetGraphicalOffset(Slot& slot, const Vector3& offset) override;
  void SetTachometerMax(Slot& slot, float rpm) override;
  bool BodyBox(const Slot& slot, Vector3& min, Vector3& max) override;
  const Instance* CollisionBody(const Slot& slot, Vector3& offset) override;
  bool FlowPoint(const Slot& slot, Vector3& point) override;
  const char* PartInstanceName(const Slot& slot, std::int32_t part) override;
  bool CockpitEye(const Slot& slot, Vector3& position, Vector3& angles) override;
  void PrepareMirror(Slot& slot) override;

  // Damage (carpresentationdamage.cpp): dents, repairs and parts that come
  // off. Impacts and part states from peers and replays are checked here.
  void ApplyImpact(Slot& slot, double time, const Vector3& point, const Vector3& deformation) override;
  void RepairDamage(Slot& slot, double time, bool full) override;
  std::uint32_t PartStates(const Slot& slot) override;
  void ApplyPartStates(Slot& slot, std::uint32_t states) override;
  PartRecord GetPartRecord(const Slot& slot) override;
  void ApplyPartRecord(Slot& slot, const PartRecord& record) override;

  // Sparks (carpresentationsparks.cpp): scrapes mark the body of a car whose
  // own graphics allow it, the body model's pending sparks and the thrown
  // emitters, and the fixed points of another machine's spark bits.
  bool MarksAllowed(const Slot& slot) override;
  void MarkBody(Slot& slot, std::int32_t feeler, std::int32_t kind, float strength, const Vector3& point) override;
  void TakeCornerSpark(Slot& slot, std::int32_t kind, std::uint8_t strength, const Vector3& velocity) override;
  void EmitEffects(Slot& slot, const Matrix3& orientation, const Vector3& position, const HatPolygon* ground,
                   bool emit) override;
  bool SparkPoint(const Slot& slot, std::int32_t bit, PackedSpark& spark) override;
  Reaction* OwnReaction(const Slot& slot) override;

  // Each frame's drawing, the view mode and the engine values shown.
  void SetDrawState(Slot& slot, const CarDrawState& state) override;
  void SetViewMode(Slot& slot, std::int32_t mode) override;
  void ResetGraphics(Slot& slot) override;
  std::int32_t ViewMode(const Slot& slot) override;
  void SetEngineValues(Slot& slot, float a, float b, float c) override;

  std::int32_t CarCount() override;
  DrawListCar Car(std::int32_t n) override;
  Instance* CarInstance(std::int32_t n) override;
  // The cameras decide which car is watched and from where.
  std::int32_t ViewedCar() override;
  Vector3 ViewAngles() override;
  bool ViewShowsExtraCars() override;
  void RestoreViewMode(std::int32_t n) override;
  void ReduceCar(std::int32_t n) override;
  // The viewed car's dashboard, while it is seen from its own cockpit.
  void UpdateCockpit(std::int32_t n) override;

  // The instance of a car part the collision objects bind when it comes
  // off: kind 3 the tyre of wheel index, 4 the front (0) or rear (1) wing,
  // 5 debris part index; null when the car's graphics have none.
  Instance* PartInstance(std::int32_t kind, std::int32_t slotId, std::int32_t index) const;

  // Setups: the player's setup folders for the session, each car's setup
  // file, and the garage setup written back for the player's car.
  void PrepareSetups() override;
  void SelectSetup(Slot& slot) override;
  void SavePlayerSetup(Slot& slot) override;

  // The player's telemetry log.
  std::string DataLogFileName() override { return dataLog_.FileName(); }
  void SetDataLogFileName(const std::string& name) override { dataLog_.SetFileName(name); }
  bool DataLogOpen() override { return dataLog_.IsOpen(); }
  std::int32_t DataLogInterval() override { return dataLog_.Interval(); }
  void OpenDataLog() override { dataLog_.Open(); }
  void CloseDataLog() override { dataLog_.Close(); }
  void WriteDataLogSample() override { dataLog_.WriteSample(); }
  void WriteDataLogStatus() override { dataLog_.WriteStatus(); }
  void WriteDataLogEvent(const Slot& slot, std::int32_t line, float time) override {
    dataLog_.WriteEvent(slot, line, time);
  }
  PlayerDataLog& DataLog() { return dataLog_; }

  // The slot's graphics; null before its first load.
  VehicleGraphics* Graphics(std::int32_t slotId) const;

 private:
  VehicleGraphics* Loaded(const Slot& slot) const;
  // The slot's graphics when they came from the car's own description.
  const VehicleGraphics* Described(const Slot& slot) const;
  VehicleGraphics* ActiveCar(std::int32_t n);
  void CheckCollisionBody(Slot& slot, VehicleGraphics& graphics);

  VidMan& vidMan_;
  std::map<std::int32_t, std::unique_ptr<VehicleGraphics>> graphics_;
  std::map<std::int32_t, bool> bodyChecked_;
  PlayerDataLog dataLog_;
};
