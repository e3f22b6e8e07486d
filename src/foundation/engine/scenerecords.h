#pragma once
// The scene engine's records that the engine core's math and material
// operations read or write: views, lights, materials, scenes and the surface
// record. They hold just the fields those operations use; the scene engine
// adds the rest of its state to these same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/matrix4.h"

// A colour of four floats (red, green, blue, alpha), each nominally 0..1.
struct ColourValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

// A camera view: where it draws and how it projects.
struct View {
  static constexpr std::uint32_t kAspectFromFieldOfView = 0x4;
  static constexpr std::uint32_t kMirrored = 0x10;
  static constexpr std::uint32_t kDepthAdjust = 0x800;

  // Viewport in pixels.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Projection centre in pixels.
  float centreX = 0.0f;
  float centreY = 0.0f;
  // Fields of view in radians.
  float fovHorizontal = 0.0f;
  float fovVertical = 0.0f;
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  // Half the width and height of an orthographic view.
  float orthoSize = 0.0f;
  std::uint32_t flags = 0;

  // The view's perspective projection. A projection centre in the middle
  // of the viewport (integer halving) gives the field-of-view projection with
  // the vertical field of view and the aspect width / height (with
  // kAspectFromFieldOfView: tan(horizontal/2) / tan(vertical/2)); any other
  // centre the off-centre projection with the viewport's pixel bounds
  // (left, left + width, top, top + height). kMirrored negates m00;
  // kDepthAdjust moves the far plane towards infinity (m22 = 0.999,
  // m32 = -0.999 near).
  void BuildProjection(Matrix4& out) const;
};

// A light's colours and intensities.
struct Light {
  ColourValue colour1;
  ColourValue colour2;
  float intensity1 = 0.0f;
  float intensity2 = 0.0f;
};

// A material's four colours (the first with its alpha) and its flags; the
// flags below make the colour combiners scale a colour by the light's second
// intensity.
struct Material {
  static constexpr std::uint32_t kScaleColour1 = 0x200000;
  static constexpr std::uint32_t kScaleColour2 = 0x1000000;
  static constexpr std::uint32_t kScaleColour3 = 0x8000000;
  static constexpr std::uint32_t kScaleColour4 = 0x40000000;

  std::uint32_t flags = 0;
  ColourValue colours[4];
};

// A scene's ambient colour and shadow factor.
struct Scene {
  ColourValue ambient;
  float shadowFactor = 0.0f;
};

// The scene engine's surface record: a name, an opacity with its colour
// word, a blend render value and an owned integer array.
struct SceneRecord {
  std::string name;
  float opacity = 0.0f;
  // Four bytes, each opacity x 255.
  std::uint32_t colourWord = 0;
  std::int32_t blendValue = 0;
  std::vector<std::int32_t> intArray;
  std::int32_t intCount = 0;

  // Copies the zero-terminated text that starts at text (and must end
  // before end) into the name; returns the position just after its
  // terminator. Null, and the name unchanged, when no terminator comes
  // before end.
  const char* SetNameText(const char* text, const char* end);
  // Stores the opacity (0..1) and the colour word whose four bytes each hold
  // opacity x 255 truncated (held to 0..255).
  void SetOpacity(float value);
  // Kinds 0, 1, 2 and 3 store the render values 191, 127, 63 and 1; any other
  // kind leaves the value as it is.
  void SetBlendKind(int kind);
  // Replaces the integer array by a copy of n values (none for n <= 0 or
  // values null) and stores the count.
  void SetIntArray(const std::int32_t* values, int n);
};
