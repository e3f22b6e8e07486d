#include "carfiles.h"

#include <algorithm>
#include <cstdio>

#include "cardash.h"
#include "carsteering.h"
#include "vehicle/definition/collisionbodychecksum.h"

namespace {

constexpr std::uint32_t kCollisionBodyMesh = 0x100000;
// The body is a lit mesh: the lamps' omni lights and the light pools of
// projectors on the lit-mesh filter (the other cars' headlights) reach it.
constexpr std::uint32_t kLitMesh = 0x4000000;
constexpr const char* kWheelNames[4] = {"LF", "RF", "LR", "RR"};
constexpr const char* kSuspensionNames[4] = {"FLSuspIns", "FRSuspIns", "RLSuspIns", "RRSuspIns"};
constexpr const char* kLightInstances[4] = {"HLIGHTDS", "HLIGHTPS", "BLIGHTDS", "BLIGHTPS"};
constexpr const char* kLightMeshes[4] = {"HLGLO_DS", "HLGLO_PS", "BLGLO_DS", "BLGLO_PS"};
constexpr const char* kDetailTokens[4] = {"<LOW>", "<MED>", "<HIGH>", "<MAX>"};

std::string Printed(const char* format, double a, double b, double c) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string Triple(const Vector3& v) { return Printed("(%.3f, %.3f, %.3f)", v.x, v.y, v.z); }

// The animation file the engine reads beside a mesh file.
std::string AnimationFileOf(const std::string& meshFile) { return meshFile.substr(0, meshFile.size() - 4) + ".anm"; }

// The headlights' projector on the car's root: from the nose, a little
// down the road ahead (the car faces -z), switched on and off with the
// headlights by the program. It adds its beam to the lit ground (the omni
// filter) and is drawn up to 120 m away; where the scene lets projectors
// fall on moving receivers, it lights the other cars' bodies too.
std::string HeadlightProjectorBlock(const CarShape& shape) {
  return "  PROJECTOR=HEADLIGHT\n  {\n    POS=" + Triple(shape.HeadlightCentre()) +
         "\n    DIR=(0.000, -0.100, -1.000)\n    RADIUS=0.8\n    OFFSET=2.5\n    LODOUT=120.0\n"
         "    TEXMAP=" + kHeadlightBeamTexture + "\n    FILTER=OMNILIGHT\n    BLEND=(ONE, ONE)\n    DYN=TRUE\n"
         "    ACTIVE=FALSE\n  }\n";
}

// Collects a car's meshes into its archive and its description's lines.
class CarScene {
 public:
  CarScene(std::string model, std::vector<CarTexture>& archive) : model_(std::move(model)), archive_(archive) {}

  // The mesh's file name, written once. A mesh takes its file's name when
  // loaded: a mesh the program finds by its own name gets a file of that
  // name (exactName).
  std::string Add(const std::string& part, int detail, const CarMesh& mesh, std::uint32_t flags = 0,
                  const std::string& exactName = "") {
    const std::string file = exactName.empty() ? MeshFileName(model_, part, detail) : exactName + ".kvm";
    if (!Holds(file)) archive_.push_back({file, mesh.Build(file.substr(0, file.size() - 4), flags)});
    return file;
  }

  // A file of the archive other than a mesh, written once.
  void AddFile(const std::string& name, std::vector<std::uint8_t> bytes) {
    if (!Holds(name)) archive_.push_back({name, std::move(bytes)});
  }

  std::string text;

  void Line(const std::string& indent, const std::string& line) { text += indent + line + "\n"; }

  // An instance with one mesh at every detail level and the showroom's.
  void DetailedInstance(const std::string& indent, const std::string& name, const CarMesh (&meshes)[4],
                        const std::string& part) {
    Line(indent, "Instance=" + name);
    Line(indent, "{");
    Line(indent, "  Moveable=True");
    DetailedMeshes(indent + "  ", meshes, part);
    Line(indent, "}");
  }

  void DetailedMeshes(const std::string& indent, const CarMesh (&meshes)[4], const std::string& part,
                      std::uint32_t flags = 0) {
    for (int detail = 1; detail <= 4; ++detail)
      text += std::string(kDetailTokens[detail - 1]) + indent + "MeshFile=" + Add(part, detail, meshes[detail - 1], flags) + "\n";
    text += "<SPIN>" + indent + "MeshFile=" + Add(part, 4, meshes[3], flags) + "\n";
  }

