/*
 * Checks how controller settings are read from ini files, filled in from a detected layout and
 * written back. Most tests write a small "[CONTROLS]" file into a temporary folder, load it into a
 * ControllerFile and compare option values; others save an object and compare the text. The
 * fixture points the global config.ControllerDir into that folder for presets, while Load and
 * SaveAs are handed their folder directly. Where the outcome depends on attached devices, the
 * ControllerFile is reached through a started HWInputRig.
 */
#include "profile/playerfile/controllerfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/config.h"
#include "hwinputfixture.h"
#include "platform/virtualjoystick.h"
#include "tempfolder.h"

namespace {

class ControllerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // config outlives the test, so the previous folder is kept here for TearDown to put back.
    // Without that, later tests would look for presets in a folder that belonged to this one.
    saved_ = config.ControllerDir;
    config.ControllerDir = temp.folder() + "Controller/";
    std::filesystem::create_directories(temp / "Controller");
  }
  void TearDown() override { config.ControllerDir = saved_; }
  // A file of one entry line under "[CONTROLS]".
  void WriteControls(const std::string& path, const std::string& lines) {
    // The text goes in as given, so callers have to end each entry with its own newline.
    WriteWholeFile(path, "[CONTROLS]\n" + lines);
  }
  TempFolder temp;

 private:
  std::string saved_;
};

// An extension counts only if the first ".ini" in the name, in upper or lower case, is also its
// end. In "Two.ini.ini" the first one covers characters 3 to 6 of 11, so another ".ini" is added;
// "Pad.INI" is used unchanged.
TEST_F(ControllerFileTest, PresetNamesGetTheExtensionUnlessTheirFirstIniEndsThem) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {{"Wheel", "Wheel.ini"},
                        {"Pad.INI", "Pad.INI"},
                        {"Old.ini.bak", "Old.ini.bak.ini"},
                        {"Two.ini.ini", "Two.ini.ini.ini"}};
  for (const Case& c : cases) {
    // A fresh object for each name, so that a 900 from an earlier case cannot pass for a
    // successful load.
    auto file = std::make_unique<ControllerFile>();
    WriteControls(temp / ("Controller/" + std::string(c.file)), "Steering Wheel Range=\"900\"\n");
    EXPECT_TRUE(file->LoadPreset(c.name)) << c.name;
    EXPECT_EQ(file->steeringWheelRange.value, 900) << c.name;
    EXPECT_TRUE(file->path.empty()) << "a preset leaves path alone";
  }
  ControllerFile file;
  EXPECT_FALSE(file.LoadPreset("Missing"));
  EXPECT_FALSE(file.LoadPreset("../outside")) << "presets stay inside the controller folder";
}

// Load always adds ".ini", even to a name that has it, so "Mine.ini" is read from "Mine.ini.ini".
// LoadPreset would have taken the same name as complete.
TEST_F(ControllerFileTest, LoadReadsAPathOnceAndDoublesTheExtension) {
  ControllerFile file;
  const std::string path = temp / "Mine.ini.ini";
  WriteControls(path, "Steering Wheel Range=\"540\"\n");
  file.Load("Mine.ini", temp.folder().c_str());
  EXPECT_EQ(file.path, path);
  EXPECT_EQ(file.steeringWheelRange.value, 540);
  // The file now says 720. A range still at 540 shows that Load compares the path it remembers and
  // does not look at the contents again.
  WriteControls(path, "Steering Wheel Range=\"720\"\n");
  file.Load("Mine.ini", temp.folder().c_str());
  EXPECT_EQ(file.steeringWheelRange.value, 540) << "the same path is read once";
}

TEST_F(ControllerFileTest, AFileThatCouldNotBeOpenedIsTriedAgain) {
  ControllerFile file;
  // Nothing is there to open yet, so the range keeps its default of 270. The failure must not mark
  // the path as read, or the second Load would skip the file written below.
  file.Load("Late", temp.folder().c_str());
  EXPECT_EQ(file.steeringWheelRange.value, 270);
  WriteControls(temp / "Late.ini", "Steering Wheel Range=\"1080\"\n");
  file.Load("Late", temp.folder().c_str());
  EXPECT_EQ(file.steeringWheelRange.value, 1080);
}

