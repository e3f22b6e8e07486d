// Setup files and packed setups: what the writer writes the vehicle reader
// reads back, and the packed bits are exactly the codes the peers expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "foundation/base/link.h"
#include "vehicle/definition/setupfileheader.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/tyres/tiremanager.h"
#include "vehicle/vehiclefixture.h"

namespace {

// A setup whose every value has `count` choices, all at index 0.
VehicleSetup PlainSetup(std::int32_t count) {
  // Only the counts are set; the indices stay as the constructor leaves them. An index of 0 packs
  // into 3 bits, which makes the offsets in the tests below easy to work out.
  VehicleSetup setup;
  for (int i = 0; i < VehicleSetup::kPackedValueCount; ++i) setup.PackedValue(i).Count = count;
  return setup;
}

// Bits first..first+count-1 of the buffer as '0'/'1' in stream order.
std::string Bits(const std::vector<std::uint8_t>& buffer, int first, int count) {
  std::string bits;
  // The lowest bit of each byte comes first in the stream, so a number's low bit is the leftmost
  // character: 6 reads "011".
  for (int p = first; p < first + count; ++p) bits += ((buffer[p / 8] >> (p % 8)) & 1) ? '1' : '0';
  return bits;
}

std::vector<std::int32_t> Indices(VehicleSetup& setup) {
  std::vector<std::int32_t> indices;
  for (int i = 0; i < VehicleSetup::kPackedValueCount; ++i) indices.push_back(setup.PackedValue(i).Setting);
  return indices;
}

class SetupPackTest : public VehicleFixture {};

TEST_F(SetupPackTest, CodesHaveTheirBitPatterns) {
  struct Case {
    std::int32_t index;
    std::string bits;
  };
  // The cases sit on the edges of three code lengths. Indices 0 to 6 take 3 bits; 111 leads to 6
  // more bits counting from 7, so 69 is 7 + 62; nine ones lead to 10 more bits counting from 70,
  // so 1093 is 70 + 1023.
  const Case cases[] = {
      {0, "000"},
      {6, "011"},
      {7, "111000000"},
      {69, "111011111"},
      {70, "1111111110000000000"},
      {1093, "1111111111111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The count is well above the largest index tested, so neither packing nor reading back holds
    // the index down to a smaller range.
    VehicleSetup setup = PlainSetup(2000);
    setup.PackedValue(0).Setting = c.index;
    std::vector<std::uint8_t> buffer(395);
    ASSERT_GT(setup.Pack(buffer.data(), 395), 0);
    // Two flag bits come before the first value's code, hence the offset of 2.
    EXPECT_EQ(Bits(buffer, 2, static_cast<int>(c.bits.size())), c.bits);
    // The next value's code follows directly.
    EXPECT_EQ(Bits(buffer, 2 + static_cast<int>(c.bits.size()), 3), "000");

    VehicleSetup back = PlainSetup(2000);
    ASSERT_GT(back.Unpack(buffer.data(), 395), 0);
    EXPECT_EQ(back.PackedValue(0).Setting, c.index);
  }
}

TEST_F(SetupPackTest, LayoutOfFlagsSlidersAndNotes) {
  // All 105 values at 0 take 2 + 315 bits: the notes (or the sliders) start
  // at byte 40.
  VehicleSetup custom = PlainSetup(1);
  custom.Custom = true;
  custom.Symmetric = false;
  custom.Notes = "dry";
  // The filler is not zero, so a byte that Pack failed to write would show up in the comparisons.
  std::vector<std::uint8_t> buffer(395, 0xee);
  // Pack returns the position of the closing zero, 40 + 3 letters; Unpack returns the bytes used
  // including that zero, one more.
  EXPECT_EQ(custom.Pack(buffer.data(), 395), 43);
  // Bit 1 is Custom and is set, bit 0 is Symmetric and is clear, and the other six bits belong to
  // the first two codes, both 0.
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer[40])), "dry");
  VehicleSetup back = PlainSetup(1);
  EXPECT_EQ(back.Unpack(buffer.data(), 395), 44);
  EXPECT_EQ(back.Notes, "dry");
  EXPECT_TRUE(back.Custom);
  EXPECT_FALSE(back.Symmetric);

  VehicleSetup sliders = PlainSetup(1);
  sliders.Custom = false;
  sliders.basic = {0.25f, 0.5f, 0.75f, 1.0f};
  std::fill(buffer.begin(), buffer.end(), 0xee);
  // With Custom off, four floats of 4 bytes stand between the codes and the notes: 40 + 16 = 56,
  // with empty notes.
  EXPECT_EQ(sliders.Pack(buffer.data(), 395), 56);
  float first = 0.0f;
  std::memcpy(&first, &buffer[40], 4);
  EXPECT_EQ(first, 0.25f);
  VehicleSetup slidersBack = PlainSetup(1);
  EXPECT_EQ(slidersBack.Unpack(buffer.data(), 395), 57);
  EXPECT_EQ(slidersBack.basic, sliders.basic);
  EXPECT_FALSE(slidersBack.Custom);
}