  void Instance(const std::string& indent, const std::string& name, const std::vector<std::string>& meshLines) {
    Line(indent, "Instance=" + name);
    Line(indent, "{");
    Line(indent, "  Moveable=True");
    for (const std::string& line : meshLines) text += line.front() == '<' ? line + "\n" : indent + "  " + line + "\n";
    Line(indent, "}");
  }

 private:
  bool Holds(const std::string& name) const {
    return std::any_of(archive_.begin(), archive_.end(), [&](const CarTexture& known) { return known.name == name; });
  }

  std::string model_;
  std::vector<CarTexture>& archive_;
};

// The scene of a car: its root instance named root with every part.
void WriteCarScene(const CarShape& shape, CarScene& scene, const std::string& root, bool upgrades, bool dash,
                   int (&triangles)[4], std::int32_t& checksum) {
  const std::string in = "  ";
  scene.Line("", "Instance=" + root);
  scene.Line("", "{");
  scene.Line(in, "Moveable=True");
  CarMesh bodies[4];
  for (int detail = 1; detail <= 4; ++detail) bodies[detail - 1] = shape.Body(detail);
  scene.DetailedMeshes(in, bodies, "BODY", kLitMesh);
  const CarMesh hull = shape.CollisionBody();
  scene.Line(in, "MeshFile=" + scene.Add("HULL", 0, hull, kCollisionBodyMesh) + " Visible=False");
  CollisionBodyChecksum sum;
  for (const Vector3& p : hull.Positions()) sum.Add(p);
  checksum = sum.Value();

  // What every detail level draws besides the body and the tyres.
  int fixed = 0;
  const auto part = [&](const std::string& instance, const std::string& partName, const CarMesh& mesh,
                        const std::string& exactName = "") {
    fixed += mesh.TriangleCount();
    scene.Instance(in, instance, {"MeshFile=" + scene.Add(partName, 0, mesh, 0, exactName)});
  };
  for (int detail = 0; detail < 4; ++detail) triangles[detail] = bodies[detail].TriangleCount();
  for (int wheel = 0; wheel < 4; ++wheel) {
    CarMesh tyres[4];
    for (int detail = 1; detail <= 4; ++detail) {
      tyres[detail - 1] = shape.Tyre(wheel, detail);
      triangles[detail - 1] += tyres[detail - 1].TriangleCount();
    }
    const std::string wheelName = kWheelNames[wheel];
    scene.DetailedInstance(in, wheelName + "TIRE", tyres, wheelName + "TIRE");
    part(wheelName + "SPINDLE", wheelName + "SPINDLE", shape.Spindle(wheel));
    part(kSuspensionNames[wheel], std::string(kSuspensionNames[wheel]).substr(0, 2) + "SUSP", shape.Suspension(wheel));
  }
  part("FWING", "FWING", shape.FrontWing());
  part("RWING", "RWING", shape.RearWing());
  for (int piece = 0; piece < 4; ++piece) {
    const std::string name = "DEBRIS" + std::to_string(piece);
    part(name, name, shape.Debris(piece));
  }
  for (int light = 0; light < 4; ++light) part(kLightInstances[light], kLightMeshes[light], shape.Light(light), kLightMeshes[light]);
  scene.text += HeadlightProjectorBlock(shape);
  if (dash) {
    const CarMesh high = shape.Cockpit(true), low = shape.Cockpit(false);
    fixed += low.TriangleCount();
    scene.Instance(in, "COCKPIT",
                   {"<DASHHIGH>" + in + "  MeshFile=" + scene.Add("COCKPIT", 2, high),
                    "<DASHLOW>" + in + "  MeshFile=" + scene.Add("COCKPIT", 1, low)});
  } else {
    part("COCKPIT", "COCKPIT", shape.Cockpit(false));
  }
  part("HELMET", "HELMET", shape.Helmet());
  part("BODY", "DRIVER", shape.DriverBody());
  // The hands turn with the steering wheel: each arm has its bone and its
  // steering animation beside it.
  CarMesh arms[2] = {shape.Arm(0), shape.Arm(1)};
  fixed += arms[0].TriangleCount() + arms[1].TriangleCount();
  std::vector<std::string> armLines;
  for (int side = 0; side < 2; ++side) {
    arms[side].AddBone(ArmSteeringBone(shape.SteeringWheelCentre()));
    const std::string file = scene.Add("ARM", side + 1, arms[side]);
    scene.AddFile(AnimationFileOf(file), ArmSteeringFile(CarShape::SteeringWheelAxis()));
    armLines.push_back("MeshFile=" + file);
  }
  scene.Instance(in, "ARMS", armLines);
  const CarMesh steeringWheel = shape.SteeringWheel();
  fixed += steeringWheel.TriangleCount();
  const Vector3 hub = shape.SteeringWheelCentre();
  scene.Instance(in, "WHEEL", {"MeshFile=" + scene.Add("WHEEL", 0, steeringWheel),
                               Printed("Pos=(%.6f, %.6f, %.6f)", hub.x, hub.y, hub.z)});
  part("WIPERLEFT", "WIPER", shape.Wiper());
  if (upgrades) {
    // The upgrade parts: each upgrade level names its engine cover and its
    // splitter lip; the showroom shows every level's, one block a level.
    const int coverTriangles = shape.EngineCover(1).TriangleCount() + shape.SplitterLip(1).TriangleCount();
    fixed += coverTriangles;
    scene.Add("cover", 0, shape.EngineCover(0));
    scene.Add("stage1", 0, shape.EngineCover(1));
    scene.Add("splitter", 0, shape.SplitterLip(0));
    scene.Add("lowdrag", 0, shape.SplitterLip(1));
    scene.Line("<STARTUPGRADES>", "");
    scene.Instance(in, "UPGRADES<UPNUMBER>", {"MeshFile=<ENGINE_COVER>.kvm", "MeshFile=<SPLITTER>.kvm"});
    scene.Line("<STOPUPGRADES>", "");
  }
  scene.Line("", "}");
  for (int& count : triangles) count += fixed;
}

std::string GenHead(const std::string& title, const std::string& model) {
  return "// " + title + ": graphics description (made by tools/cargen from the car's physics files).\n"
         "// <LOW> to <MAX> pick the meshes of the detail level, <SPIN> the showroom's,\n"
         "// <DASHHIGH> the driver's own dashboard and <DASHLOW> everybody else's.\n"
         "SearchPath=<VEHDIR>\n"
         "SearchPath=<TEAMDIR>\n"
         // The archive is found along the search paths (and by the vehicle
         // scan beside the description).
         "MASFile=" + model + ".MAS\n\n";
}

std::string CockpitText(const CarShape& shape, const std::string& title, double tachometerMax, double speedometerMax) {
  const std::string model = [&] {
    std::string lower = shape.Style().name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
  }();
  const Vector3 eye = shape.Eyepoint();
  const Vector3 wheel = shape.SteeringWheelCentre();
  const BodyFrame& frame = shape.Frame();
  std::string text = "// " + title + ": cockpit information (made by tools/cargen).\n";
  text += "Eyepoint=" + Triple(eye) + "\n";
  text += "CameraTarget=" + Triple(eye + Vector3{0.0f, -0.15f, -6.0f}) + "\n";
  text += "TVOffset=(0.000, 0.350, 0.250)\n";
  text += "MirrorPos=" + Printed("(%.3f, %.3f, %.3f)", 0.0, frame.top - 0.10, wheel.z - 0.20) + "\n";
  text += "MirrorNorm=(0.000, 0.000, -1.000)\n";
  text += "SteeringWheelAxis=" + Triple(CarShape::SteeringWheelAxis()) + "\n";
  text += "FlowCenter=" + Printed("(%.3f, %.3f, %.3f)", 0.0, 0.5 * frame.top, 0.0) + "\n";
  text += "FrontWheelsInCockpit=0\n";
  text += "BodySparks=1\n";
  text += "WheelOffsets=" + Printed("(%.3f, %.3f, %.3f", shape.WheelOffset(0), shape.WheelOffset(1), shape.WheelOffset(2)) +
          Printed(", %.3f)", shape.WheelOffset(3), 0, 0) + "\n";
  text += "CockpitVibrationMag=40\n";
  // Per wiper (left, right, rear) its two rates, then its two angles.
  text += "WiperRates=(1.2, 2.4, 0, 0, 0, 0)\n";
  text += "WiperAngles=(0, 105, 0, 0, 0, 0)\n";
  text += "HeadMaxPos=(0.05, 0.02, 0.03)\n";
  text += "HeadMaxOri=(0.12, 0.10, 0.28)\n";
  const auto gauge = [&](const char* prefix, const std::string& dial, double maximum) {
    text += std::string(prefix) + "Range=" + Printed("(0, %.0f, %.0f", maximum, kDialStartAngle, 0) +
            Printed(", %.0f)", kDialEndAngle, 0, 0) + "\n";
    text += std::string(prefix) + "Background=\"" + model + "_" + dial + ".dds\"\n";
    text += std::string(prefix) + "NeedleMap=\"" + model + "_needle.dds\"\n";
    text += std::string(prefix) + "Needle=(1.0, 1.0)\n";
    text += std::string(prefix) + "Center=(0.5, 0.5)\n";
    text += std::string(prefix) + "Clockwise=1\n";
  };
  gauge("Tachometer", "tach", tachometerMax);
  gauge("Speedometer", "speedo", speedometerMax);
  text += DashCockpitKeys();
  return text;
}

}  // namespace

