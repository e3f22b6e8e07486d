// tools/soundgen: every sound file the cars' sound files name and the
// program's own sounds come out decodable, the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/sounddecoder.h"

namespace {

namespace fs = std::filesystem;

// Runs the sound generator twice into separate folders, then checks the first result against the
// names it should hold and against the second, byte for byte. The cars' sound files serve both as
// arguments to the tool and as the source of the expected names. Both folders lie under one root,
// which is removed after the test.
std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> CarSoundFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(VELORA_VEHICLES_DIR))
    if (entry.path().extension() == ".sfx") files.push_back(entry.path().string());
  return files;
}

class SoundgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random number in the name keeps leftovers of another run out, which would upset the file
    // count.
    root_ = fs::temp_directory_path() / ("velora_soundgen_" + std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    // With an error code remove_all reports failure without throwing.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Run(const std::string& name) {
    const fs::path out = root_ / name;
    // The shell gets each path in single quotes, so spaces are fine but a path must not contain a
    // single quote.
    std::string command = std::string(VELORA_SOUNDGEN) + " '" + out.string() + "'";
    for (const std::string& file : CarSoundFiles()) command += " '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
  }
  fs::path root_;
};

TEST_F(SoundgenTest, EveryNamedSoundIsMadeDecodableAndTheSameOnEveryRun) {
  const fs::path first = Run("first");
  const fs::path second = Run("second");
  // The names the cars' sound files list.
  std::set<std::string> wanted;
  // Matches one folder, a backslash and a .WAV name, in either case.
  const std::regex wav(R"(([A-Za-z0-9_]+\\[A-Za-z0-9_]+\.WAV))", std::regex::icase);
  for (const std::string& file : CarSoundFiles()) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (auto it = std::sregex_iterator(text.begin(), text.end(), wav); it != std::sregex_iterator(); ++it) {
      std::string name = (*it)[1];
      // The backslash becomes a slash to form the path on disk. The set keeps a name used by
      // several cars once.
      std::replace(name.begin(), name.end(), '\\', '/');
      wanted.insert("GameData/Sounds/" + name);
    }
  }
  // Checked before the program's own sounds join the set, so it counts car sounds alone; a change
  // to the cars' files can change it.
  EXPECT_EQ(wanted.size(), 84u);
  for (const char* own : {"GameData/Sounds/options/welcome.wav", "GameData/Sounds/Secondary/Horn.wav",
                          "GameData/Sounds/Ambient/thunder_3.wav", "GameData/Sounds/Ambient/light_rain.wav",
                          "GameData/Sounds/Ambient/fans_normal_1.wav", "GameData/Sounds/Ambient/air_horns_3.wav",
                          "GameData/Sounds/Ambient/announcer_1.wav", "GameData/Sounds/Ambient/pithorn.wav",
                          "GameData/Sounds/Ambient/startlight_greenGO.wav", "GameData/Sounds/Ambient/helicopter.wav",
                          "GameData/Sounds/Default/racestart.wav", "GameData/Sounds/CoinDrop.wav",
                          "GameData/Sounds/Pit/pitSounds.mp3", "Music/Track1.mp3", "Music/Track2.mp3"})
    wanted.insert(own);
  for (const std::string& name : wanted) {
    SCOPED_TRACE(name);
    // Stops at a missing file, since there would be nothing to decode.
    ASSERT_TRUE(fs::exists(first / name));
    platform::SoundPcm pcm;
    std::string problem;
    EXPECT_TRUE(platform::DecodeWhole(Bytes(first / name), 60 * 48000, pcm, &problem)) << problem;
    EXPECT_GT(pcm.Frames(), 0);
  }
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // A file absent from the second run reads as empty bytes, so it differs from any file with
    // content.
    EXPECT_EQ(Bytes(entry.path()), Bytes(second / fs::relative(entry.path(), first))) << entry.path();
  }
  EXPECT_EQ(files, wanted.size() + 13);  // the further thunder claps, rain, horns and event sounds
}

}  // namespace
