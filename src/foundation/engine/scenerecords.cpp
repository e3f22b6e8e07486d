/*
 * Derives a view's projection, fills the surface record and gives a new scene its first light. The
 * projection is computed from the view's lens and viewport fields into the caller's matrix,
 * leaving the view unchanged. The surface record's setters each convert or check their argument
 * before storing it.
 */
#include "foundation/engine/scenerecords.h"

#include <cmath>
#include <cstring>

#include "foundation/text/textutil.h"

void View::BuildProjection(Matrix4& out) const {
  // The match is exact: with left 0 and width 801 only centreX 400 counts as the middle; 400.5
  // goes off-centre.
  if (static_cast<float>(left + width / 2) == centreX && static_cast<float>(top + height / 2) == centreY) {
    float aspect = 1.0f;
    if ((flags & kAspectFromFieldOfView) != 0) {
      aspect = std::tan(fovHorizontal * 0.5f) / std::tan(fovVertical * 0.5f);
    } else if (height > 0) {
      aspect = static_cast<float>(width) / static_cast<float>(height);
    }
    Matrix4::PerspectiveFovLH(fovVertical, aspect, nearDistance, farDistance, out);
  } else {
    Matrix4::PerspectiveOffCenterLH(static_cast<float>(left), static_cast<float>(left + width),
                                    static_cast<float>(top), static_cast<float>(top + height), nearDistance,
                                    farDistance, out);
  }
  if ((flags & kMirrored) != 0) out.m[0][0] = -out.m[0][0];
  // A point at the near distance still gets depth 0, while distant ones approach 0.999 and never
  // reach 1.
  if ((flags & kDepthAdjust) != 0) {
    out.m[2][2] = 0.999f;
    out.m[3][2] = -0.999f * nearDistance;
  }
}

const char* SceneRecord::SetNameText(const char* text, const char* end) {
  if (text == nullptr || end <= text) return nullptr;
  const void* terminator = std::memchr(text, '\0', static_cast<std::size_t>(end - text));
  if (terminator == nullptr) return nullptr;
  const char* stop = static_cast<const char*>(terminator);
  name.assign(text, stop);
  // May equal end after the last string; a further call from there returns null.
  return stop + 1;
}

void SceneRecord::SetOpacity(float value) {
  opacity = value;
  // Opacity 0.5 gives 127.5, cut to 127, so the word is 0x7F7F7F7F. The range tests come before
  // the cast, which is undefined for values an unsigned integer cannot hold.
  const float scaled = value * 255.0f;
  std::uint32_t byte = 0;
  if (scaled >= 255.0f) {
    byte = 255;
  } else if (scaled > 0.0f) {
    byte = static_cast<std::uint32_t>(scaled);
  }
  colourWord = byte * 0x01010101u;
}

void SceneRecord::SetBlendKind(int kind) {
  static constexpr std::int32_t kRenderValues[] = {191, 127, 63, 1};
  if (kind >= 0 && kind < 4) blendValue = kRenderValues[kind];
}

void SceneRecord::SetIntArray(const std::int32_t* values, int n) {
  if (values == nullptr || n <= 0) {
    intArray.clear();
    intCount = 0;
    return;
  }
  intArray.assign(values, values + n);
  intCount = n;
}

Scene::Scene() {
  // The default sun, as the light operations would make it: switched on,
  // white, its direction stored normalised and marked (with its colour) as
  // changed so the first frame lights the materials with it.
  auto light = std::make_unique<Light>();
  StrCopyN(light->name, kDefaultLightName, Light::kNameSize - 1);
  light->type = Light::kDirectional;
  light->scene = this;
  light->flags = Light::kActive | Light::kDirectionChanged | Light::kColourChanged;
  light->direction = {0.2f, 0.0f, -0.13f};
  light->direction.NormaliseSafe();
  // Attached to no instance, the light has the same direction in the world; copy it only after
  // normalising.
  light->worldDirection = light->direction;
  directionalLights.push_back(std::move(light));
  directionalLightCount = 1;
}
