#pragma once
// The engine's graphics device as the engine core sees it: the flags word, the
// shader folder and core shader archive texts, the display mode and the start
// values. This base device has no hardware behind it (the engine start-up
// creates it with start flag 0x01); the graphics device layer derives its
// hardware device from it and registers a factory for it.
#include <cstdint>
#include <memory>
#include <string>

struct VideoDriver;
struct VideoModeRequest;

class EngineDevice {
 public:
  // Flags word: the device has no hardware behind it.
  static constexpr std::uint32_t kNoHardware = 0x20000000;
  // The shader texts hold at most this many characters; longer ones are cut.
  static constexpr std::size_t kTextLimit = 255;

  EngineDevice() = default;
  virtual ~EngineDevice() = default;
  EngineDevice(const EngineDevice&) = delete;
  EngineDevice& operator=(const EngineDevice&) = delete;

  void SetShaderFolder(const char* folder);
  void SetCoreShaderFile(const char* file);
  // Stores each value that is not negative.
  void SetStartValues(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

  // Creates the device's drawing interface: 0, or -1 with the last error set.
  // The base device has nothing to create.
  virtual int CreateApi() { return 0; }
  virtual void ReleaseShaders() {}
  virtual int ReleaseApi() { return 0; }
  // The display adapters the device offers: none for the base device.
  virtual int AdapterCount() const { return 0; }
  // Fills the record of an adapter (its name and modes); false when it
  // cannot be initialised.
  virtual bool InitVideoDriver(int adapter, VideoDriver& driver);
  // Each value of 0 or more replaces that limit of the listed modes.
  virtual void SetModeLimits(std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth,
                             std::int32_t maxHeight);
  // Replaces the flags that cap the shader level (0x4, 0x8, 0x10).
  virtual void SetShaderLevelLimit(std::uint32_t /*limit*/) {}
  // (Re)creates the hardware device for a driver in the requested mode: 0 or
  // -1 with the last error set. The base device has nothing to create.
  virtual int CreateDevice(VideoDriver& /*driver*/, const VideoModeRequest& /*request*/) { return 0; }
  // Shows the frame: 0, -1, or -2 when the device was just reset.
  virtual int Present(std::uint32_t /*flags*/) { return 0; }
  // The desktop's mode; the base device answers 0 x 0 of code 255.
  virtual int GetDesktopMode(std::int32_t* width, std::int32_t* height, std::int32_t* code);
  // Whether a hardware device has been created.
  virtual bool HasHardwareDevice() const { return false; }

  std::uint32_t flags = 0;
  std::string shaderFolder;
  std::string coreShaderFile;
  // Set-up leaves the shader descriptions and their archive unread.
  bool skipShaderFiles = false;
  std::int32_t displayMode = 0;
  float displayFactors[2] = {1.0f, 1.0f};
  std::int32_t startValues[4] = {};
  // The three window values of the last video-mode change; the second is the
  // window handle.
  std::intptr_t windowValues[3] = {};
  // Minimum width and height, maximum width and height of listed modes.
  std::int32_t modeLimits[4] = {800, 600, 16000, 12000};
  // The driver the device runs on (set by a video-mode change); null before.
  VideoDriver* currentDriver = nullptr;
  // What the device keeps of the last video-mode request.
  std::int32_t modeWidth = 0;
  std::int32_t modeHeight = 0;
  std::int32_t modeFormatCode = 255;
  bool windowed = false;
  std::int32_t windowWidth = 0;
  std::int32_t windowHeight = 0;
};

// Makes the device without hardware that the engine start-up creates with
// start flag 0x01. Its plain form makes the base device; the graphics device
// layer registers its null device through a link.
class BaseDeviceMaker {
 public:
  virtual ~BaseDeviceMaker() = default;
  virtual std::unique_ptr<EngineDevice> Make() { return std::make_unique<EngineDevice>(); }
};

// Makes the hardware device that the engine start-up creates without start
// flag 0x01. Its plain form makes none; the graphics device layer registers
// its hardware device through a link.
class HardwareDeviceMaker {
 public:
  virtual ~HardwareDeviceMaker() = default;
  virtual std::unique_ptr<EngineDevice> Make() { return nullptr; }
};