std::string MeshFileName(const std::string& model, const std::string& part, int detail) {
  return model + "_" + part + (detail > 0 ? std::to_string(detail) : "") + ".kvm";
}

CarFiles MakeCarFiles(const CarShape& shape, const std::string& title, const std::vector<CarTeam>& teams,
                      bool upgrades, double tachometerMax, double speedometerMax) {
  CarFiles files;
  const std::string& model = shape.Style().name;
  CarScene scene(model, files.archive);
  scene.text = GenHead(title, model);
  WriteCarScene(shape, scene, "SLOT<ID>", upgrades, true, files.trianglesAtDetail, files.collisionChecksum);
  files.genText = scene.text;
  files.cockpitText = CockpitText(shape, title, tachometerMax, speedometerMax);
  for (CarTexture& texture : MakePartTextures(shape.Style(), teams.front().look, tachometerMax, speedometerMax))
    files.archive.push_back(std::move(texture));
  for (CarTexture& texture : MakeDashTextures()) files.archive.push_back(std::move(texture));
  for (const CarTeam& team : teams) {
    files.skins.push_back({team.skinFile, EncodeTexture(PaintLivery(shape.Frame(), team.look))});
    for (CarTexture& texture : MakeTeamTextures(team.look)) files.team.push_back(std::move(texture));
  }
  return files;
}

