/*
 * Places an animated figure with a sign beside the grid spots of the active cars. Build makes one
 * record per car, opens the archives and lets BuildFigure choose mesh, place, motion and sign; the
 * sign then shows the car's number and the driver's flag. Animate moves on the figures near the
 * camera. Records and cars share the same index, which also numbers the instance and material
 * names. Build only clears old records, so Destroy must run before it is called again, or the old
 * signs stay in the engine.
 */
#include "racecontrol/gridfigures/gridfigures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/config.h"
#include "app/materialtextures.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/trace.h"
#include "foundation/math/matrix3.h"
#include "profile/content/nationalitylist.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/grid/pitboxlogos.h"
#include "racecontrol/pitarea/groundbelow.h"
#include "racecontrol/pitarea/numberedname.h"
#include "racecontrol/pitarea/scopedpitarchive.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

// BuildFigure picks one with a remainder of 3, which must follow the length of this list.
constexpr const char* kMeshes[] = {"GRIDGIRLA.KVM", "GRIDGIRLB.KVM", "GRIDGIRLC.KVM"};
constexpr const char* kSignMesh = "GGIRLSIGN.KVM";
constexpr float kFigureDrop = 1.02f;
constexpr float kSignLift = 0.2f;
constexpr std::size_t kMaxFlagName = 31;
// Names shorter than this get ".BMP" added, so 26 characters become 30; names of 27 to 31
// characters are used as they are.
constexpr std::size_t kFlagWithoutExtension = 27;

// Puts a sign texture from outside text in the material; a name that is no
// plain file name leaves the material's default. The dressed material then
// takes the sign's number into its name: signs share their materials by
// name, so without that the next sign would bring no material of its own
// and every sign would show the pictures put in last.
void DressSign(std::int32_t index, const char* material, const std::optional<std::string>& texture,
               const char* fallback, const std::string& source) {
  if (!texture) TRACE(1, "grid sign %s keeps its default texture: \"%s\" is no plain file name", material, source.c_str());
  // With a good texture the material's default is the second choice; without one the default moves
  // up to first.
  AdjustMaterialTextures(material, 0, texture ? texture->c_str() : fallback, texture ? fallback : nullptr, nullptr,
                         false, nullptr);
  SceneEngineService& engine = Linked<SceneEngineService>();
  SceneMaterial* dressed = engine.FindMaterial(MaterialLibraryFor(nullptr), material);
  // For index 7, WCNUMBER becomes WCNUMBER_07.
  if (dressed != nullptr) engine.SetMaterialName(dressed, (material + NumberedName("_%02d", index)).c_str());
}

}  // namespace

std::optional<std::string> NumberTexture(const std::string& carNumber) {
  std::string name = carNumber + ".BMP";
  // A car number comes from outside texts and could hold folder parts, so the finished name is
  // checked; number 27 gives 27.BMP.
  if (!IsPlainFileName(name)) return std::nullopt;
  return name;
}

std::optional<std::string> FlagTexture(const char* nationality) {
  std::string name = std::string(nationality != nullptr ? nationality : "").substr(0, kMaxFlagName);
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() < kFlagWithoutExtension) name += ".BMP";
  if (!IsPlainFileName(name)) return std::nullopt;
  return name;
}

void GridFigures::Build() {
  const std::vector<Slot*> cars = FieldVehicles().Active();
  figures.clear();
  for (const Slot* car : cars) {
    auto record = std::make_unique<GridFigure>();
    // Start positions 1, 4, 7 and so on keep detail level 0 and those between get 1, except that a
    // car of control kind 0 keeps level 0 wherever it starts.
    const bool thinnedOut = (car->entry.startPosition - 1) % 3 != 0 && car->ControlKind() != 0;
    record->figure.detailLevel = thinnedOut ? 1 : 0;
    figures.push_back(std::move(record));
  }

  std::vector<std::unique_ptr<ScopedPitArchive>> archives;
  std::string scene = Linked<PlayerFileItems>().sceneFile.value.Text();
  // Cuts the extension to get the base of the archive names; without a dot the position is clamped
  // to the length and nothing is erased.
  scene.erase(std::min(scene.find_last_of('.'), scene.size()));
  for (const std::string& path : {scene + ".MAS", scene + "MAP.MAS"}) {
    archives.push_back(std::make_unique<ScopedPitArchive>(path));
    // The scene's own archives may be missing and building goes on, while a missing shared archive
    // below ends it.
    if (!archives.back()->IsOpen()) TRACE(1, "Could not load %s", path.c_str());
  }
  for (const char* shared : {"CDB.MAS", "CMAPS.MAS"}) {
    archives.push_back(std::make_unique<ScopedPitArchive>(config.ShadersDir + shared));
    if (!archives.back()->IsOpen()) {
      TRACE(1, "Could not load %s", shared);
      // The records stay in the list without having been built.
      return;
    }
  }
  // Runs while the archives above are still held, as meshes and textures come from them.
  for (std::size_t i = 0; i < figures.size(); ++i) BuildFigure(static_cast<std::int32_t>(i), *cars[i], *figures[i]);
  for (auto& record : figures) record->figure.ApplyPose();
  TRACE(2, "Grid figures: %d of %zu cars have a figure beside their grid spot", StandingCount(), figures.size());
}

std::int32_t GridFigures::StandingCount() const {
  std::int32_t standing = 0;
  for (const auto& record : figures) standing += record->figure.instance != nullptr ? 1 : 0;
  return standing;
}