TEST_F(SetupPackTest, RoomAndRefusals) {
  // The codes must leave the buffer's last 20 bytes free: 40 bytes of codes
  // fit 59 bytes, not 58. Notes are cut, their zero always fits.
  VehicleSetup setup = PlainSetup(1);
  setup.Notes = std::string(100, 'n');
  std::vector<std::uint8_t> buffer(59);
  // The result is the index of the closing zero, here the buffer's last byte; the 100 letters are
  // cut to make room for it.
  EXPECT_EQ(setup.Pack(buffer.data(), 59), 58);
  EXPECT_EQ(buffer[58], 0);
  EXPECT_EQ(setup.Pack(buffer.data(), 58), -1);
  EXPECT_TRUE(Traced("Garage transfer uses more space than available"));

  VehicleSetup wide = PlainSetup(1200);
  // 1094 is the first index beyond the longest code. The index causes the refusal, not the count:
  // a setup with 2000 choices packs as long as its indices stay at 1093 or below.
  wide.PackedValue(7).Setting = 1094;
  std::vector<std::uint8_t> big(395);
  EXPECT_EQ(wide.Pack(big.data(), 395), -1);
  EXPECT_TRUE(Traced("Garage value has 1200 choices, maximum allowed for transfer is 1094"));
}

TEST_F(SetupPackTest, ReceivedBytesAreChecked) {
  VehicleSetup sent = PlainSetup(10);
  sent.Custom = false;
  sent.Notes = "wet";
  std::vector<std::uint8_t> buffer(395);
  ASSERT_GT(sent.Pack(buffer.data(), 395), 0);

  // A slider that is no number is refused and leaves the setup alone.
  std::vector<std::uint8_t> nan = buffer;
  const float bad = std::nanf("");
  // The sliders start at byte 40, so byte 44 is the second one; the first is still a good number
  // when the bad one is met.
  std::memcpy(&nan[44], &bad, 4);
  VehicleSetup target = PlainSetup(10);
  // The sent setup has 0 here, so the 4 would be lost if indices were stored before the sliders
  // had been checked.
  target.PackedValue(3).Setting = 4;
  EXPECT_EQ(target.Unpack(nan.data(), 395), -1);
  EXPECT_EQ(target.PackedValue(3).Setting, 4);

  // Too short for the codes' spare room: refused.
  EXPECT_EQ(target.Unpack(buffer.data(), 20), -1);

  // Notes without a closing zero end at the last byte received.
  std::vector<std::uint8_t> open(70, 'x');
  std::fill(open.begin(), open.begin() + 40, 0);
  open[0] = 2;  // custom: no sliders
  EXPECT_EQ(target.Unpack(open.data(), 70), 70);
  EXPECT_EQ(target.Notes, std::string(29, 'x'));

  // Indices beyond a value's choices are held to them.
  VehicleSetup many = PlainSetup(50);
  // Index 40 is within the sender's 50 choices, but the receiver has 5, so it ends at the last
  // one, index 4.
  many.PackedValue(0).Setting = 40;
  ASSERT_GT(many.Pack(buffer.data(), 395), 0);
  VehicleSetup few = PlainSetup(5);
  ASSERT_GT(few.Unpack(buffer.data(), 395), 0);
  EXPECT_EQ(few.PackedValue(0).Setting, 4);
}

TEST_F(SetupPackTest, RandomSetupsPackToThemselves) {
  std::mt19937 random(95);
  for (int round = 0; round < 200; ++round) {
    VehicleSetup setup;
    VehicleSetup back;
    for (int i = 0; i < VehicleSetup::kPackedValueCount; ++i) {
      // Three rounds in four stay at 60 choices or fewer, which need the two shorter codes; each
      // fourth round goes up to 1094 and so reaches the longest code as well.
      const std::int32_t count = 1 + static_cast<std::int32_t>(random() % (round % 4 == 0 ? 1094 : 60));
      // Counts are not part of the packed bytes. The receiver must already have the same ones, or
      // its indices would be held to a different range.
      setup.PackedValue(i).Count = back.PackedValue(i).Count = count;
      setup.PackedValue(i).Setting = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(count));
    }
    setup.Symmetric = random() % 2 == 0;
    // A custom setup sends no sliders, so the notes follow the codes directly; slider values are
    // covered by the layout test.
    setup.Custom = true;
    setup.Notes = std::string(random() % 40, static_cast<char>('a' + random() % 26));
    std::vector<std::uint8_t> buffer(395);
    const std::int32_t packed = setup.Pack(buffer.data(), 395);
    if (packed < 0) continue;  // wide codes may not fit
    EXPECT_EQ(back.Unpack(buffer.data(), 395), packed + 1);
    EXPECT_EQ(Indices(back), Indices(setup));
    EXPECT_EQ(back.Symmetric, setup.Symmetric);
    EXPECT_EQ(back.Notes, setup.Notes);
  }
}

