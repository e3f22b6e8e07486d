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
  // Fills the record of an adapter; false when it cannot be initialised.
  virtual bool InitVideoDriver(int adapter, VideoDriver& driver);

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
// flag 0x01; null when it cannot be made.
using EngineDeviceFactory = std::unique_ptr<EngineDevice> (*)();
// The graphics device layer registers its factory here (null: none).
void SetHardwareDeviceFactory(EngineDeviceFactory factory);
EngineDeviceFactory HardwareDeviceFactory();
