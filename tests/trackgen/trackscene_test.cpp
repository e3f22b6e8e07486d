// The circuits made at build time, loaded through the engine's own scene
// loader: instances and their flags, the ground under the centre line and
// across the verges, faces turned the right way, the timing and pit-lane
// triggers, and the lap length against the track database.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>

#include "contentfolder.h"
#include "engine/enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "foundation/archives/masfile.h"
#include "foundation/engine/engineswitches.h"
#include "engine/meshes/meshops.h"
#include "engine/reflections/reflectionmappers.h"
#include "trackdescriptions.h"
#include "pitlanelamps.h"
#include "trackmodel.h"

namespace {

// One triangle with its corners in the mesh's own order, on which the direction of its normal
// depends. The material name is a copy.
struct GroundFace {
  Vector3 corner[3];
  std::string material;
};

// The ground faces of a scene with a lookup by level position.
class GroundIndex {
 public:
  // The side of a square lookup cell in metres. Add and Under must use the same size, since both
  // turn positions into cells through Cell.
  static constexpr float kCell = 4.0f;

  // Enters the face in each cell its level bounding box meets, so that Under needs to look into
  // one cell only. A face from x = 3 to x = 9 goes into columns 0, 1 and 2. The pointers that
  // Under hands out refer into the face list, so they hold only until the next face is added.
  void Add(const GroundFace& face) {
    faces_.push_back(face);
    float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    for (const Vector3& p : face.corner) {
      low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
      low[1] = std::min(low[1], p.z), high[1] = std::max(high[1], p.z);
    }
    for (long x = Cell(low[0]); x <= Cell(high[0]); ++x)
      for (long z = Cell(low[1]); z <= Cell(high[1]); ++z) cells_[{x, z}].push_back(faces_.size() - 1);
  }

  // The faces whose level footprint holds (x, z): those it lies inside by more
  // than the margin, and all it touches.
  void Under(double x, double z, std::vector<const GroundFace*>& inside, std::vector<const GroundFace*>& touching,
             std::vector<double>& heights) const {
    // The results are emptied before the early return, so a caller that reuses its vectors sees no
    // faces left from an earlier position when there is nothing here.
    inside.clear(), touching.clear(), heights.clear();
    const auto found = cells_.find({Cell(static_cast<float>(x)), Cell(static_cast<float>(z))});
    if (found == cells_.end()) return;
    for (std::size_t index : found->second) {
      const GroundFace& face = faces_[index];
      const Vector3& a = face.corner[0];
      const Vector3& b = face.corner[1];
      const Vector3& c = face.corner[2];
      // Twice the signed area of the triangle seen from above; u, v and w are the weights of its
      // three corners at the point. Dividing by the signed area cancels the winding, so both
      // directions work, but an upright face has no such area. For corners (0,0), (4,0), (0,4) and
      // the point (1,1) the area term is 16 and the weights are 0.5, 0.25 and 0.25.
      const double area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      const double u = ((b.x - x) * (c.z - z) - (c.x - x) * (b.z - z)) / area;
      const double v = ((c.x - x) * (a.z - z) - (a.x - x) * (c.z - z)) / area;
      const double w = 1.0 - u - v;
      const double least = std::min({u, v, w});
      // A weight may fall slightly below zero through rounding, so a point on an edge shared by
      // two faces touches both.
      if (least < -1e-5) continue;
      // The touching faces and the heights grow together and share their indices. The list of
      // inside faces is shorter and does not line up with them.
      touching.push_back(&face);
      heights.push_back(u * a.y + v * b.y + w * c.y);
      // The wider margin leaves out points on or next to an edge. Two neighbours that merely share
      // an edge therefore do not count as overlapping, which is what the test for doubled ground
      // relies on.
      if (least > 1e-3) inside.push_back(&face);
    }
  }

  const std::vector<GroundFace>& Faces() const { return faces_; }

 private:
  // Rounding down, not towards zero, keeps the cells either side of the origin apart: -1 m falls
  // into cell -1 and +1 m into cell 0.
  static long Cell(float v) { return static_cast<long>(std::floor(v / kCell)); }
  std::vector<GroundFace> faces_;
  // Cells hold indices because the face list moves its elements when it grows.
  std::map<std::pair<long, long>, std::vector<std::size_t>> cells_;
};

// The order of the corners decides which way the normal points; swapping two of them reverses it.
// The tests use this to tell whether a face is turned towards the driver, the ground's top or the
// inside of the sky box.
Vector3 FaceNormal(const Vector3& f0, const Vector3& f1, const Vector3& f2) {
  Vector3 n;
  n.Cross(f0 - f1, f2 - f1);
  n.NormaliseSafe();
  return n;
}

// Gives each test a circuit as the engine loaded it, next to the model built from the same
// description, so the two can be compared. Load fills the scene, the model and the map of
// instances. The map holds bare pointers into the scene, so a test that goes through both circuits
// unloads the scene and clears the map before the next Load.
class CircuitSceneTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    // The scene and archive paths are relative to the content folder, so it has to be the working
    // folder before anything is loaded.
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    // The names the triggers' responses refer to are registered before a scene is read. No
    // callbacks are needed, since the tests look only at how the responses are linked.
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
  }

  // Loads the circuit's scene and builds its model from its description.
  void Load(const std::string& track) {
    const std::string file = "GameData\\Locations\\" + track + "\\" + track + ".scn";
    ASSERT_EQ(LoadScene(nullptr, &scene_, file.c_str(), Scene::kNoReport), 0) << LastErrorText();
    TrackDescription description;
    std::string error;
    ASSERT_TRUE(ReadTrackDescription(TrackDescriptionFolder() + track + ".trk", description, error)) << error;
    ASSERT_TRUE(model_.Build(description, error)) << error;
    // The static instances as read, those the visibility groups hold too.
    for (std::int32_t n = 0; n < GetMeshCount(*scene_); ++n) {
      Instance* instance = GetMesh(*scene_, n);
      // Moveable instances are left out, so the sky box, the cones and the sound sources have to
      // be found through the scene. The map is keyed by name, and a later instance would take the
      // place of an earlier one of the same name.
      if ((instance->flags & Instance::kMoveable) == 0) instances_[instance->name] = instance;
    }
  }

  Scene* scene_ = nullptr;
  TrackModel model_;
  std::map<std::string, Instance*> instances_;
};

constexpr const char* kTracks[] = {"KestrelRidge", "PortHalloran"};

