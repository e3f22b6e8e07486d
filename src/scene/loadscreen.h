#pragma once
// The track loading screen: a picture of the track chosen at random from
// the track folder's "<scene>_LOADING*" pictures, stretched over the
// user-interface area, with a progress bar in the mod's bar colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EngineTimer;
struct Texture;
struct UserInterfaceArea;

class LoadScreen {
 public:
  static constexpr std::size_t kMaxCandidates = 32;
  static constexpr std::uint32_t kDefaultBarColour = 0xFF9900u;

  struct Bar {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  // One call of the load progress: a new picture when asked, then the
  // picture, outline and bar drawn and presented while one is held; at 1.0
  // the picture goes, else the program is kept alive.
  void Show(bool newPicture, float progress);
  // Lets go of the held picture (before the engine shuts down).
  void Release();
  Texture* Picture() const { return picture_; }
  std::uint32_t BarColour() const { return barColour_; }

  static Bar BarGeometry(const UserInterfaceArea& area);
  // Filled width of the bar at a progress: at least one pixel.
  static std::int32_t FilledWidth(const Bar& bar, float progress);
  // The mod's "Loading Bar Color" read as a decimal number, or the default.
  static std::uint32_t ReadBarColour(const char* text);
  // The pictures for a scene file: "<folder>\<base>_LOADING*" with a ".JPG",
  // ".BMP" or ".TGA" extension, in the order found, at most 32, upper-cased.
  static std::vector<std::string> Candidates(const std::string& sceneFile);

 private:
  void LoadPicture();
  void Draw(float progress);

  Texture* picture_ = nullptr;
  // Laps the music's time (the performance counter) while the screen
  // keeps the program alive.
  std::shared_ptr<EngineTimer> musicTimer_;
  std::uint32_t barColour_ = kDefaultBarColour;
};

// The program's loading screen.
LoadScreen& TheLoadScreen();
