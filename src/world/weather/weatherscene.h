#pragma once
// What the weather asks of the 3-D scene: fog, the ambient and sun light
// with its shadows, the night state, the track's night lights and the sky
// box's frames. The scene registers its real form; the plain form is a
// scene without any of them, so the weather's work has nowhere to show.
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

struct FogValues {
  float start = 0.0f;
  float end = 1000.0f;
  float density = 0.0f;
};

class WeatherScene {
 public:
  virtual ~WeatherScene() = default;
  // Linear fog with the given planes and density.
  virtual FogValues GetFog() { return {}; }
  virtual void SetFog(const FogValues& /*fog*/) {}
  // Colours are 0..255 per channel, packed 0xRRGGBB.
  virtual void SetAmbientColor(std::uint32_t /*rgb*/) {}
  virtual void SetFogColor(std::uint32_t /*rgb*/) {}
  // The sun: where its light points, its colour, how strong shadows are and
  // where they fall; rebuild: the shadows are made again this frame.
  virtual void SetSunLight(const Vector3& /*direction*/, std::uint32_t /*rgb*/) {}
  virtual void SetShadows(const Vector3& /*direction*/, float /*strength*/, bool /*rebuild*/) {}
  virtual void SetStaticShadowBits(std::uint32_t /*bits*/) {}
  // Night: the renderer's night state and the glow of the NIGHT_ materials.
  virtual void SetNight(bool /*night*/) {}
  // The scene's lights whose names begin with "NIGHTLIGHT", in scene order.
  virtual std::int32_t NightLightCount() { return 0; }
  virtual const char* NightLightName(std::int32_t /*n*/) { return ""; }
  virtual void SetNightLight(std::int32_t /*n*/, bool /*on*/) {}
  // The sky box: frame drawn over the next with the opacity.
  virtual void SetSkyFrame(std::int32_t /*frame*/, float /*opacity*/) {}
  // Sky box and cloud instances by handle (-1: none). FindInstance looks
  // below `under` (-1: the whole scene); the prefix search walks the track's
  // objects in scene order.
  virtual std::int32_t FindInstance(const char* /*name*/, std::int32_t /*under*/) { return -1; }
  virtual void FindInstancesByPrefix(const char* /*prefix*/, std::vector<std::int32_t>& /*out*/) {}
  virtual Vector3 InstancePosition(std::int32_t /*instance*/) { return {}; }
  virtual void MoveInstance(std::int32_t /*instance*/, const Vector3& /*position*/) {}
  virtual void ShowInstance(std::int32_t /*instance*/, bool /*show*/) {}
  // The smallest and largest x of the instance's bounding box.
  virtual bool InstanceXRange(std::int32_t /*instance*/, float& /*low*/, float& /*high*/) { return false; }
  // The first mesh's vertices: x and colour (0xAARRGGBB).
  virtual std::int32_t VertexCount(std::int32_t /*instance*/) { return 0; }
  virtual float VertexX(std::int32_t /*instance*/, std::int32_t /*vertex*/) { return 0.0f; }
  virtual std::uint32_t VertexColor(std::int32_t /*instance*/, std::int32_t /*vertex*/) { return 0xFFFFFFFFu; }
  virtual void SetVertexColor(std::int32_t /*instance*/, std::int32_t /*vertex*/, std::uint32_t /*argb*/) {}
  virtual void ScrollTexture(std::int32_t /*instance*/, float /*du*/, float /*dv*/) {}
  virtual bool HasMaterial(const char* /*name*/) { return false; }
  virtual Vector3 CameraPosition() { return {}; }
};