TEST_F(CircuitSceneTest, InstancesCarryTheirFlagsMaterialsAndResponses) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const std::map<std::string, std::string> triggers = {{"XFINISH", "TIMING"},  {"XSECTOR1", "TIMING"},
                                                         {"XSECTOR2", "TIMING"}, {"XPITIN", "PITSTOP"},
                                                         {"XPITOUT", "PITSTOP"}};
    // Kestrel Ridge's description places a waving flag and a screen; Port
    // Halloran's neither.
    EXPECT_EQ(instances_.count("FLAG"), std::string(track) == "KestrelRidge" ? 1u : 0u);
    EXPECT_EQ(instances_.count("SCREEN"), std::string(track) == "KestrelRidge" ? 1u : 0u);
    // Counted for the check at the end: a lap of about 4260 m divided by 250 gives 17.04, hence 17
    // stretches, and 3410 m gives 13.64, hence 14.
    int grounds = 0;
    for (const auto& [name, instance] : instances_) {
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), 31u);
      if (name == "SKYBOXI" || name == "PITGLASSWORLD") continue;  // the sky, the glass's mirror world (below)
      ASSERT_EQ(instance->meshes.size(), 1u);
      const Mesh& mesh = *instance->meshes[0];
      // Only the three flags that decide how a car meets the mesh are compared; other flags may be
      // set without failing the test.
      const std::uint32_t kinds = mesh.flags & (Mesh::kHatTarget | Mesh::kCollTarget | Mesh::kHidden);
      if (name.rfind("GROUND", 0) == 0) {
        ++grounds;
        EXPECT_EQ(kinds, Mesh::kHatTarget);
      } else if (name.rfind("WALLS", 0) == 0) {
        EXPECT_EQ(kinds, Mesh::kCollTarget);
      } else if (name == "FLAG" || name == "SCREEN" || name == "MARKINGS" || name == "PITGLASS" ||
                 name == "HORIZON" || name == "BANKS" || std::regex_match(name, std::regex("NIGHTLIGHT[0-9]+GLOW")) ||
                 std::regex_match(name, std::regex("PITLAMP[0-9]+HEAD")) ||
                 std::regex_match(name, std::regex("PITBOX[0-9]{2}"))) {
        EXPECT_EQ(kinds, 0u);  // only drawn, never driven on or into
      } else {
        // Whatever fits none of the names above has to be a known trigger, so a new kind of
        // instance fails here until the test is told what flags it should carry.
        ASSERT_EQ(triggers.count(name), 1u);
        // A trigger is hit by cars but not drawn, and it is no ground to drive on.
        EXPECT_EQ(kinds, Mesh::kCollTarget | Mesh::kHidden);
        ASSERT_EQ(instance->responses.size(), 1u);
        EXPECT_STREQ(instance->responses[0]->actor->name, "VEHICLE");
        EXPECT_EQ(instance->responses[0]->response->name, triggers.at(name));
      }
      for (const MeshSection& section : mesh.sections) {
        EXPECT_LE(section.vertexCount, 65535);
        // In the pattern below, the alternatives ending in a dollar sign must match the whole
        // name, while the others are prefixes: ROAD accepts ROAD_ASPHALT, but FLAG accepts only
        // FLAG.
        const std::string material = section.material->name;
        // Every surface a car may touch names its terrain kind; the flag's
        // cloth, the screen's panel, the paint, the lamps, the pit boxes'
        // boards and the glass on the pit wall are only seen.
        EXPECT_TRUE(std::regex_search(
            material, std::regex("^(ROAD|KERB|GRASS|GRAVEL|WALL|X|FLAG$|SCREEN$|PAINT_WHITE$|NIGHT_GLOW$|PBOX[0-9]{2}$|"
                                 "PIT_GLASS$)")))
            << material;
      }
    }
    for (const auto& [name, response] : triggers) EXPECT_EQ(instances_.count(name), 1u) << name;
    // Stretches of about 250 m.
    EXPECT_EQ(grounds, static_cast<int>(std::lround(model_.LapLength() / 250.0)));
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

// A vertex's first texture coordinates, wherever its layout keeps them.
std::array<float, 2> TexCoords(const MeshSection& section, std::int32_t n) {
  // The byte offset of the first texture coordinates within a vertex, by layout; a section with
  // neither flag is read with the longest offset. The values are copied out byte by byte because
  // the vertex is reached as raw bytes.
  const std::size_t at = (section.flags & MeshSection::kVertices64) != 0   ? 32
                         : (section.flags & MeshSection::kVertices88) != 0 ? 56
                                                                           : 64;
  std::array<float, 2> uv{};
  std::memcpy(uv.data(), section.VertexBytes(n) + at, sizeof uv);
  return uv;
}

// Every pit box has its board, in its own material, off the road, with the
// box's picture shown once across it (corners at 0 and 1 in both directions).
TEST_F(CircuitSceneTest, EveryPitBoxHasABoardShowingItsPictureOnce) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    for (int box = 0; box < 52; ++box) {
      char name[16], material[16];
      // Instances count from 1 and materials from 0, so the first box is PITBOX01 with the
      // material PBOX00 and the last is PITBOX52 with PBOX51.
      std::snprintf(name, sizeof name, "PITBOX%02d", box + 1);
      std::snprintf(material, sizeof material, "PBOX%02d", box);
      SCOPED_TRACE(name);
      ASSERT_EQ(instances_.count(name), 1u);
      const Mesh& mesh = *instances_[name]->meshes.at(0);
      ASSERT_EQ(mesh.sections.size(), 1u);
      const MeshSection& section = mesh.sections[0];
      EXPECT_STREQ(section.material->name, material);
      std::set<std::array<float, 2>> corners;
      for (std::int32_t n = 0; n < section.vertexCount; ++n) {
        const std::array<float, 2> uv = TexCoords(section, n);
        // Rounding to thousandths lets coordinates that differ only by float error fall together,
        // so the set ends up with one entry for each distinct corner, however many vertices share
        // it.
        corners.insert({std::round(uv[0] * 1000.0f) / 1000.0f, std::round(uv[1] * 1000.0f) / 1000.0f});
        const Vector3 p = section.Position(n);
        // The nearest centre-line sample stands for the track beside this corner. The distance is
        // held against the wider of the two road sides plus 5 m, so it does not matter on which
        // side the board stands.
        double best = 1e30;
        const TrackSample* nearest = nullptr;
        for (const TrackSample& sample : model_.Samples()) {
          const double d = std::hypot(sample.centre.x - p.x, sample.centre.z - p.z);
          if (d < best) best = d, nearest = &sample;
        }
        EXPECT_GT(best, std::max(nearest->road[0], nearest->road[1]) + 5.0);
      }
      // The set must hold these four corners and no more. A picture repeated twice across the
      // board would bring in a coordinate of 2 and fail.
      EXPECT_EQ(corners, (std::set<std::array<float, 2>>{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}));
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, TheSkyBoxHoldsItsThreeCloudLayers) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    // The sky and its layers move with the camera.
    const Instance* found = FindInstance(*scene_, "SKYBOXI");
    ASSERT_NE(found, nullptr);
    const Instance& sky = *found;
    EXPECT_NE(sky.flags & Instance::kMoveable, 0u);
    ASSERT_EQ(sky.meshes.size(), 1u);
    EXPECT_EQ(sky.meshes[0]->flags & (Mesh::kHatTarget | Mesh::kCollTarget), 0u) << "nothing drives on the sky";
    std::vector<std::string> layers;
    for (const auto& child : sky.children) {
      layers.emplace_back(child->name);
      ASSERT_EQ(child->meshes.size(), 1u);
      EXPECT_EQ(child->meshes[0]->flags & (Mesh::kHatTarget | Mesh::kCollTarget), 0u);
      EXPECT_NE(child->flags & Instance::kMoveable, 0u);
    }
    // Comparing whole lists checks the order of the layers as well as their names.
    EXPECT_EQ(layers, (std::vector<std::string>{"CLOUDS", "CLOUDSNY", "CLOUDRNY"}));
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

