#pragma once
// StaticCam: a trackside camera at a fixed place with a fixed aim that can
// shake while fast cars pass close.
#include "camera/definitions/tracksidecam.h"

class StaticCam final : public TracksideCam {
 public:
  StaticCam() { kind = kStatic; }

  int Read(CameraFileReader& reader, const char* name) override;
  void Write(CameraFileWriter& writer, int indent) const override;

  // Shakes about the base orientation by `amount` over `time` seconds,
  // drawing from the program's random source.
  void Shake(float amount, float time);
  void StopShaking();

  std::uint8_t shaking = 0;

 protected:
  void CopyKindFrom(const CameraDef& other) override;
};
