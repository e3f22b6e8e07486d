#include "cardash.h"

#include <cstdint>

#include "foundation/engine/texturestage.h"

namespace {

// A display's material: the program draws into its texture, which keeps its
// full size whatever the texture detail.
constexpr std::uint32_t kDrawnInto = TextureStage::kRenderTarget | TextureStage::kNoReduction;

struct Display {
  const char* material;  // the name the cockpit information gives
  const char* texture;
  int width, height;     // the texture's pixels
  double left, bottom;   // on the face: metres left of the column, above the deck
  double wide, high;     // metres
};

// The readouts right of the speedometer, the multi-function display left of
// the tachometer (the driver's left is +x). The readouts keep their
// textures' shape: 0.03 m to 32 pixels.
constexpr Display kDisplays[] = {
    {"READOUT.BMP", "dash_gear.dds", 32, 32, -0.225, 0.085, 0.030, 0.030},
    {"READSPEED.BMP", "dash_speed.dds", 64, 32, -0.315, 0.085, 0.060, 0.030},
    {"READPLACE.BMP", "dash_place.dds", 128, 32, -0.315, 0.050, 0.120, 0.030},
    {"READLAPS.BMP", "dash_laps.dds", 128, 32, -0.315, 0.015, 0.120, 0.030},
    {"LCD00.BMP", "dash_lcd.dds", 512, 256, 0.070, 0.030, 0.160, 0.080},
};
constexpr const char* kDisplayKeys[4] = {"Gears", "Speed", "Place", "Laps"};

// The RPM lamps' stem (lamp i is the material stem + "%02d") and colours:
// green, then yellow from lamp 20, red from lamp 28.
constexpr const char* kRpmStem = "RPMLED";
constexpr int kRpmLamps = 32;
struct Lamp {
  const char* material;
  const char* texture;  // the stem of its two frames ("00" off, "01" on)
};
const char* RpmLampTexture(int lamp) { return lamp < 20 ? "dash_green.dds" : lamp < 28 ? "dash_yellow.dds" : "dash_red.dds"; }
// The warning lamps below the multi-function display, left to right as the
// driver sees them: shift, pit (two), low fuel, penalty, yellow and blue flag.
constexpr Lamp kWarningLamps[] = {{"LEDSL", "dash_blue.dds"},  {"LEDPSY", "dash_yellow.dds"}, {"LEDPSR", "dash_red.dds"},
                                  {"LEDLF", "dash_yellow.dds"}, {"LEDFR", "dash_red.dds"},     {"LEDFY", "dash_yellow.dds"},
                                  {"LEDFB", "dash_blue.dds"}};
struct LampColour {
  const char* texture;
  std::uint32_t on;
};
constexpr LampColour kLampColours[] = {{"dash_green.dds", 0xFF30F040u},
                                       {"dash_yellow.dds", 0xFFFFD020u},
                                       {"dash_red.dds", 0xFFFF2818u},
                                       {"dash_blue.dds", 0xFF3070FFu}};

Vector3 V(double x, double y, double z) { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

// A quad on the face, seen from the driver: its texture's left edge on the
// driver's left (+x), its top row at the top.
void FaceQuad(CarMesh& mesh, const CarMaterial& material, const DashFace& face, double left, double bottom, double wide,
              double high) {
  const double x0 = face.columnX + left + wide, x1 = face.columnX + left;  // x0 on the driver's left
  const double y0 = face.deck + bottom, y1 = y0 + high, z = face.faceZ + 0.003;
  const Vector3 behind = V(0.5 * (x0 + x1), 0.5 * (y0 + y1), z - 1.0);
  mesh.AddTriangle(material, V(x0, y1, z), V(x1, y1, z), V(x1, y0, z), behind, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f});
  mesh.AddTriangle(material, V(x0, y1, z), V(x1, y0, z), V(x0, y0, z), behind, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f});
}

CarMaterial LampMaterial(const std::string& name, const char* texture) {
  CarMaterial material{name, texture, false};
  material.frames = 2;  // off and on
  return material;
}

CarPicture Plain(int width, int height, std::uint32_t argb) {
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb)};
}

// A lamp's frame: a dark lens, or a lit one brighter in its middle.
CarPicture LampFrame(std::uint32_t on, bool lit) {
  constexpr int kSide = 8;
  CarPicture picture = Plain(kSide, kSide, 0xFF1C1C1Cu);
  if (!lit) return picture;
  for (int y = 1; y < kSide - 1; ++y)
    for (int x = 1; x < kSide - 1; ++x) picture.argb[static_cast<std::size_t>(y * kSide + x)] = on;
  return picture;
}

}  // namespace

void AddDashDisplays(CarMesh& mesh, const DashFace& face) {
  for (const Display& display : kDisplays) {
    CarMaterial material{display.material, display.texture, false};
    material.stageFlags = kDrawnInto;
    FaceQuad(mesh, material, face, display.left, display.bottom, display.wide, display.high);
  }
  // The RPM lamps in a pod on top of the dashboard, facing the driver,
  // lighting from his left to his right.
  const CarMaterial pod{"DASHPOD", "dash_pod.dds", true};
  mesh.AddBox(pod, V(face.columnX - 0.17, face.deck + 0.115, face.faceZ - 0.03),
              V(face.columnX + 0.17, face.deck + 0.142, face.faceZ), FlatMapping);
  for (int lamp = 0; lamp < kRpmLamps; ++lamp) {
    const std::string name = std::string(kRpmStem) + static_cast<char>('0' + lamp / 10) + static_cast<char>('0' + lamp % 10);
    FaceQuad(mesh, LampMaterial(name, RpmLampTexture(lamp)), face, 0.151 - 0.01 * lamp, 0.123, 0.008, 0.014);
  }
  double left = 0.225;
  for (const Lamp& lamp : kWarningLamps) {
    FaceQuad(mesh, LampMaterial(lamp.material, lamp.texture), face, left - 0.016, 0.004, 0.016, 0.016);
    left -= 0.023;
  }
}

std::string DashCockpitKeys() {
  std::string text;
  for (int n = 1; n < 4; ++n) text += std::string(kDisplayKeys[n]) + "Background=\"" + kDisplays[n].material + "\"\n";
  // Amber readouts; the multi-function display's text a pale green.
  for (const char* key : kDisplayKeys) text += std::string(key) + "AlphaColor=(255, 255, 176, 32)\n";
  text += "LCDAlphaColor=(255, 200, 255, 200)\n";
  text += std::string("RPMLED=\"") + kRpmStem + "\"\n";
  return text;
}

std::vector<CarTexture> MakeDashTextures() {
  std::vector<CarTexture> textures;
  for (const Display& display : kDisplays) {
    const bool lcd = display.width > 128;
    textures.push_back({display.texture, EncodeTexture(Plain(display.width, display.height, lcd ? 0xFF102418u : 0xFF080808u))});
  }
  textures.push_back({"dash_pod.dds", EncodeTexture(Plain(8, 8, 0xFF141416u))});
  for (const LampColour& colour : kLampColours) {
    const std::string stem = std::string(colour.texture).substr(0, std::string(colour.texture).size() - 4);
    textures.push_back({stem + "00.dds", EncodeTexture(LampFrame(colour.on, false))});
    textures.push_back({stem + "01.dds", EncodeTexture(LampFrame(colour.on, true))});
  }
  return textures;
}