class SetupFileTest : public VehicleFixture {
 protected:
  std::string Written(VehicleSetup& setup, const SetupFileHeader* header = nullptr) {
    const std::string path = root.folder() + "out.svm";
    // The write is forced, so the changed flag does not matter here. EXPECT is used because ASSERT
    // cannot leave a function that returns a value.
    EXPECT_EQ(setup.WriteSvm(path, true, header, false), 0);
    return ReadWholeFile(path);
  }
};

TEST_F(SetupFileTest, ValueLinesFollowTheirRules) {
  VehicleSetup setup = PlainSetup(10);
  setup.General(VehicleSetup::kFuel).Setting = 4;                 // changed: a plain line
  setup.General(VehicleSetup::kCGRear).Default = 0;               // at the default: "//"
  setup.General(VehicleSetup::kWedge).Fixed = true;               // not adjustable: no line
  setup.General(VehicleSetup::kRadiator).Present = false;         // absent: no line
  for (const auto& [gear, index] : {std::pair{0, 3}, {1, 2}, {2, 5}}) {
    // Gear 2 is deliberately set below gear 1, 2 against 3, to see what the writer makes of gears
    // out of order.
    setup.General(VehicleSetup::kGear1 + gear).Setting = index;
  }
  for (int gear = 3; gear < 7; ++gear) setup.General(VehicleSetup::kGear1 + gear).Present = false;
  std::strcpy(setup.General(VehicleSetup::kFuel).text, "40L");
  const std::string text = Written(setup);
  SCOPED_TRACE(text);
  EXPECT_NE(text.find("\nFuelSetting=4//40L\n"), std::string::npos);
  EXPECT_NE(text.find("\n//CGRearSetting=0//\n"), std::string::npos);
  EXPECT_EQ(text.find("WedgeSetting"), std::string::npos);
  EXPECT_EQ(text.find("RadiatorSetting"), std::string::npos);
  // Gear 2 is written as 3, raised to gear 1's index, while gear 3 keeps its 5. Gears 4 to 7 are
  // absent, so the differential's line follows directly.
  EXPECT_NE(text.find("\nGear1Setting=3//\nGear2Setting=3//\nGear3Setting=5//\n//DiffPumpSetting"), std::string::npos);
  EXPECT_EQ(text.find("Gear4Setting"), std::string::npos);
  // The slider block closes the file, so it is compared with the end of the text.
  const std::string basic = "[BASIC]\nDownforce=0.500000\nBalance=0.500000\nRide=0.500000\nGearing=0.500000\nCustom=1\n\n";
  EXPECT_EQ(text.substr(text.size() - basic.size()), basic);
  EXPECT_NE(text.find("[LEFTFENDER]\n//FenderFlareSetting=0//\n\n[RIGHTFENDER]\n//FenderFlareSetting=0//\n"),
            std::string::npos);
}

TEST_F(SetupFileTest, NotesAreCutIntoPiecesAndCannotAddKeys) {
  struct Case {
    std::string notes;
    std::string lines;
  };
  const std::string full(128, 'a');
  // A piece holds 128 characters. A full piece is followed by another, even an empty one, so 128
  // letters give two lines. Double quotes become single ones and a line break becomes a space,
  // which keeps the FuelSetting in the last case inside the quoted notes.
  const Case cases[] = {
      {"", "Notes=\"\"\n"},
      {full, "Notes=\"" + full + "\"\nNotes=\"\"\n"},
      {full + "bc", "Notes=\"" + full + "\"\nNotes=\"bc\"\n"},
      {"fast\"\nFuelSetting=0 \"x", "Notes=\"fast' FuelSetting=0 'x\"\n"},
  };
  for (const Case& c : cases) {
    VehicleSetup setup = PlainSetup(1);
    setup.Notes = c.notes;
    // The 10 is the length of "[GENERAL]" and its line break; the notes are the first lines of
    // that section.
    EXPECT_EQ(Written(setup).substr(0, 10 + c.lines.size()), "[GENERAL]\n" + c.lines);
  }
}