// The weather keeps the sky box's origin under the camera: modelled about its
// own origin, it must be seen whole (no corner beyond the far clip) from
// every view of the scene, placed there.
TEST_F(CircuitSceneTest, TheSkyBoxSeenFromEveryViewLiesWithinItsFarClip) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const Instance* sky = FindInstance(*scene_, "SKYBOXI");
    ASSERT_NE(sky, nullptr);
    // The bounds start inside out, so the first corner sets both of them.
    Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    Mesh& box = *sky->meshes[0];
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(box.faces.size()); ++n) {
      Vector3 f[3];
      GetFaceVertices(box, n, &f[0], &f[1], &f[2]);
      for (const Vector3& p : f) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
      }
    }
    // The sum of the two bounds is zero when the box reaches equally far to both sides of its
    // origin; a metre of difference is allowed.
    EXPECT_NEAR(low.x + high.x, 0.0f, 1.0f) << "about its origin";
    EXPECT_NEAR(low.z + high.z, 0.0f, 1.0f) << "about its origin";
    // Every face of the box turned to its inside, every cloud layer down.
    const Vector3 middle{0.0f, 0.5f * (low.y + high.y), 0.0f};
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(box.faces.size()); ++n) {
      Vector3 f[3];
      GetFaceVertices(box, n, &f[0], &f[1], &f[2]);
      const Vector3 normal = FaceNormal(f[0], f[1], f[2]);
      const Vector3 towards = middle - f[0];
      EXPECT_GT(normal.x * towards.x + normal.y * towards.y + normal.z * towards.z, 0.0f) << "box face " << n;
    }
    for (const auto& layer : sky->children) {
      Mesh& clouds = *layer->meshes[0];
      for (std::int32_t n = 0; n < static_cast<std::int32_t>(clouds.faces.size()); ++n) {
        Vector3 f[3];
        GetFaceVertices(clouds, n, &f[0], &f[1], &f[2]);
        // A downward part of more than 0.99 leaves a layer about 8 degrees of tilt at most.
        EXPECT_LT(FaceNormal(f[0], f[1], f[2]).y, -0.99f) << layer->name << " face " << n;
      }
    }
    int spots = 0;
    for (const auto& view : scene_->views) {
      const std::string name = view->name;
      // Only the main view and the television cameras are tried; other views of the scene are
      // passed over.
      if (name != "MAINVIEW" && name.rfind("TVCAM", 0) != 0) continue;
      ++spots;
      const Vector3& eye = view->eye;
      for (const float y : {low.y, high.y}) {
        // The box is moved level with the eye, so its own extents are the level distances from the
        // eye, while its heights stay those of the scene. The farthest corner combines the greater
        // extent in x and in z with the height difference: extents of 300 and 400 m at eye height
        // give 500 m, which must lie before the far clip.
        const double corner = std::hypot(std::hypot(std::max(-low.x, high.x), std::max(-low.z, high.z)), y - eye.y);
        EXPECT_LT(corner, view->farDistance) << name;
      }
    }
    // At least two views have to be found, so the loop above cannot pass by having checked
    // nothing.
    EXPECT_GT(spots, 1);
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, NightLightsStandAboveTheTrackAndStartSwitchedOff) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    int lights = 0;
    for (const auto& light : scene_->omniLights) {
      // The lamps of the pit lane are in the same list and are skipped by name, since they are
      // switched on and have another range.
      if (std::string(light->name).rfind("NIGHTLIGHT", 0) != 0) continue;
      ++lights;
      EXPECT_EQ(light->flags & Light::kActive, 0u) << light->name;
      EXPECT_EQ(light->range, 60.0f) << light->name;
    }
    for (const auto* list : {&scene_->directionalLights, &scene_->spotLights, &scene_->volumeLights})
      for (const auto& light : *list) EXPECT_NE(std::string(light->name).rfind("NIGHTLIGHT", 0), 0u) << light->name;
    // About 4260 m divided by 300 gives 14.2, hence 14 lights, and 3410 m gives 11.4, hence 11.
    EXPECT_EQ(lights, static_cast<int>(std::lround(model_.LapLength() / 300.0)));
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, LampsLightThePitLaneAlongItsWholeLength) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const PitLanePath& lane = model_.PitLane();
    ASSERT_TRUE(lane.present);
    // The pointers refer to lights the scene owns, so they are used only until it is unloaded
    // below.
    std::vector<const Light*> lamps;
    for (const auto& light : scene_->omniLights)
      if (std::string(light->name).rfind("PITLAMP", 0) == 0) lamps.push_back(light.get());
    ASSERT_GE(lamps.size(), 3u);
    EXPECT_EQ(scene_->omniLightCount, static_cast<std::int32_t>(lamps.size()));  // on; the night lights are off
    // Each lamp hangs over the lane's centre; every point of the lane's
    // full-width part is within a lamp's reach.
    for (const Light* lamp : lamps) {
      EXPECT_EQ(lamp->flags & Light::kActive, Light::kActive);
      EXPECT_EQ(lamp->range, static_cast<float>(kPitLampRange));
      // The distance is taken from above, without the height. The limit of 1 cm means that each
      // lamp hangs over one of the lane's own path points, not merely somewhere between two of
      // them.
      double nearest = 1e9;
      for (const PitLanePath::Point& point : lane.path)
        nearest = std::min(nearest, std::hypot(point.centre.x - lamp->worldPosition.x, point.centre.z - lamp->worldPosition.z));
      EXPECT_LT(nearest, 0.01) << lamp->name;
    }
    for (const PitLanePath::Point& point : lane.path) {
      // The lane narrows towards its ends, and points there are not required to be lit. The small
      // allowance keeps rounding from dropping points of full width.
      if (point.width < lane.width - 1e-6) continue;
      // Here the height counts too, so a lamp hung higher reaches less far along the lane.
      double nearest = 1e9;
      for (const Light* lamp : lamps)
        nearest = std::min(nearest, std::hypot(point.centre.x - lamp->worldPosition.x,
                                               point.centre.y - lamp->worldPosition.y,
                                               point.centre.z - lamp->worldPosition.z));
      EXPECT_LT(nearest, kPitLampRange) << "lane at " << point.distance;
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, GroundLiesUnderTheCentreLineAndAcrossTheVerges) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    GroundIndex ground;
    for (const auto& [name, instance] : instances_) {
      // Only what cars can drive on is indexed; walls, paint and the open ground beyond are left
      // out, so they cannot hide a gap or count as an overlap.
      if ((instance->flags & Instance::kHatTarget) == 0) continue;
      Mesh& mesh = *instance->meshes[0];
      for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh.faces.size()); ++n) {
        GroundFace face;
        GetFaceVertices(mesh, n, &face.corner[0], &face.corner[1], &face.corner[2]);
        face.material = GetFaceMaterial(mesh, n)->name;
        // Every ground face faces up.
        ASSERT_GE(FaceNormal(face.corner[0], face.corner[1], face.corner[2]).y, 0.001f) << name << " face " << n;
        // The check just above, that the face looks up, also ensures that it has an area seen from
        // above, by which the index divides.
        ground.Add(face);
      }
    }
    std::vector<const GroundFace*> inside, touching;
    std::vector<double> heights;
    // A gravel run-off lies where the description puts it, a metre of grass
    // off the paved edge, and nowhere else.
    for (const GravelRange& gravel : model_.Description().gravels) {
      // Probing halfway along the run-off keeps clear of its two ends.
      const TrackSample sample = model_.SampleAt(0.5 * (gravel.from + gravel.to));
      const TrackPoint right = TrackModel::Right(sample.heading);
      // Side 0 is the left, where lateral distances are negative. The sign turns a distance from
      // the centre line into a lateral position on the proper side.
      const double sign = gravel.side == 0 ? -1.0 : 1.0;
      struct Probe {
        double lateral;
        const char* material;
      };
      // The probes lie in the metre of grass before the gravel, in its middle, and half a metre
      // past its far edge. With the paved edge at 6 m and gravel 5 m wide, the gravel spans 7 to
      // 12 m and the probes stand at 6.5, 9.5 and 12.5 m.
      for (const Probe probe : {Probe{sample.paved[gravel.side] + 0.5, "GRASS_VERGE"},
                                Probe{sample.paved[gravel.side] + 1.0 + 0.5 * gravel.width, "GRAVEL_TRAP"},
                                Probe{sample.paved[gravel.side] + 1.5 + gravel.width, "GRASS_VERGE"}}) {
        ground.Under(sample.centre.x + right.x * sign * probe.lateral, sample.centre.z + right.z * sign * probe.lateral,
                     inside, touching, heights);
        ASSERT_EQ(inside.size(), 1u) << probe.lateral;
        EXPECT_EQ(inside[0]->material, probe.material) << probe.lateral;
      }
    }
    // Every metre of the centre line: road at the described height.
    for (double d = 0.0; d < model_.LapLength(); d += 1.0) {
      // The centre line may coincide with edges of the mesh, where no face holds the point well
      // inside. The test therefore uses the touching faces and requires all of them to be road at
      // the right height.
      const TrackSample sample = model_.SampleAt(d);
      ground.Under(sample.centre.x, sample.centre.z, inside, touching, heights);
      ASSERT_FALSE(touching.empty()) << "no ground at " << d;
      for (std::size_t k = 0; k < touching.size(); ++k) {
        EXPECT_EQ(touching[k]->material, "ROAD_ASPHALT") << d;
        ASSERT_NEAR(heights[k], sample.centre.y, 0.01) << d;
      }
    }
    // A 1 m grid across the ground out to the walls (or to the grass edge
    // where there is none): ground everywhere, and never two faces at once.
    for (double d = 0.5; d < model_.LapLength(); d += 1.0) {
      // Starting half a metre into the lap and stopping 25 cm short of the outer edge keeps the
      // probes away from the borders. A wall distance of zero means that no wall stands there, and
      // the grass edge is used instead.
      const TrackSample sample = model_.SampleAt(d);
      const TrackPoint right = TrackModel::Right(sample.heading);
      double reach[2];
      for (int side = 0; side < 2; ++side)
        reach[side] = (sample.wall[side] > 0.0 ? sample.wall[side] : sample.grass[side]) - 0.25;
      // The steps are whole metres from the centre line: a reach of 7.75 m on both sides gives
      // positions from -7 to 7.
      for (double lateral = -std::floor(reach[0]); lateral <= reach[1]; lateral += 1.0) {
        const double x = sample.centre.x + right.x * lateral;
        const double z = sample.centre.z + right.z * lateral;
        ground.Under(x, z, inside, touching, heights);
        ASSERT_FALSE(touching.empty()) << "no ground at " << d << ", " << lateral;
        // Points on a shared edge give no inside face at all, so the limit is one at most, not
        // exactly one.
        ASSERT_LE(inside.size(), 1u) << "ground faces overlap at " << d << ", " << lateral;
      }
    }
    // The road's tilt in the middle of every arc is the model's banking.
    const TrackDescription& description = model_.Description();
    double at = 0.0;
    for (const TrackElement& element : description.elements) {
      const double middle = at + element.length * 0.5;
      at += element.length;
      // A radius of zero marks a straight, which is left out here.
      if (element.radius == 0.0) continue;
      const TrackSample sample = model_.SampleAt(middle);
      const TrackPoint right = TrackModel::Right(sample.heading);
      double y[2];
      for (int side = 0; side < 2; ++side) {
        // Each height is taken halfway between the centre line and the road edge, clear of both.
        const double lateral = (side == 0 ? -0.5 : 0.5) * sample.road[side];
        ground.Under(sample.centre.x + right.x * lateral, sample.centre.z + right.z * lateral, inside, touching,
                     heights);
        ASSERT_FALSE(heights.empty());
        y[side] = heights[0];
      }
      // The two probes are half of each road side apart. With 5 m on both sides the span is 5 m,
      // and a left probe 0.35 m higher than the right one gives an angle of about 4 degrees.
      const double span = 0.5 * (sample.road[0] + sample.road[1]);
      const double degrees = std::atan((y[0] - y[1]) / span) * 180.0 / std::numbers::pi;
      EXPECT_NEAR(degrees, sample.banking * 180.0 / std::numbers::pi, 0.1) << "arc of line " << element.line;
      // The angle is compared with the description as well as with the model, so a model that
      // sampled the banking wrongly would not hide the same error in the mesh.
      EXPECT_NEAR(degrees, element.banking * 180.0 / std::numbers::pi, 0.1) << "arc of line " << element.line;
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, WallsFaceTheTrackAndTriggersStandOnTheirLines) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const std::vector<TrackSample>& samples = model_.Samples();
    int wallFaces = 0;
    for (const auto& [name, instance] : instances_) {
      if (name.rfind("WALLS", 0) != 0) continue;
      Mesh& mesh = *instance->meshes[0];
      // The faces are counted along the way, so the check after the loop fails if no wall was
      // found.
      for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh.faces.size()); ++n, ++wallFaces) {
        Vector3 f[3];
        GetFaceVertices(mesh, n, &f[0], &f[1], &f[2]);
        const Vector3 normal = FaceNormal(f[0], f[1], f[2]);
        // The height is left at zero because only the level direction of the wall matters.
        const Vector3 centre = {(f[0].x + f[1].x + f[2].x) / 3, 0, (f[0].z + f[1].z + f[2].z) / 3};
        const TrackSample* nearest = &samples[0];
        double best = 1e30;
        for (const TrackSample& sample : samples) {
          const double distance = std::hypot(sample.centre.x - centre.x, sample.centre.z - centre.z);
          if (distance < best) best = distance, nearest = &sample;
        }
        // Positive when the normal points from the wall towards the nearest part of the centre
        // line, that is, when the wall shows its front to the cars.
        const double towards = normal.x * (nearest->centre.x - centre.x) + normal.z * (nearest->centre.z - centre.z);
        ASSERT_GT(towards, 0.0) << name << " face " << n;
      }
    }
    EXPECT_GT(wallFaces, 0);
    const TrackDescription& description = model_.Description();
    // Each trigger with the lap distance of its line. The last column tells those that span the
    // pit lane from those that span the road.
    const struct {
      const char* name;
      double distance;
      bool pitLane;
    } lines[] = {{"XFINISH", 0.0, false},
                 {"XSECTOR1", description.sectors[0], false},
                 {"XSECTOR2", description.sectors[1], false},
                 {"XPITIN", description.pitLane.entry, true},
                 {"XPITOUT", description.pitLane.exit, true}};
    for (const auto& line : lines) {
      SCOPED_TRACE(line.name);
      Mesh& mesh = *instances_.at(line.name)->meshes[0];
      const TrackSample sample = model_.SampleAt(line.distance);
      const TrackPoint forward = TrackModel::Forward(sample.heading);
      const TrackPoint right = TrackModel::Right(sample.heading);
      double low = 1e30, high = -1e30, lowest = 1e30, highest = -1e30;
      for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh.faces.size()); ++n) {
        Vector3 f[3];
        GetFaceVertices(mesh, n, &f[0], &f[1], &f[2]);
        const Vector3 normal = FaceNormal(f[0], f[1], f[2]);
        EXPECT_LT(normal.x * forward.x + normal.z * forward.z, -0.99);  // towards the cars coming
        for (const Vector3& p : f) {
          // The offset from the centre line is split into a part along the track, which must stay
          // within half a metre of the line, and a part across it, whose extremes give the
          // trigger's reach.
          const double dx = p.x - sample.centre.x, dz = p.z - sample.centre.z;
          EXPECT_LE(std::fabs(dx * forward.x + dz * forward.z), 0.5);
          const double lateral = dx * right.x + dz * right.z;
          low = std::min(low, lateral), high = std::max(high, lateral);
          lowest = std::min(lowest, p.y - TrackModel::SurfaceHeight(sample, lateral));
          highest = std::max(highest, p.y - TrackModel::SurfaceHeight(sample, lateral));
        }
      }
      // Heights are measured from the banked surface under each corner. The trigger starts half a
      // metre below the ground, so no gap opens beneath it, and rises to 4 m.
      EXPECT_NEAR(lowest, -0.5, 0.01);
      EXPECT_NEAR(highest, 4.0, 0.01);
      const int side = model_.PitLane().side;
      const double sign = side == 0 ? -1.0 : 1.0;
      if (line.pitLane) {
        // Multiplying by the sign turns positions on the left into positive distances, which swaps
        // the two ends. Ends at -18 and -12 become 18 and 12, so the smaller is the lane's inner
        // edge and the larger its outer edge.
        EXPECT_NEAR(std::min(low * sign, high * sign), sample.laneInner[side], 0.01);
        EXPECT_NEAR(std::max(low * sign, high * sign), sample.laneOuter[side], 0.01);
        continue;
      }
      // Across road and kerbs; the finish line on across the pit lane.
      const double leftReach = line.distance == 0.0 && side == 0 ? sample.paved[0] : sample.kerb[0];
      const double rightReach = line.distance == 0.0 && side == 1 ? sample.paved[1] : sample.kerb[1];
      EXPECT_NEAR(low, -leftReach, 0.01);
      EXPECT_NEAR(high, rightReach, 0.01);
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, LapLengthAgreesWithTheTrackDatabase) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    TrackDescription description;
    std::string error;
    ASSERT_TRUE(ReadTrackDescription(TrackDescriptionFolder() + track + ".trk", description, error)) << error;
    // No scene is loaded in this test. The model is built afresh for each circuit, and nothing has
    // to be unloaded.
    ASSERT_TRUE(model_.Build(description, error)) << error;
    double described = 0.0;
    for (const TrackElement& element : description.elements) described += element.length;
    EXPECT_NEAR(model_.LapLength(), described, described * 0.001);
    std::ifstream file(ContentFolder() + "GameData/Locations/" + track + "/" + track + ".gdb");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch length;
    ASSERT_TRUE(std::regex_search(text, length, std::regex("Length = ([0-9.]+) km")));
    // The database gives kilometres, so ten times that number is one percent in metres: 4.26 km
    // allows 42.6 m either way.
    EXPECT_NEAR(model_.LapLength(), std::stod(length[1]) * 1000.0, std::stod(length[1]) * 10.0);
  }
}

}  // namespace