TEST_F(ControllerFileTest, BindingsMissingFromAFileTakeTheDetectedLayout) {
  // No binding appears in this file, so the bindings checked after Load can only come from the
  // layout chosen for the attached devices.
  WriteControls(temp / "Plain.ini", "Steering Wheel Range=\"900\"\n");
  {
    // No device is attached yet, which selects layout 1 with the throttle on key 30. The block
    // ends this rig before the wheel appears, so each rig sees one situation only.
    HWInputRig rig;
    rig.Start();
    rig.input->Controller().Load("Plain", temp.folder().c_str());
    EXPECT_EQ(rig.input->Controller().basicControls.value, 1);
    EXPECT_EQ(rig.input->Controller().bindings[0].value, KeyBinding(30));
  }
  platform::VirtualJoystick wheel;
  // Attached before the second rig starts, so that start-up already finds it and layout 2 is
  // chosen.
  ASSERT_TRUE(wheel.Attach("Test Wheel", 8, 32, 4));
  HWInputRig rig;
  rig.Start();
  ControllerFile& file = rig.input->Controller();
  file.Load("Plain", temp.folder().c_str());
  EXPECT_EQ(file.basicControls.value, 2);
  EXPECT_EQ(file.bindings[0].value, InputBinding(4));
  EXPECT_EQ(file.bindings[5].value, InputBinding(24));
  // Layout 2 does not move everything to the wheel: control 28 is still on a key.
  EXPECT_EQ(file.bindings[28].value, KeyBinding(25));
}

TEST_F(ControllerFileTest, LayoutsSetTheirBindings) {
  struct Case {
    int layout;
    int stored;
    ControlBinding throttle;
    ControlBinding lookUp;  // 45: no layout sets it
    ControlBinding boost;   // 22: unbound by every layout
  };
  // A marker that none of the expected layout bindings use. Every binding is set to it first, so
  // one that still holds it afterwards was not touched by the layout.
  const ControlBinding changed = InputBinding(99);
  // Layout numbers are held to 0..3: 7 is stored as 3 and -4 as 0. Layout 0 writes no binding,
  // which is why its rows expect the marker throughout. KeyBinding(89) means no key, so control 22
  // is cleared by layouts 1 to 3 and not merely skipped.
  const Case cases[] = {{7, 3, InputBinding(33), changed, KeyBinding(89)},
                        {2, 2, InputBinding(4), changed, KeyBinding(89)},
                        {1, 1, KeyBinding(30), changed, KeyBinding(89)},
                        {0, 0, changed, changed, changed},
                        {-4, 0, changed, changed, changed}};
  for (const Case& c : cases) {
    ControllerFile file;
    for (BindingOption& binding : file.bindings) binding.value = changed;
    file.SetDefaultBindings(c.layout);
    EXPECT_EQ(file.basicControls.value, c.stored) << c.layout;
    EXPECT_EQ(file.bindings[0].value, c.throttle) << c.layout;
    EXPECT_EQ(file.bindings[45].value, c.lookUp) << c.layout;
    EXPECT_EQ(file.bindings[22].value, c.boost) << c.layout;
    // A layout changes value only. defaultValue stays on key 30 even where the throttle has moved
    // to a device input.
    EXPECT_EQ(file.bindings[0].defaultValue, KeyBinding(30)) << "declared defaults stay";
  }
}

TEST_F(ControllerFileTest, ValuesReadAreHeldToTheirRanges) {
  struct Case {
    const char* line;
    std::function<std::string(const ControllerFile&)> value;
    std::string expected;
  };
  // Out-of-range numbers are corrected, not rejected: 1 filter sample becomes 3, layout 9 becomes
  // 3 and a gain of -2 becomes 0. A keyboard override of -1 comes back as 65535, its value in 16
  // unsigned bits.
  const Case cases[] = {
      {"Filter Samples=\"1\"", [](const ControllerFile& f) { return std::to_string(f.filterSamples.value); }, "3"},
      {"Keyboard Layout Override=\"-1\"",
       [](const ControllerFile& f) { return std::to_string(f.keyboardLayoutOverride.value); }, "65535"},
      {"Basic Controls=\"9\"", [](const ControllerFile& f) { return std::to_string(f.basicControls.value); }, "3"},
      {"FFB Gain=\"-2\"", [](const ControllerFile& f) { return std::to_string(f.ffbGain.value); }, "0.000000"},
      {"Control - Brake=\"(1, 7)\"", [](const ControllerFile& f) { return std::to_string(f.bindings[1].value.code); },
       "7"},
      {"Control - Brake=\"(1)\"",
       [](const ControllerFile& f) {
         // Kind and code are compared together because a pair may be read in part: "(1)" gives
         // kind 1 and leaves the code at 0, while "junk" gives 0 for both.
         return std::to_string(f.bindings[1].value.kind) + "," + std::to_string(f.bindings[1].value.code);
       },
       "1,0"},
      {"Control - Brake=\"junk\"",
       [](const ControllerFile& f) {
         return std::to_string(f.bindings[1].value.kind) + "," + std::to_string(f.bindings[1].value.code);
       },
       "0,0"},
  };
  for (const Case& c : cases) {
    WriteControls(temp / "Ranges.ini", std::string(c.line) + "\n");
    // Every case reuses Ranges.ini, and an object reads the same path only once, so each case
    // needs a new object.
    ControllerFile file;
    file.masterApplied = true;  // no layout first: the file's own values
    file.Load("Ranges", temp.folder().c_str());
    EXPECT_EQ(c.value(file), c.expected) << c.line;
  }
}