TEST_F(SetupFileTest, HeaderAndWriteRules) {
  SetupFileHeader header{"GT Meridian", {5, -1}, "Meridian\\Arvane\\A9GT.veh", "Meridian Base", {{"Engine", 2}}};
  VehicleSetup setup = PlainSetup(1);
  const std::string expected =
            "VehicleClassSetting=\"GT Meridian\"\nUpgradeSetting=(5,-1)\n//VEH=Meridian\\Arvane\\A9GT.veh\n"
            "//UpgradeClass=Meridian Base\n//Engine=2\n//Note: settings commented out if using the default\n\n"
            "[GENERAL]\n";
  // Only the class and upgrade lines are live; the vehicle, the upgrade class and the named
  // upgrades follow behind "//". Just the start is compared, as the values come after it.
  EXPECT_EQ(Written(setup, &header).substr(0, expected.size()), expected);

  // Unchanged without force: the file stays as it was.
  const std::string path = root.folder() + "kept.svm";
  WriteWholeFile(path, "old");
  setup.changed = false;
  // Skipping the write counts as success, so a result of 0 does not mean that the file was
  // touched.
  EXPECT_EQ(setup.WriteSvm(path, false, nullptr, false), 0);
  EXPECT_EQ(ReadWholeFile(path), "old");
  setup.changed = true;
  EXPECT_EQ(setup.WriteSvm(path, false, nullptr, false), 0);
  // A successful write clears the flag, so another unforced write would leave the file alone until
  // something changes.
  EXPECT_FALSE(setup.changed);
  EXPECT_NE(ReadWholeFile(path), "old");

  // A folder that is not there: traced, -1, still changed.
  setup.changed = true;
  const std::string bad = root.folder() + "missing/x.svm";
  EXPECT_EQ(setup.WriteSvm(bad, true, nullptr, false), -1);
  // The flag survives the failure, so a later unforced write still tries to save these settings.
  EXPECT_TRUE(setup.changed);
  EXPECT_TRUE(Traced("Failed to open " + bad + " for writing"));
}

class SampleSetupFileTest : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    manager.LoadAll();
  }
  TireManager manager;
  // Declared after the manager, so it is destroyed first and the registration never outlives the
  // object it refers to.
  LinkRegistration<TireManager> registration{manager};
};

// Each sample car's setup, moved away from its defaults, written and read
// back over a fresh copy of the car gives the same indices.
TEST_F(SampleSetupFileTest, SampleCarsReadBackWhatWasWritten) {
  std::mt19937 random(7);
  std::vector<std::string> definitions;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(config.VehiclesDir)) {
    if (entry.path().extension() == ".hdv") definitions.push_back(entry.path().string());
  }
  // Directory order is not specified, and one random sequence runs across all the cars. Sorting
  // gives each car the same indices on every run.
  std::sort(definitions.begin(), definitions.end());
  // Without this check an empty folder would let the loop below pass without testing anything.
  ASSERT_EQ(definitions.size(), 3u);
  for (const std::string& definitionPath : definitions) {
    SCOPED_TRACE(definitionPath);
    VehicleDefinition definition;
    VehicleSetup setup;
    ASSERT_EQ(definition.Load(definitionPath.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    setup.AdoptDefaults();
    for (int i = 0; i < VehicleSetup::kPackedValueCount; ++i) {
      GarageValue& value = setup.PackedValue(i);
      // Values that cannot be adjusted get no line in the file, so an index changed there could
      // not be read back.
      if (value.Adjustable()) value.SetIndex(static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(value.Count)));
    }
    setup.Notes = "Written \"back\"";
    // The rules are applied before writing so that the setup itself holds the adjusted indices
    // that the read copy is compared with.
    setup.ApplyRules(-1, -1);
    const std::string path = root.folder() + "back.svm";
    ASSERT_EQ(setup.WriteSvm(path, true, nullptr, true), 0);

    VehicleDefinition fresh;
    VehicleSetup read;
    ASSERT_EQ(fresh.Load(definitionPath.c_str(), read, nullptr, VehicleDefinition::kReadDefinition), 0);
    // Settings at their default are written as comments, which the reader passes over. The fresh
    // copy must therefore hold the defaults before the setup file is loaded over it.
    read.AdoptDefaults();
    ASSERT_EQ(fresh.Load(path.c_str(), read, definitionPath.c_str(), VehicleDefinition::kReadSetupFile), 0);
    EXPECT_EQ(Indices(read), Indices(setup));
    EXPECT_EQ(read.Notes, "Written 'back'");
  }
}

}  // namespace