namespace {

TEST_F(CircuitSceneTest, TracksideObjectsAreMoveableAndStandOffTheRoad) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    std::map<std::string, int> kinds;
    for (const Instance* instance : scene_->moveableInstances) {
      const std::string name = instance->name;
      SCOPED_TRACE(name);
      // The first four letters tell the kind, except for turning signs, which are known by the
      // longer prefix. Other moveable instances, such as the sky box and the sound sources, are
      // passed over.
      const std::string kind = name.rfind("ROTATE", 0) == 0 ? "ROTATE" : name.substr(0, 4);
      if (kind != "CONE" && kind != "POST" && kind != "SIGN" && kind != "ROTATE") continue;
      ++kinds[kind];
      EXPECT_NE(instance->flags & Instance::kMoveable, 0u);
      ASSERT_EQ(instance->meshes.size(), 1u);
      // Off the road: farther from the nearest centre-line sample than its
      // road edges.
      const Vector3 p = instance->transform.position;
      // The object's position is compared with the wider road side of its nearest sample plus half
      // a metre. The height need only be within 5 m of the centre line, as the ground beside the
      // road may rise or fall.
      const TrackSample* nearest = nullptr;
      double best = 1e30;
      for (const TrackSample& sample : model_.Samples()) {
        const double d = std::hypot(sample.centre.x - p.x, sample.centre.z - p.z);
        if (d < best) best = d, nearest = &sample;
      }
      ASSERT_NE(nearest, nullptr);
      EXPECT_GT(best, std::max(nearest->road[0], nearest->road[1]) + 0.5);
      EXPECT_NEAR(p.y, nearest->centre.y, 5.0);
    }
    // Looking up a kind that was not met gives zero, so a missing kind fails the comparison
    // instead of stopping the test.
    EXPECT_EQ(kinds["CONE"], 5);
    EXPECT_EQ(kinds["POST"], 2);
    EXPECT_EQ(kinds["SIGN"], 1);
    // Kestrel Ridge's description adds the sign that turns.
    EXPECT_EQ(kinds["ROTATE"], std::string(track) == "KestrelRidge" ? 1 : 0);
    if (std::string(track) == "KestrelRidge") EXPECT_NE(FindInstance(*scene_, "ROTATEY_10_360_0"), nullptr);
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

// Kestrel Ridge's sound sources reach the scene as unseen moveable
// instances whose second user word is their kind, standing where the
// description puts them; Port Halloran has none.
TEST_F(CircuitSceneTest, SoundSourcesCarryTheirKindInTheSecondUserWord) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    // The kinds are kept in the order of the scene's moveable list, and the comparison below
    // depends on it. Repeated kinds stay in the list, so the number of sources is checked too.
    std::vector<std::int32_t> kinds;
    for (const Instance* instance : scene_->moveableInstances) {
      if (std::string(instance->name).rfind("SOUND", 0) != 0) continue;
      kinds.push_back(instance->userWord2);
      ASSERT_EQ(instance->meshes.size(), 1u);
      EXPECT_NE(instance->meshes[0]->flags & Mesh::kHidden, 0u) << instance->name;
      EXPECT_NE(instance->transform.position.y, 0.0f) << instance->name;
    }
    const std::vector<std::int32_t> expected =
        std::string(track) == "KestrelRidge" ? std::vector<std::int32_t>{1, 2, 6, 1, 2, 7, 5} : std::vector<std::int32_t>{};
    EXPECT_EQ(kinds, expected);
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

}  // namespace

