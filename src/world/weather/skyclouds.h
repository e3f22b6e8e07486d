#pragma once
// SkyClouds: the track's sky box and its three cloud layers (plain clouds,
// clear-weather clouds, rain clouds). The cloud pictures are chosen at
// random from "LOGOMAP.MAS" by the machine that runs the session, which
// sends their names so every machine shows the same sky. Every frame the
// sky follows the camera, the clouds scroll, the clear-weather clouds fade
// out and the rain clouds roll in as the sky darkens.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/vector3.h"

struct VehicleMessage;

class SkyClouds {
 public:
  static constexpr std::size_t kMaxListed = 128;
  static constexpr std::size_t kMaxName = 31;
  static constexpr int kNamesClass = 1;
  static constexpr int kNamesType = 5;
  static constexpr std::int32_t kNone = -1;

  struct Layer {
    std::int32_t instance = kNone;
    Vector3 position;
  };

  // Finds the sky box, the layers and the cloud lists of the loaded scene.
  void FindInstances();
  // Chooses new pictures (chooseNew) from "LOGOMAP.MAS" and puts the names
  // on the cloud materials; without the archive nothing changes.
  void LoadTextures(bool chooseNew);
  // The three textures a "WCCLOUDS"/"WCCLOUDR" material takes for a picture
  // name and a material letter (A..D).
  static std::array<std::string, 3> TextureNames(const std::string& fileName, char letter);
  void ApplyTexture(const char* materialStem, const std::string& fileName) const;
  // The names record of the machine that runs the session.
  void SendNames(float time, std::int32_t sessionType) const;
  // A received names record (its sender already checked as the host).
  void ReceiveNames(const VehicleMessage& record);
  // Every frame: the sky box and layers around the camera, scrolling and
  // fading by the shown darkness.
  void Update(float dt, float shownDarkness, bool cloudBlend);
  // Greys the sky by the daylight (0..1).
  void SetDaylight(float factor);
  void Clear();

  // Alpha 0..254 of the clear-weather clouds at a shown darkness.
  static std::uint8_t ClearCloudAlpha(float darkness);
  // Alpha of a rain-cloud vertex at share 0..1 across the gradient range.
  static std::uint8_t RainCloudAlpha(float darkness, float share, bool cloudBlend);

  Layer skyBox;
  Layer clouds;
  Layer clearLayer;
  Layer rainLayer;
  std::string cloudsName;
  std::string rainName;
  std::int32_t waitingSessionType = -1;
  std::vector<std::int32_t> clearClouds;
  std::vector<std::int32_t> rainClouds;
  std::array<float, 2> clearScroll{};
  std::array<float, 2> rainScroll{};
  float gradientLow = 3.4e38f;
  float gradientHigh = -3.4e38f;
  float lastDarkness = -1.0f;
  std::int32_t lastGrey = -1;
  // Where the sky box was last traced; traced again once it has jumped
  // further than kTracedJump (a cut of the camera), not on every frame.
  static constexpr float kTracedJump = 50.0f;
  Vector3 tracedBox;
  bool boxTraced = false;
};
