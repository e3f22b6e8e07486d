// The sound layer with a full pool of 64 voices: one frame's update of every
// voice (gain, pan, Doppler, rate), the voice allocation of a new sound, and
// one second of the mix rendered. Target: the per-frame update and the
// allocation within 50 microseconds.
// The sound module's frame in a race: eight cars replaying their engine and
// gearbox loops, then the module's own update (listener, ambience, every
// voice). Target: within 100 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/config.h"
#include "audio/layer/namedvalue.h"
#include "audio/layer/soundsystem.h"
#include "audio/module/sound.h"
#include "tempfolder.h"

namespace {

constexpr int kVoices = 64;

void WriteTone(const std::filesystem::path& path) {
  const std::int32_t rate = 44100;
  std::vector<std::int16_t> samples(rate);
  for (int i = 0; i < rate; ++i) samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.0628));
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  auto put = [](std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  put(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  put(out, 16, 4);
  put(out, 1, 2);
  put(out, 1, 2);
  put(out, rate, 4);
  put(out, rate * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  out.write("data", 4);
  put(out, dataBytes, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// 64 looping sounds spread around a moving listener.
struct Scene {
  Scene() {
    folder = std::filesystem::temp_directory_path() / "velora-sound-bench";
    std::filesystem::create_directories(folder);
    WriteTone(folder / "tone.wav");
    system.SetOutput(platform::SoundOutput::kOnDemand);
    if (system.Startup(nullptr) != 0) return;
    system.SetMasterVolume(1.0f);
    system.SetVoiceCount(kVoices);
    system.AddSearchFolder(folder.string().c_str());
    const NamedValue descriptor{"tone.wav", 1.0f};
    for (int i = 0; i < kVoices; ++i) {
      samples.emplace_back(system.CreateSample(&descriptor, 1, 0));
      samples.back()->Load();
      const float angle = static_cast<float>(i) * 0.3f;
      samples.back()->Play(i % 4, Vector3{std::cos(angle) * (5.0f + i), 0.0f, std::sin(angle) * (5.0f + i)},
                           Vector3{10.0f, 0.0f, 0.0f}, 0.5f + 0.005f * static_cast<float>(i), 1.0f, true);
    }
  }
  ~Scene() {
    samples.clear();
    system.Shutdown();
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  SoundSystem system;
  std::vector<std::unique_ptr<SoundSample>> samples;
};

void BM_UpdateSixtyFourVoices(benchmark::State& state) {
  Scene scene;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    scene.system.SetListenerMoving(Vector3{t, 0.0f, 0.0f}, Vector3{0.0f, t, 0.0f}, Vector3{1.0f, 0.0f, 0.0f});
    scene.system.Update();
  }
}
BENCHMARK(BM_UpdateSixtyFourVoices)->Unit(benchmark::kMicrosecond);

void BM_AllocateAmongSixtyFourVoices(benchmark::State& state) {
  Scene scene;
  const NamedValue descriptor{"tone.wav", 1.0f};
  std::unique_ptr<SoundSample> extra(scene.system.CreateSample(&descriptor, 0, 0));
  extra->Load();
  for (auto _ : state) {
    // Loud and near: it always takes the least important voice.
    benchmark::DoNotOptimize(extra->Play(4, Vector3{1.0f, 0.0f, 0.0f}, Vector3{}, 1.0f, 1.0f, false));
    extra->End();
  }
}
BENCHMARK(BM_AllocateAmongSixtyFourVoices)->Unit(benchmark::kMicrosecond);

void BM_RenderOneSecondOfSixtyFourVoices(benchmark::State& state) {
  Scene scene;
  std::vector<float> mix(static_cast<std::size_t>(scene.system.MixRate()) * 2);
  for (auto _ : state) {
    scene.system.Update();
    scene.system.RenderMix(mix.data(), scene.system.MixRate());
    benchmark::DoNotOptimize(mix.data());
  }
}
BENCHMARK(BM_RenderOneSecondOfSixtyFourVoices)->Unit(benchmark::kMillisecond);

// The module in a working folder holding the sample content's sounds, in a
// session, with each car's looping layers as numbered instances.
struct RaceSounds {
  static constexpr int kCars = 8;

  RaceSounds() : previous(std::filesystem::current_path()) {
    std::filesystem::create_directory_symlink(std::string(VELORA_CONTENT_DIR) + "GameData", folder / "GameData");
    std::filesystem::current_path(folder.path());
    sound.SetOutput(platform::SoundOutput::kOnDemand);
    if (sound.Enter() != 0 || sound.System() == nullptr) return;
    sound.Init();
    sound.Restart();
    sound.SetSoundFolder(config.VehicleSound.c_str());
    for (int car = 0; car < kCars; ++car) {
      for (const char* layer : {"COAST1", "COAST2", "COAST3", "POWER1", "POWER2", "POWER3", "TRANNY"}) {
        const std::int32_t instance =
            sound.CreateInstance((std::string("GameData\\Sounds\\A9GT\\") + layer + ".WAV").c_str(), true, 0);
        sound.SetAttenuation(instance, 1.0f / 80.0f, 1.0f - 5.0f / 80.0f, 0.5f);
        instances.push_back(instance);
      }
    }
  }
  ~RaceSounds() {
    sound.Exit();
    std::filesystem::current_path(previous);
  }

  // One frame: every car's layers at its place on a circle, then the module.
  void Frame(float t) {
    for (std::size_t i = 0; i < instances.size(); ++i) {
      const float angle = t + static_cast<float>(i / 7) * 0.7f;
      const float position[3] = {std::cos(angle) * 60.0f, 0.0f, std::sin(angle) * 60.0f};
      const float velocity[3] = {-std::sin(angle) * 40.0f, 0.0f, std::cos(angle) * 40.0f};
      sound.PlayInstance(instances[i], 3, position, velocity, 0.3f + 0.01f * static_cast<float>(i % 7),
                         0.8f + 0.1f * std::sin(t));
    }
    sound.Update();
  }

  TempFolder folder;
  std::filesystem::path previous;
  Sound sound;
  std::vector<std::int32_t> instances;
};

void BM_ModuleFrameOfEightCars(benchmark::State& state) {
  RaceSounds race;
  if (race.sound.System() == nullptr) {
    state.SkipWithError("no mixer");
    return;
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    race.Frame(t);
  }
  state.counters["instances"] = static_cast<double>(race.instances.size());
}
BENCHMARK(BM_ModuleFrameOfEightCars)->Unit(benchmark::kMicrosecond);

}  // namespace