namespace {

// The faces of the named instances (a prefix), indexed by level position.
GroundIndex FacesOf(const std::map<std::string, Instance*>& instances, const std::string& prefix) {
  // Takes the first mesh of each matching instance. The faces are copied, but the search covers
  // only the instances in the map, so moveable ones are not found this way.
  GroundIndex index;
  for (const auto& [name, instance] : instances) {
    if (name.rfind(prefix, 0) != 0) continue;
    Mesh& mesh = *instance->meshes[0];
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh.faces.size()); ++n) {
      GroundFace face;
      GetFaceVertices(mesh, n, &face.corner[0], &face.corner[1], &face.corner[2]);
      face.material = GetFaceMaterial(mesh, n)->name;
      index.Add(face);
    }
  }
  return index;
}

TEST_F(CircuitSceneTest, OpenGroundReachesTheSkyAndNeverRisesThroughTheCircuit) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const GroundIndex open = FacesOf(instances_, "HORIZON");
    ASSERT_FALSE(open.Faces().empty());
    // Out to the sky box's walls on every side.
    const Instance* sky = FindInstance(*scene_, "SKYBOXI");
    ASSERT_NE(sky, nullptr);
    Vector3 skyLow{1e30f, 1e30f, 1e30f}, skyHigh{-1e30f, -1e30f, -1e30f};
    // The bounds of the open ground start from the same inside-out values as those of the sky;
    // this line must come before the sky's bounds are widened.
    Vector3 openLow = skyLow, openHigh = skyHigh;
    const auto widen = [](Vector3& low, Vector3& high, const Vector3& p) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    };
    Mesh& box = *sky->meshes[0];
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(box.faces.size()); ++n) {
      Vector3 f[3];
      GetFaceVertices(box, n, &f[0], &f[1], &f[2]);
      for (const Vector3& p : f) widen(skyLow, skyHigh, p);
    }
    for (const GroundFace& face : open.Faces())
      for (const Vector3& p : face.corner) widen(openLow, openHigh, p);
    // Wherever over the circuit the sky box stands.
    Vector3 circuitLow{1e30f, 1e30f, 1e30f}, circuitHigh{-1e30f, -1e30f, -1e30f};
    for (const TrackSample& sample : model_.Samples())
      widen(circuitLow, circuitHigh, Vector3{static_cast<float>(sample.centre.x), 0.0f, static_cast<float>(sample.centre.z)});
    // The sky box moves with the camera, so its walls can stand as far out as the circuit's edge
    // plus the box's own reach. With the circuit starting at x = -500 and the box reaching to
    // -1000, the open ground must go out to -1500 or beyond.
    EXPECT_LE(openLow.x, circuitLow.x + skyLow.x);
    EXPECT_GE(openHigh.x, circuitHigh.x + skyHigh.x);
    EXPECT_LE(openLow.z, circuitLow.z + skyLow.z);
    EXPECT_GE(openHigh.z, circuitHigh.z + skyHigh.z);
    EXPECT_LT(skyLow.y, openLow.y) << "the sky's walls reach below the open ground";
    // Below every part of the circuit's own ground: across it every 2 m,
    // every 5 m of the lap.
    std::vector<const GroundFace*> inside, touching;
    std::vector<double> heights;
    for (double d = 0.0; d < model_.LapLength(); d += 5.0) {
      const TrackSample sample = model_.SampleAt(d);
      const TrackPoint right = TrackModel::Right(sample.heading);
      for (double lateral = -sample.grass[0]; lateral <= sample.grass[1]; lateral += 2.0) {
        open.Under(sample.centre.x + right.x * lateral, sample.centre.z + right.z * lateral, inside, touching,
                   heights);
        // Open ground has to lie under the circuit as well, so that no hole could show; an empty
        // result fails.
        ASSERT_FALSE(heights.empty()) << d << ", " << lateral;
        // All faces touched are checked, so at a shared edge both neighbours must stay half a
        // metre below the surface.
        for (const double height : heights)
          ASSERT_LT(height, TrackModel::SurfaceHeight(sample, lateral) - 0.5) << d << ", " << lateral;
      }
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, PaintMarksTheLinesGridAndPitLaneJustAboveTheSurface) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const GroundIndex paint = FacesOf(instances_, "MARKINGS");
    ASSERT_FALSE(paint.Faces().empty());
    std::vector<const GroundFace*> inside, touching;
    std::vector<double> heights;
    // Painted (lap distance, signed lateral) or bare.
    const auto painted = [&](double distance, double lateral) {
      // Besides answering whether there is paint, this checks the height of whatever paint it
      // touches: 3 cm above the surface, within 1 cm. The answer comes from the inside faces
      // alone, so a probe on the very edge of a stripe counts as bare.
      const TrackSample sample = model_.SampleAt(distance);
      const TrackPoint right = TrackModel::Right(sample.heading);
      paint.Under(sample.centre.x + right.x * lateral, sample.centre.z + right.z * lateral, inside, touching, heights);
      for (const double height : heights)
        EXPECT_NEAR(height, TrackModel::SurfaceHeight(sample, lateral) + 0.03, 0.01) << distance << ", " << lateral;
      return !inside.empty();
    };
    const TrackSample line = model_.SampleAt(0.0);
    // The probes start 10 cm inside the left edge of the road and go across in steps of half a
    // metre, so a break in the line wide enough to hold one is found.
    for (double lateral = -line.road[0] + 0.1; lateral < line.road[1]; lateral += 0.5)
      EXPECT_TRUE(painted(0.0, lateral)) << "finish line at " << lateral;
    EXPECT_FALSE(painted(1.0, 0.0)) << "the line is narrower than a metre";
    for (int n = 0; n < 8; ++n) {
      const GridSpot spot = model_.GridSpotAt(n);
      // (Probes stay off the middle of a painted quad, where its two
      // triangles meet.)
      EXPECT_TRUE(painted(spot.distance + 2.47, spot.lateral + 0.3)) << "front of grid box " << n;
      EXPECT_TRUE(painted(spot.distance + 2.0, spot.lateral - 1.0)) << "side of grid box " << n;
      EXPECT_FALSE(painted(spot.distance, spot.lateral)) << "inside grid box " << n;
    }
    const PitLanePath& lane = model_.PitLane();
    const double sign = lane.side == 0 ? -1.0 : 1.0;
    for (const double at : {lane.entry, lane.exit}) {
      const TrackSample sample = model_.SampleAt(at);
      // The probe stands 70 percent of the way from the lane's inner edge to its outer one, clear
      // of the middle: with edges at 12 and 18 m that is 16.2 m.
      EXPECT_TRUE(painted(at + 0.03, sign * (0.3 * sample.laneInner[lane.side] + 0.7 * sample.laneOuter[lane.side])))
          << "across the pit lane at " << at;
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, EveryNightLightHasItsLampAndTheCloudArchiveIsNamed) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    int lamps = 0;
    for (const auto& light : scene_->omniLights) {
      const std::string name = light->name;
      if (name.rfind("NIGHTLIGHT", 0) != 0) continue;
      ASSERT_EQ(instances_.count(name + "GLOW"), 1u) << name;
      ++lamps;
      // The glowing mesh must be centred on the light of the same name, to a centimetre on each
      // axis; otherwise the light would seem to come from beside its lamp.
      const Mesh& lamp = *instances_.at(name + "GLOW")->meshes[0];
      EXPECT_STREQ(lamp.sections[0].material->name, "NIGHT_GLOW");
      EXPECT_NEAR(lamp.centre.x, light->worldPosition.x, 0.01) << name;
      EXPECT_NEAR(lamp.centre.y, light->worldPosition.y, 0.01) << name;
      EXPECT_NEAR(lamp.centre.z, light->worldPosition.z, 0.01) << name;
    }
    EXPECT_GT(lamps, 0);
    std::ifstream file(ContentFolder() + "GameData/Locations/" + track + "/" + track + ".scn");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The line end belongs to the search text, so a longer archive name on that line would not
    // match.
    EXPECT_NE(text.find("MASFILE=GameData\\Locations\\LOGOMAP.MAS\n"), std::string::npos);
    // The clouds take a picture of that archive the way a session gives it
    // to them: the archive opened into the second list, where alone a
    // material's new texture is looked up.
    Material* clouds = FindMaterial(GlobalMaterialLibrary(), "WCCLOUDSA");
    ASSERT_NE(clouds, nullptr);
    MASFile* archive = nullptr;
    ASSERT_EQ(OpenMASFile(&archive, "GameData\\Locations\\LOGOMAP.MAS", true), 0);
    // The switch is shared by the whole program, so its old value is kept and put back. The check
    // in between is an EXPECT, which carries on after a failure, so the lines that restore the
    // switch and close the archive are still reached.
    const bool globalLookup = engineSwitches.globalLookup;
    SetGlobalLookup(false);
    EXPECT_EQ(SetMaterialStageTexture(*clouds, 0, "CLOUDS1.TGA"), 0) << LastErrorText();
    SetGlobalLookup(globalLookup);
    CloseMASFile(archive, true);
    // The stage keeps the picture's name without its extension.
    EXPECT_STREQ(clouds->stages[0].textureName, "CLOUDS1");
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

