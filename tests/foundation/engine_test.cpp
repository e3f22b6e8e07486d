// Starting and stopping the engine, recording its last error, and its switches.
#include <gtest/gtest.h>

#include <cstring>

#include "enginestatefixture.h"
#include "foundation/base/link.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginedevice.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/enginetext.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/text/lasterror.h"
#include "foundation/engine/rendercontext.h"
#include "foundation/base/systeminfo.h"

namespace {

// Holds the running engine for a test and shuts it down afterwards. A test that calls
// ShutdownEngine itself must set engine_ back to null, or TearDown would shut the same engine down
// again.
class EngineTest : public EngineStateTest {
 protected:
  // The engine goes first, while the temporary folder is still the working folder; the base class
  // then resets the shared state.
  void TearDown() override {
    if (engine_ != nullptr) {
      EXPECT_EQ(ShutdownEngine(engine_), 0);
    }
    EngineStateTest::TearDown();
  }
  // Starts the engine with the base device and the given further flags.
  EngineDevice& Start(std::uint32_t flags, EngineStartParams params = EngineStartParams()) {
    // This replaces the flags already in params, so further flags must come through the first
    // argument.
    params.flags = EngineStartParams::kBaseDevice | EngineStartParams::kNoSystemInfo | flags;
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // reference, hence EXPECT.
    EXPECT_EQ(CreateEngine(&engine_, params), 0);
    EXPECT_NE(engine_, nullptr);
    return *CurrentEngineDevice();
  }