// Order matters here: the place is settled before the heading is varied, and the sign is created
// before it is dressed, since dressing finds the material by name.
void GridFigures::BuildFigure(std::int32_t index, const Slot& car, GridFigure& record) {
  AnimatedObject& figure = record.figure;
  figure.Load(NumberedName("GridModel%02d", index).c_str(), kMeshes[randGenerator.Next() % 3], nullptr, false);

  Vector3 spot;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGridSpot(car, spot, angles);
  Matrix3 turn;
  Matrix3::FromAngles(angles, turn);
  const float r1 = randomSource.NextUnit();
  const float r2 = randomSource.NextUnit();
  Vector3 place;
  // The offset is in the grid spot's own axes, so it turns with the car. With both draws at 0 it
  // is 1.25 back along z; with both at 1 it is 0.25 along x and 1.0 back.
  turn.TransformPoint(spot, {0.25f * r2, 0.0f, 0.25f * r1 - 1.25f}, place);
  // The spot's own height stands in until ground is found, so the sign has a height either way.
  float ground = place.y;
  if (figure.instance != nullptr) {
    Vector3 low;
    Vector3 high;
    const bool boxed = Linked<SceneEngineService>().InstanceBoundingBox(figure.instance, low, high);
    if (const std::optional<float> height = GroundBelow(place)) {
      ground = *height;
      // Lifts the figure by the depth of its box: with ground at 10 and low.y at -1, place.y is
      // 11, and the pose below is set at 9.98.
      place.y = ground - (boxed ? low.y : 0.0f);
    }
  }
  turn.RotateLocal({0.0f, 0.1f * randomSource.NextUnit(), 0.0f});
  // Keeps only the turn about the vertical axis, so figure and sign stand upright on a sloping
  // grid.
  const Vector3 heading{0.0f, -std::atan2(turn.m[2][0], turn.m[0][0]), 0.0f};
  figure.SetPose({place.x, place.y - kFigureDrop, place.z}, heading);

  const char* motion = (randGenerator.Next() & 1) != 0 ? "GIRLA" : "GIRLB";
  figure.AddChannel(motion, (std::string(motion) + ".ANM").c_str());
  if (!figure.channels.empty()) {
    // Stretches the loop by a random share: a draw of 0.5 on 100 frames gives 110. With the random
    // start time as well, neighbours with the same motion do not move in step.
    const float end = (1.0f + 0.2f * randomSource.NextUnit()) * figure.channels.front().toFrame;
    figure.SetChannelWindow(0, 0.0f, end);
    record.loopLength = end;
    record.animationTime = randomSource.NextUnit() * end;
  }

  if (figure.instance == nullptr) return;
  SceneEngineService& engine = Linked<SceneEngineService>();
  record.sign = engine.CreateInstance(NumberedName("GridSign%02d", index).c_str(), kSignMesh, nullptr, 0);
  if (record.sign == nullptr) return;
  // Uses the ground height and not the figure's lowered pose, so the sign stays 0.2 above the
  // ground.
  engine.SetInstancePose(record.sign, {place.x, ground + kSignLift, place.z}, heading);
  engine.AddInstanceToScene(record.sign);
  // A current driver outside the list is pulled to the nearest valid entry before indexing, and a
  // nationality past the end takes the last one.
  const Slot::Driver& driver = car.drivers[static_cast<std::size_t>(std::clamp<std::int32_t>(car.entry.currentDriver, 0, Slot::kDriverCount - 1))];
  const char* nationality = kNationalities[std::min<std::size_t>(driver.nationality, kNationalityCount - 1)];
  DressGridSign(index, car.carNumberText, nationality);
}

void DressGridSign(std::int32_t index, const std::string& carNumber, const char* nationality) {
  DressSign(index, "WCNUMBER", NumberTexture(carNumber), "WCNUMBER.BMP", carNumber);
  DressSign(index, "WCFLAG", FlagTexture(nationality), "WCFLAG.BMP", nationality != nullptr ? nationality : "");
}

void GridFigures::Destroy() {
  if (StandingCount() > 0) TRACE(2, "Grid figures: %d figures and their signs leave the grid", StandingCount());
  SceneEngineService& engine = Linked<SceneEngineService>();
  for (auto& record : figures) {
    // The record holds the sign as a plain pointer, so it must be destroyed by hand before the
    // records are cleared.
    if (record->sign != nullptr) engine.DestroyInstance(record->sign);
  }
  figures.clear();
}

void GridFigures::Animate(float frameTime) {
  float camera[3];
  // Without a camera position the figures hold still for this frame.
  if (!Linked<CamManService>().CurrentCameraPosition(camera)) return;
  const Vector3 eye{camera[0], camera[1], camera[2]};
  for (auto& record : figures) {
    AnimatedObject& figure = record->figure;
    // Compares squared distances to save the root. A figure out of range keeps its animation time
    // and goes on from there when the camera comes near.
    if (figure.instance == nullptr || (figure.position - eye).LengthSquared() >= kAnimatedRangeSquared) continue;
    record->animationTime += frameTime;
    // Carries the rest over: with a loop of 110, a time of 110.5 becomes 0.5. One subtraction is
    // enough as long as a frame is shorter than the loop.
    if (record->animationTime > record->loopLength) record->animationTime -= record->loopLength;
    figure.Evaluate(record->animationTime);
  }
}
