// soundgen: writes every sound file of the sample content.
//
//   soundgen <content folder> <car sound file>...
//   soundgen --commentary <commentary script> <folder>
//
// Under <content folder>/GameData/Sounds/ go the program's own sounds (the
// event sounds, weather, the trackside crowd, horns and announcer, the pit
// work heard at the monitor, the start lights, the helicopter, the
// screenshot and the race-start alert) and every file that the given car
// sound files (.sfx) name; under <content folder>/Music/ the two music
// tracks. Everything is synthesised, the same bytes on every run. With
// --commentary it writes, into the folder, a stand-in for every phrase the
// commentary script names ("File=name.wav // the words"), for builds that
// have no speech synthesiser.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "recipes.h"
#include "soundfiles.h"

namespace {

using soundgen::Signal;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (char c : Upper(name)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

std::string DiskPath(const std::string& folder, std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return folder + "/" + name;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The sound files one car sound file names (the last comma-separated part
// of an entry's value, when it is a ".wav" file), with the engine layers'
// firing frequencies from its "EngRPM=(layer, low, high, reference)" lines.
struct CarSounds {
  std::set<std::string> files;
  std::map<int, double> layerHertz;
};

void ReadCarSoundFile(const std::string& path, std::map<std::string, CarSounds>& byFolder) {
  std::ifstream in(path);
  std::string line;
  std::set<std::string> files;
  std::map<int, double> layers;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find("//"));
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Upper(Trim(line.substr(0, equals)));
    const std::string value = Trim(line.substr(equals + 1));
    if (key == "ENGRPM") {
      int layer = 0;
      double low = 0.0, high = 0.0, reference = 0.0;
      // A four-stroke eight fires four times a revolution.
      if (std::sscanf(value.c_str(), "(%d,%lf,%lf,%lf)", &layer, &low, &high, &reference) == 4)
        layers[layer + 1] = reference / 15.0;
      continue;
    }
    const std::string file = Trim(value.substr(value.find_last_of(',') + 1));
    if (file.size() > 4 && Upper(file.substr(file.size() - 4)) == ".WAV") files.insert(file);
  }
  for (const std::string& file : files) {
    const std::size_t slash = file.find('\\');
    CarSounds& car = byFolder[slash == std::string::npos ? std::string() : Upper(file.substr(0, slash))];
    car.files.insert(file);
    for (const auto& [layer, hertz] : layers) car.layerHertz[layer] = hertz;
  }
}

// The word and number of a file name: "COMMON\WALL3.WAV" gives WALL and 3.
void SplitName(const std::string& file, std::string& word, int& number) {
  std::string stem = Upper(file.substr(file.find_last_of('\\') + 1));
  stem = stem.substr(0, stem.find('.'));
  std::size_t digits = stem.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
  word = stem.substr(0, digits);
  number = digits < stem.size() ? std::stoi(stem.substr(digits)) : 0;
}

bool failed = false;

void Wav(const std::string& folder, const std::string& name, const Signal& s) {
  if (!soundgen::WriteWav(DiskPath(folder, name), s)) {
    std::fprintf(stderr, "soundgen: cannot write %s\n", name.c_str());
    failed = true;
  }
}

void Mp3(const std::string& path, const Signal& left, const Signal* right) {
  if (!soundgen::WriteMp3(path, left, right)) {
    std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
    failed = true;
  }
}

void WriteOwnSounds(const std::string& sounds) {
  constexpr double kWelcome[] = {523.25, 659.25, 783.99, 1046.5};
  constexpr double kJoined[] = {659.25, 987.77};
  constexpr double kLeft[] = {987.77, 659.25};
  constexpr double kChat[] = {1318.5};
  constexpr double kRaceStart[] = {392.0, 523.25, 659.25, 783.99, 783.99};
  Wav(sounds, "options\\welcome.wav", soundgen::Chime(kWelcome, 4, 0.12));
  Wav(sounds, "options\\playerJoined.wav", soundgen::Chime(kJoined, 2, 0.12));
  Wav(sounds, "options\\playerLeft.wav", soundgen::Chime(kLeft, 2, 0.12));
  Wav(sounds, "options\\chatMessageIn.wav", soundgen::Chime(kChat, 1, 0.08));
  Wav(sounds, "Secondary\\Horn.wav", soundgen::CarSound("HORN", 0, 0.0, 1u));
  Wav(sounds, "click.wav", soundgen::Click());
  Wav(sounds, "CoinDrop.wav", soundgen::CoinDrop());
  for (int i = 1; i <= 5; ++i) Wav(sounds, "Ambient\\thunder_" + std::to_string(i) + ".wav", soundgen::Thunder(i));
  Wav(sounds, "Ambient\\light_rain.wav", soundgen::Rain(false));
  Wav(sounds, "Ambient\\heavy_rain.wav", soundgen::Rain(true));
  Wav(sounds, "Ambient\\fans_normal_1.wav", soundgen::Crowd());
  for (int i = 1; i <= 3; ++i) Wav(sounds, "Ambient\\air_horns_" + std::to_string(i) + ".wav", soundgen::AirHorn(i));
  Wav(sounds, "Ambient\\announcer_1.wav", soundgen::Announcer());
  Wav(sounds, "Ambient\\pithorn.wav", soundgen::PitHorn());
  Wav(sounds, "Ambient\\screenshot.wav", soundgen::Shutter());
  Wav(sounds, "Ambient\\startlight_red.wav", soundgen::StartLight(false));
  Wav(sounds, "Ambient\\startlight_greenGO.wav", soundgen::StartLight(true));
  Wav(sounds, "Ambient\\helicopter.wav", soundgen::Helicopter());
  Wav(sounds, "Default\\racestart.wav", soundgen::Chime(kRaceStart, 5, 0.15));
  Mp3(DiskPath(sounds, "Pit\\pitSounds.mp3"), soundgen::PitWork(), nullptr);
}

// Every "File=name // words" entry of a commentary script: name and words.
std::map<std::string, std::string> ReadPhrases(const std::string& path) {
  std::map<std::string, std::string> phrases;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t comment = line.find("//");
    const std::string entry = Trim(line.substr(0, comment));
    const std::size_t equals = entry.find('=');
    if (comment == std::string::npos || equals == std::string::npos) continue;
    if (Upper(Trim(entry.substr(0, equals))) != "FILE") continue;
    phrases[Trim(entry.substr(equals + 1))] = Trim(line.substr(comment + 2));
  }
  return phrases;
}

int WriteCommentary(const std::string& script, const std::string& folder) {
  const std::map<std::string, std::string> phrases = ReadPhrases(script);
  if (phrases.empty()) {
    std::fprintf(stderr, "soundgen: no phrases in %s\n", script.c_str());
    return 1;
  }
  for (const auto& [name, words] : phrases) Wav(folder, name, soundgen::Phrase(words, NameSeed(name)));
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--commentary") return WriteCommentary(argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: soundgen <content folder> <car sound file>...\n");
    return 2;
  }
  const std::string content = argv[1];
  const std::string sounds = content + "/GameData/Sounds";
  std::map<std::string, CarSounds> cars;
  for (int i = 2; i < argc; ++i) ReadCarSoundFile(argv[i], cars);
  for (const auto& [folder, car] : cars) {
    for (const std::string& file : car.files) {
      std::string word;
      int number = 0;
      SplitName(file, word, number);
      const auto layer = car.layerHertz.find(number);
      const double hertz = layer != car.layerHertz.end() ? layer->second : 0.0;
      Wav(sounds, file, soundgen::CarSound(word, number, hertz, NameSeed(file)));
    }
  }
  WriteOwnSounds(sounds);
  for (int track = 1; track <= 2; ++track) {
    const Signal left = soundgen::Music(track, 0);
    const Signal right = soundgen::Music(track, 1);
    Mp3(content + "/Music/Track" + std::to_string(track) + ".mp3", left, &right);
  }
  return failed ? 1 : 0;
}