TEST_F(CircuitSceneTest, TheCircuitsReflectionMappersAreMadeAtRest) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    const ReflectionMapper* world = FindReflectionMapper("WORLDREF");
    ASSERT_NE(world, nullptr);
    // The kind is stored in a group of bits among the other flags, so it is masked out before it
    // is compared.
    EXPECT_EQ(world->flags & ReflectionMapper::kTypeBits, ReflectionMapper::kCubic);
    std::vector<std::string> reflectors;
    for (const Instance* instance : world->reflectors) reflectors.emplace_back(instance->name);
    // Both the members and their order are fixed by this comparison.
    EXPECT_EQ(reflectors, (std::vector<std::string>{"SKYBOXI", "HORIZON", "BANKS"}));
    const ReflectionMapper* glass = FindReflectionMapper("PITGLASS");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->flags & ReflectionMapper::kTypeBits, ReflectionMapper::kPlanar);
    // No material of the circuit takes the six-face picture: it rests until
    // a car's paint does. The pit wall's glass takes the flat one.
    EXPECT_EQ(world->flags & ReflectionMapper::kActive, 0u);
    EXPECT_NE(glass->flags & ReflectionMapper::kActive, 0u);
    UnloadScene(nullptr, scene_);
    // The mapper belongs to the circuit and must be gone with it. Had it stayed, the next
    // circuit's lookup by the same name could find the old one.
    EXPECT_EQ(FindReflectionMapper("WORLDREF"), nullptr);
    instances_.clear();
  }
}

