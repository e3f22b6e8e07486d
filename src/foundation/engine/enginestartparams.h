#pragma once
// What CreateEngine is started with: the start flags, four start values for
// the graphics device and the shader texts.
#include <cstdint>
#include <string>

class EngineStartParams {
 public:
  // Start flags.
  static constexpr std::uint32_t kBaseDevice = 0x01;        // the device without hardware
  static constexpr std::uint32_t kNoPictureLoading = 0x02;
  static constexpr std::uint32_t kNoTimers = 0x04;          // no engine timer arrays
  static constexpr std::uint32_t kNoSystemInfo = 0x08;
  static constexpr std::uint32_t kNoShaderTexts = 0x10;     // the device's shader texts stay empty
  static constexpr std::uint32_t kLoadShaders = 0x20;       // load the shader files at device set-up
  static constexpr std::uint32_t kHalfDisplay = 0x40;       // display mode 2, factors 0.5
  static constexpr std::uint32_t kThirdDisplay = 0x80;      // display mode 3, factors 0.3334 (without 0x40)
  // The texts hold at most this many characters; longer ones are cut.
  static constexpr std::size_t kTextLimit = 255;

  // Defaults: A 0, B 0, C 16000, D 12000, all texts empty.
  EngineStartParams() = default;

  void Set(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  // Each output may be null.
  void Get(std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d) const;
  // The shader folder.
  void SetPathA(const char* folder);
  // The core shader archive's file name.
  void SetPathB(const char* file);

  std::uint32_t flags = 0;
  std::int32_t startValues[4] = {0, 0, 16000, 12000};
  std::string coreShaderFile;
  std::string shaderFolder;
};