TEST_F(ControllerFileTest, WrittenLinesAndTheMasterDelta) {
  ControllerFile file;
  WriteControls(temp / "Commented.ini", "Control - Accelerate=\"(0, 30)\" // my throttle\n");
  file.Load("Commented", temp.folder().c_str());
  // Passing false writes the entries in full, and 0 is the result for success. SaveAs also makes
  // Out.ini the target of the later Save.
  ASSERT_EQ(file.SaveAs("Out", temp.folder().c_str(), false), 0);
  const std::string text = ReadWholeFile(temp / "Out.ini");
  EXPECT_NE(text.find("\nControl - Accelerate=\"(0, 30)\"\n"), std::string::npos) << "bindings carry no comment";
  EXPECT_NE(text.find("[CONTROLS]\n[ Basic Controls ]\nBasic Controls=\"1\"\n\n[ General Controls ]\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nAxis [02, 00] Center=\"0.50000\" // 0.0=min, 0.5=center, 1.0=max (use to correct centering "
                      "or split-axis issues)\n"),
            std::string::npos);
  // The long explanation follows axis 00 but is not repeated for axis 01.
  EXPECT_NE(text.find("\nAxis [02, 01] Center=\"0.50000\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nAxis [01, 03] Dead Zone=\"0.00000\" // Controller 2 RX\n"), std::string::npos);
  EXPECT_NE(text.find("\nFFB Joy[02] Axis[07] Spring Coefficient Neg=\"0.50000\" // DirectInput Coefficient to "
                      "use for spring\n"),
            std::string::npos);

  // Written, read back into a fresh object and written again: the same file.
  ControllerFile again;
  // Set for the load so that no layout goes in ahead of the file's values, then cleared again
  // before saving.
  again.masterApplied = true;
  again.Load("Out", temp.folder().c_str());
  again.masterApplied = false;
  ASSERT_EQ(again.SaveAs("Again", temp.folder().c_str(), false), 0);
  EXPECT_EQ(ReadWholeFile(temp / "Again.ini"), text);

  // The current values become the baseline that Save compares with. Nothing differs from it at
  // this point, so the rewritten Out.ini keeps its group headings but has no entries.
  file.UseAsMasterDefaults();
  ASSERT_TRUE(file.Save());
  const std::string delta = ReadWholeFile(temp / "Out.ini");
  const std::string groups =
      "[CONTROLS]\n[ Basic Controls ]\n\n[ General Controls ]\n\n[ Joystick ]\n\n[ Input ]\n\n[ Force Feedback ]\n";
  // Guards the subtraction below: sizes are unsigned, so a shorter file would wrap to a huge
  // position and substr would throw.
  ASSERT_GE(delta.size(), groups.size());
  EXPECT_EQ(delta.substr(delta.size() - groups.size()), groups) << "only the header line and the groups";
}

TEST_F(ControllerFileTest, ForceFeedbackDefaultsFollowTheDeviceType) {
  ControllerFile file;
  // The device type has to be set before the defaults are applied, because it decides which force
  // feedback numbers are used. Type 2 gives a spring coefficient of 0.075, where an untouched
  // object writes 0.5.
  file.ffbDeviceType.Set(2);
  file.ffbGain.Set(0.3f);
  file.ApplyDetectedDefaults(false);
  EXPECT_EQ(file.basicControls.value, 1);
  EXPECT_FLOAT_EQ(file.ffbSteerForceInputMax.value, 11500.0f);
  EXPECT_FLOAT_EQ(file.ffbJoltMagnitude.value, 0.75f);
  EXPECT_FLOAT_EQ(file.springs[2][7].coefficientNeg.value, 0.075f);
  EXPECT_FLOAT_EQ(file.ffbGain.value, 0.3f) << "the gain is the player's";
  file.ffbDeviceType.Set(3);
  // Type 3 is applied through SetFfbDefaults alone, which does not need a detected layout.
  file.SetFfbDefaults();
  EXPECT_EQ(file.ffbBrakeFXOnSteerAxis.value, 1);
  EXPECT_FLOAT_EQ(file.ffbRumbleStripMagnitude.value, 1.0f);
}

}  // namespace

namespace {

TEST_F(ControllerFileTest, ANewFileHoldsEveryEntryWithItsDefaultAndComment) {
  ControllerFile file;
  ASSERT_EQ(file.SaveAs("Catalogue", temp.folder().c_str(), false), 0);
  const std::string text = ReadWholeFile(temp / "Catalogue.ini");
  // The stored catalogue begins at the group line, so whatever precedes it in the saved file is
  // left out of the comparison.
  const std::size_t start = text.find("[CONTROLS]");
  ASSERT_NE(start, std::string::npos);
  // The rest is compared character for character. Adding, moving or rewording an entry, its
  // default or its comment therefore means updating the catalogue as well.
  EXPECT_EQ(text.substr(start), ReadWholeFile(std::string(VELORA_TEST_DATA) + "/controllerfile_catalogue.ini"));
}

}  // namespace