// The glass stands on the pit wall's top along the pit boxes, facing the
// track, in the material that takes the flat mirror picture; the mirror
// follows the glass and draws only the unseen instance holding the banks and
// the horizon, mirrored about the glass's plane. The glass is no surface a
// car meets.
TEST_F(CircuitSceneTest, TheGlassOnThePitWallTakesTheMirrorOfTheBanksAndHorizon) {
  for (const char* track : kTracks) {
    SCOPED_TRACE(track);
    Load(track);
    ASSERT_EQ(instances_.count("PITGLASS"), 1u);
    ASSERT_EQ(instances_.count("PITGLASSWORLD"), 1u);
    // Taking the entries by index is sound only after the two counts above, since a missing name
    // would be added with a null pointer.
    Instance& pane = *instances_["PITGLASS"];
    Instance& world = *instances_["PITGLASSWORLD"];
    const ReflectionMapper* mirror = FindReflectionMapper("PITGLASS");
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->trackingInstance, &pane);
    EXPECT_EQ(mirror->reflectors, (std::vector<Instance*>{&world}));

    ASSERT_EQ(pane.meshes.size(), 1u);
    const Mesh& glass = *pane.meshes[0];
    EXPECT_EQ(glass.flags & (Mesh::kHatTarget | Mesh::kCollTarget | Mesh::kHidden), 0u);
    ASSERT_EQ(glass.sections.size(), 1u);
    const MeshSection& section = glass.sections[0];
    const Material& material = *section.material;
    EXPECT_STREQ(material.name, "PIT_GLASS");
    // The material refers to the very mapper found above, so the picture on the glass is the one
    // this mapper draws.
    EXPECT_EQ(material.renderSource, mirror);
    EXPECT_NE(material.flags & Material::kBlended, 0u);
    // Every corner stands on the pit wall (at its lateral place, 1.2 to 2.2 m
    // above the ground there), between the first and the last pit box.
    const int pitSide = model_.PitLane().side;
    const double sign = pitSide == 0 ? -1.0 : 1.0;
    double lowest = 1e30, highest = -1e30;
    for (std::int32_t n = 0; n < section.vertexCount; ++n) {
      const Vector3 p = section.Position(n);
      // The nearest sample tells where the pit wall stands beside this corner. Samples lie some
      // way apart, so the distance to the nearest one may exceed the true lateral distance a
      // little, hence the tolerance of half a metre.
      const TrackSample* nearest = nullptr;
      double best = 1e30;
      for (const TrackSample& sample : model_.Samples()) {
        const double d = std::hypot(sample.centre.x - p.x, sample.centre.z - p.z);
        if (d < best) best = d, nearest = &sample;
      }
      // Zero stands for a place without a pit wall, where no glass may be.
      ASSERT_GT(nearest->pitWall, 0.0);
      EXPECT_NEAR(best, nearest->pitWall, 0.5);
      const double above = p.y - TrackModel::SurfaceHeight(*nearest, sign * nearest->pitWall);
      lowest = std::min(lowest, above);
      highest = std::max(highest, above);
    }
    EXPECT_NEAR(lowest, 1.2, 0.05);
    EXPECT_NEAR(highest, 2.2, 0.05);

    // The mirror world is drawn only into the mirror, about the glass's plane,
    // which faces the track.
    EXPECT_NE(world.flags & Instance::kNotRendered, 0u);
    EXPECT_NE(world.flags & Instance::kOwnPlane, 0u);
    ASSERT_EQ(world.meshes.size(), 2u);
    for (const auto& mesh : world.meshes) EXPECT_NE(mesh->flags & Mesh::kReflect, 0u);
    const Plane& plane = world.reflectPlane;
    // With no vertical part in its normal, the mirror plane stands upright.
    EXPECT_NEAR(plane.b, 0.0f, 1e-6f);
    for (std::int32_t n = 0; n < section.vertexCount; ++n) {
      const Vector3 p = section.Position(n);
      // One flat plane serves all the panes, so a corner may lie up to a metre off it where the
      // wall is not quite straight.
      EXPECT_NEAR(plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d, 0.0f, 1.0f);
    }
    // The track's centre line beside the glass lies in front of it.
    for (const TrackSample& sample : model_.Samples()) {
      if (sample.pitWall <= 0.0) continue;
      const TrackPoint wall = TrackModel::SurfacePoint(sample, sign * sample.pitWall);
      // How far the wall at this sample lies from the mirror plane; the height drops out because
      // the plane is upright.
      const float off = plane.a * static_cast<float>(wall.x) + plane.c * static_cast<float>(wall.z) + plane.d;
      bool beside = false;
      for (std::int32_t n = 0; n < section.vertexCount && !beside; ++n) {
        const Vector3 p = section.Position(n);
        beside = std::hypot(p.x - wall.x, p.z - wall.z) < 10.0;
      }
      // The plane goes on beyond the glass, and elsewhere on the lap the track may well pass
      // behind it. Only samples whose wall point is within 10 m of a corner of the glass and
      // within a metre of the plane are judged.
      if (!beside || std::fabs(off) > 1.0f) continue;  // a stretch of wall without glass
      // The positive side of the plane is the front of the glass, so the track must lie there, by
      // more than a metre.
      EXPECT_GT(plane.a * sample.centre.x + plane.c * sample.centre.z + plane.d, 1.0f);
    }
    UnloadScene(nullptr, scene_);
    instances_.clear();
  }
}

}  // namespace