  // Null while no engine runs.
  Engine* engine_ = nullptr;
};

TEST_F(EngineTest, BaseDeviceStartAndShutdown) {
  // Leaves an error behind so that the check after the start can show it was cleared.
  SetError(kEngineError, "old failure");
  EngineStartParams params;
  params.SetPathA("Shaders");
  params.SetPathB("CORESHADERS.MAS");
  // The negative fourth value is not taken over: the device shows 1, 2, 3 and 0.
  params.Set(1, 2, 3, -4);
  EngineDevice& device = Start(0, params);
  EXPECT_EQ(LastErrorCode(), 0);  // the new handle cleared it
  EXPECT_EQ(device.flags & EngineDevice::kNoHardware, EngineDevice::kNoHardware);
  EXPECT_TRUE(device.skipShaderFiles);
  EXPECT_EQ(device.shaderFolder, "Shaders");
  EXPECT_EQ(device.coreShaderFile, "CORESHADERS.MAS");
  EXPECT_EQ(std::vector<int>(device.startValues, device.startValues + 4), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(engine_->drivers.Count(), 0);  // the base device has no adapters
  ASSERT_NE(CurrentRenderContext(), nullptr);
  EXPECT_EQ(CurrentRenderContext()->textureProjection.m.m[1][1], -0.5f);
  EXPECT_EQ(CurrentSystemInfo(), nullptr);  // start flag 0x08

  // The timer arrays exist: their laps are frame times.
  EXPECT_GE(EngineTimerLap(2), 0.0);

  // Only one engine runs at a time.
  Engine* second = nullptr;
  EngineStartParams again;
  again.flags = EngineStartParams::kBaseDevice;
  EXPECT_EQ(CreateEngine(&second, again), -1);
  EXPECT_EQ(second, nullptr);

  // The relative name works because the fixture made the temporary folder the working folder. The
  // path is added so that the empty list after the shutdown proves something.
  MakeFolder("paths");
  ASSERT_EQ(AddSearchPath("paths", false), 0);
  EXPECT_EQ(ShutdownEngine(engine_), 0);
  // Keeps TearDown from shutting the engine down a second time.
  engine_ = nullptr;
  EXPECT_EQ(CurrentEngineDevice(), nullptr);
  EXPECT_EQ(CurrentRenderContext(), nullptr);
  EXPECT_EQ(SearchPathList(false).Count(), 0);
  EXPECT_EQ(ShutdownEngine(nullptr), -1);
}

// Starts and stops the engine once per case, always with the start values 5, 6, 7, 8 and the
// shader folder "FX", so that differences come from the flags alone.
TEST_F(EngineTest, StartFlags) {
  struct Case {
    std::uint32_t flags;
    int mode;
    float factor;
    bool skipShaders;
    bool pictureLoading;
    const char* shaderFolder;
    std::vector<int> startValues;
  };
  // With both display flags set, the half display wins: mode 2 and factor 0.5. With either of them
  // the values 5 to 8 do not reach the device, which shows 0, 0, 16000, 12000.
  const Case cases[] = {
      {0, 0, 1.0f, true, true, "FX", {5, 6, 7, 8}},
      {EngineStartParams::kLoadShaders, 0, 1.0f, false, true, "FX", {5, 6, 7, 8}},
      {EngineStartParams::kNoShaderTexts, 0, 1.0f, true, true, "", {5, 6, 7, 8}},
      {EngineStartParams::kNoPictureLoading, 0, 1.0f, true, false, "FX", {5, 6, 7, 8}},
      // The -1 start values are not taken by the device.
      {EngineStartParams::kHalfDisplay, 2, 0.5f, true, true, "FX", {0, 0, 16000, 12000}},
      {EngineStartParams::kThirdDisplay, 3, 0.3334f, true, true, "FX", {0, 0, 16000, 12000}},
      {EngineStartParams::kHalfDisplay | EngineStartParams::kThirdDisplay, 2, 0.5f, true, true, "FX",
       {0, 0, 16000, 12000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EngineStartParams params;
    params.Set(5, 6, 7, 8);
    params.SetPathA("FX");
    EngineDevice& device = Start(c.flags, params);
    EXPECT_EQ(device.displayMode, c.mode);
    EXPECT_EQ(device.displayFactors[0], c.factor);
    EXPECT_EQ(device.displayFactors[1], c.factor);
    EXPECT_EQ(device.skipShaderFiles, c.skipShaders);
    EXPECT_EQ(engineSwitches.pictureLoading, c.pictureLoading);
    EXPECT_EQ(device.shaderFolder, c.shaderFolder);
    EXPECT_EQ(std::vector<int>(device.startValues, device.startValues + 4), c.startValues);
    ASSERT_EQ(ShutdownEngine(engine_), 0);
    // The next pass starts a new engine, and TearDown must not see the old one.
    engine_ = nullptr;
  }
}

TEST_F(EngineTest, StartResetsTheSwitchesButNotTheGlobalLookup) {
  // Every switch is first moved away from the value it should have after the start; otherwise the
  // checks would pass without any reset. The global lookup must stay false.
  SetGlobalLookup(false);
  SetVideoTextureRefresh(false);
  SetTextureFlagOptions(false);
  SetTextureCompression(true);
  SetTextureReduction(2);
  SetTextureCreateMode(1);
  engineSwitches.visibilityMasks[1] = 0;
  Start(EngineStartParams::kNoTimers);
  EXPECT_FALSE(engineSwitches.globalLookup);
  EXPECT_TRUE(engineSwitches.videoTextureRefresh);
  EXPECT_TRUE(engineSwitches.textureFlagOptions);
  EXPECT_FALSE(engineSwitches.textureCompression);
  EXPECT_EQ(engineSwitches.textureReduction, 0);
  EXPECT_EQ(engineSwitches.textureCreateMode, 0);
  EXPECT_EQ(engineSwitches.visibilityMasks[1], 0xFFFFFFFFu);
  EXPECT_EQ(EngineTimerLap(0), 0.0);  // start flag 0x04: no timer arrays
}

TEST_F(EngineTest, HardwareDevice) {
  // Without a registered hardware device the start-up fails and leaves nothing.
  EngineStartParams params;
  // CreateEngine is called directly, because Start would add the base device flag and no hardware
  // device would be asked for.
  params.flags = EngineStartParams::kLoadShaders;
  Engine* engine = nullptr;
  EXPECT_EQ(CreateEngine(&engine, params), -1);
  EXPECT_EQ(engine, nullptr);
  EXPECT_EQ(LastErrorText(), "Error creating the Direct3D9 object");
  EXPECT_EQ(CurrentEngineDevice(), nullptr);
  EXPECT_EQ(CurrentSystemInfo(), nullptr);

  // A device with three adapters, the second of which fails to initialise:
  // the enumeration ends there.
  struct TwoAdapters : EngineDevice {
    int AdapterCount() const override { return 3; }
    bool InitVideoDriver(int adapter, VideoDriver& driver) override {
      driver.name = "adapter " + std::to_string(adapter);
      return adapter != 1;
    }
  };
  // Make hands over a new device as a unique_ptr, so the engine side owns it and the maker keeps
  // nothing.
  struct TwoAdaptersMaker : HardwareDeviceMaker {
    std::unique_ptr<EngineDevice> Make() override { return std::make_unique<TwoAdapters>(); }
  } maker;
  // CreateEngine finds the maker through this registration. The same params failed above without
  // it, so it has to come before the call.
  LinkRegistration<HardwareDeviceMaker> link{maker};
  ASSERT_EQ(CreateEngine(&engine_, params), 0);
  EXPECT_EQ(CurrentEngineDevice()->flags & EngineDevice::kNoHardware, 0u);
  EXPECT_FALSE(CurrentEngineDevice()->skipShaderFiles);
  ASSERT_EQ(engine_->drivers.Count(), 1);
  EXPECT_EQ(engine_->drivers.First()->name, "adapter 0");
  // A failing adapter does not fail the start: CreateEngine returned 0 and the message is left as
  // the last error. The text is compared exactly, including its spelling.
  EXPECT_EQ(LastErrorText(), "Error initializeing video driver 1");
  ASSERT_NE(CurrentSystemInfo(), nullptr);

  // The second output of GetEngineDeviceParams comes from windowValues[1]; the two null outputs
  // are skipped.
  CurrentEngineDevice()->windowValues[1] = 77;
  std::intptr_t window = 0;
  GetEngineDeviceParams(nullptr, &window, nullptr);
  EXPECT_EQ(window, 77);
}

TEST_F(EngineTest, SceneEngineHooks) {
  // Counts the calls, so that a hook run twice would show as well as one not run.
  struct CountingHooks : EngineSceneHooks {
    int starts = 0;
    int shutdowns = 0;
    void Start() override { ++starts; }
    void Shutdown() override { ++shutdowns; }
  } hooks;
  LinkRegistration<EngineSceneHooks> link{hooks};
  Start(EngineStartParams::kNoTimers);
  EXPECT_EQ(hooks.starts, 1);
  // Shut down here and not in TearDown, which runs after the local hooks object is gone and its
  // count can no longer be read.
  EXPECT_EQ(ShutdownEngine(engine_), 0);
  engine_ = nullptr;
  EXPECT_EQ(hooks.shutdowns, 1);
}

TEST_F(EngineTest, StartParamsAndDeviceTexts) {
  EngineStartParams params;
  // Set to -1 so that the zeros read back are known to have been written by Get.
  int a = -1, b = -1, c = -1, d = -1;
  params.Get(&a, &b, &c, &d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), (std::vector<int>{0, 0, 16000, 12000}));
  params.Get(nullptr, nullptr, nullptr, &d);
  // Paths are cut to 255 characters without an error, here from 300. A null path below becomes an
  // empty string.
  params.SetPathA(std::string(300, 's').c_str());
  EXPECT_EQ(params.shaderFolder.size(), 255u);
  params.SetPathB(nullptr);
  EXPECT_EQ(params.coreShaderFile, "");

  EngineDevice device;
  // One character over the limit, the smallest length that is cut.
  device.SetCoreShaderFile(std::string(256, 'c').c_str());
  EXPECT_EQ(device.coreShaderFile.size(), 255u);
}

TEST(LastErrorTest, StoreAndReport) {
  SetError(kEngineNotFound, "Could not locate %s in MAS file %s", "a.dds", "B.MAS");
  std::int32_t code = 0;
  std::string text;
  GetError(&code, &text);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(text, "Could not locate a.dds in MAS file B.MAS");

  // The stored message is bounded too: of 3000 characters 1055 remain.
  SetError(kEngineError, "%s", std::string(3000, 'x').c_str());
  GetError(nullptr, &text);
  EXPECT_EQ(text.size(), 1055u);

  // This test has no fixture to reset the last error, so it clears it itself.
  ClearError();
  GetError(&code, &text);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
}

TEST(LastErrorTest, ReportLevels) {
  // Static because a lambda that captures nothing, as the plain callback type needs, can still use
  // it.
  static std::vector<int> reported;
  const EngineErrorCallback callback = [](std::int32_t code, const char*) {
    reported.push_back(code);
    // A value that ReportError does not return by itself, so seeing 7 proves the callback's result
    // is passed on.
    return 7;
  };
  struct Case {
    std::int32_t level;
    std::vector<int> reported;
  };
  // The lower the level, the more codes get through: -32 admits only -1, -64 also -2, and -128
  // also -3. At -16 and 0 nothing is reported.
  const Case cases[] = {{-128, {-1, -2, -3}}, {-64, {-1, -2}}, {-32, {-1}}, {-16, {}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    reported.clear();
    SetErrorCallback(callback, c.level);
    for (std::int32_t code : {kEngineError, kEngineNotFound, kEngineNote, kEngineErrorNone}) {
      SetError(code, "message");
      const int result = ReportError();
      // The codes in the loop all differ, so the last entry equals this code only if the call just
      // made reported it.
      const bool admitted = !reported.empty() && reported.back() == code;
      EXPECT_EQ(result, admitted ? 7 : 0);
    }
    EXPECT_EQ(reported, c.reported);
  }
  // Takes the callback out again for the tests that follow; without one ReportError returns 0.
  SetErrorCallback(nullptr, -16);
  SetError(kEngineError, "message");
  EXPECT_EQ(ReportError(), 0);
  ClearError();
}

TEST(EngineTextTest, BoundedCopy) {
  char buffer[8];
  // Filled with a visible character, so a missing terminator would show up as "abcde###".
  std::memset(buffer, '#', sizeof buffer);
  // The limit counts characters without the terminator: 5 copies "abcde" and writes a sixth byte.
  StrCopyBounded(buffer, "abcdefgh", 5);
  EXPECT_STREQ(buffer, "abcde");
  StrCopyBounded(buffer, "ab", 5);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(UpperCaseAscii("Tracks\\road.dds"), "TRACKS\\ROAD.DDS");
}

}  // namespace