NetVehicleFiles MakeNetVehicleFiles(const CarDimensions& dimensions, const CarStyle& style) {
  CarStyle placeholder = style;
  placeholder.name = "NETVEH";
  const CarShape shape(dimensions, placeholder);
  NetVehicleFiles files;
  files.archiveName = "NETVEHICLE.MAS";
  CarScene scene(placeholder.name, files.archive);
  scene.text = "// The network sessions' placeholder car (made by tools/cargen).\n"
               "SearchPath=GameData\\Vehicles\\\n"
               "MASFile=" + files.archiveName + "\n\n";
  int triangles[4] = {};
  std::int32_t checksum = 0;
  WriteCarScene(shape, scene, "TEMPNETVEH", false, false, triangles, checksum);
  // A scene file has no detail tokens: the highest detail's lines stay.
  std::string text;
  std::size_t start = 0;
  while (start < scene.text.size()) {
    std::size_t end = scene.text.find('\n', start);
    if (end == std::string::npos) end = scene.text.size();
    std::string line = scene.text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("<MAX>", 0) == 0) {
      line = line.substr(5);
    } else if (!line.empty() && line.front() == '<') {
      continue;
    }
    text += line + "\n";
  }
  files.sceneText = text;
  // Only the meshes the scene names travel, with their animation files.
  std::erase_if(files.archive, [&](const CarTexture& file) {
    const bool animation = file.name.ends_with(".anm");
    const std::string mesh = animation ? file.name.substr(0, file.name.size() - 4) + ".kvm" : file.name;
    return text.find(mesh) == std::string::npos;
  });
  const TeamLook grey{"NETVEH", "0", 0xFF8A8C90};
  for (CarTexture& texture : MakePartTextures(placeholder, grey, 9000.0, 320.0)) files.archive.push_back(std::move(texture));
  for (CarTexture& texture : MakeDashTextures()) files.archive.push_back(std::move(texture));
  files.archive.push_back({"NETVEH.dds", EncodeTexture(PaintLivery(shape.Frame(), grey))});
  return files;
}
