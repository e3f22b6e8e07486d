/*
 * Shows a track picture with a progress bar while a load runs and keeps the program alive between
 * load steps. Show drives it all: a new picture reads the bar colour and tries random candidates
 * until one loads, and the texture then stays held from call to call. While one is held, each call
 * redraws and presents the screen. Below 1.0 the call also serves input, messages and music; at
 * 1.0 it drops the picture and the music timer, ready for the next load.
 */
#include "scene/loadscreen.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <random>

#include "app/osman.h"
#include "app/services/audio.h"
#include "app/services/input.h"
#include "app/services/scene.h"
#include "engine/textures/textureops.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/engine/texture.h"
#include "foundation/files/filefinder.h"
#include "profile/playerfile/playerfileitems.h"
#include "platform/clock.h"
#include "scene/screenpicture.h"
#include "scene/uiarea.h"

namespace {

constexpr std::uint32_t kOutlineColour = 0xFFFFFFFFu;
constexpr std::size_t kMaxSceneFile = 255;

std::string Upper(std::string text) {
  // toupper is undefined for negative values, so bytes above 127 pass through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The picture is chosen with a generator of its own: the race's shared ones
// must draw the same numbers whichever picture shows.
std::size_t PickIndex(std::size_t count) {
  // Seeded once, at the first call. count must not be 0, as it is the divisor; LoadPicture asks
  // only while candidates remain.
  static std::minstd_rand generator(platform::TickMilliseconds());
  // The low 15 bits are taken first: 40000 becomes 7232, and with 5 pictures that gives index 2.
  return static_cast<std::size_t>(generator() & 0x7FFF) % count;
}

// The comparison is case-sensitive, so the name must come in upper case.
bool PictureExtension(const std::string& upperName) {
  const std::size_t dot = upperName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = upperName.substr(dot);
  return extension == ".JPG" || extension == ".BMP" || extension == ".TGA";
}

}  // namespace

void LoadScreen::Release() {
  if (picture_ != nullptr) ReleaseTexture(picture_);
  picture_ = nullptr;
}

// Fractions are cut off. An 800 by 600 area at 0,0 gives left 40, top 552, width 720 and height
// 12.
LoadScreen::Bar LoadScreen::BarGeometry(const UserInterfaceArea& area) {
  Bar bar;
  bar.left = area.x + static_cast<std::int32_t>(static_cast<double>(area.width) * 0.05);
  bar.top = area.y + static_cast<std::int32_t>(static_cast<double>(area.height) * 0.92);
  bar.width = static_cast<std::int32_t>(static_cast<double>(area.width) * 0.90);
  bar.height = static_cast<std::int32_t>(static_cast<double>(area.height) * 0.02);
  return bar;
}

// With a width of 720, progress 0.5 gives 360, while 0.001 gives 0.72, which is cut to 0 and
// raised to 1.
std::int32_t LoadScreen::FilledWidth(const Bar& bar, float progress) {
  return std::max(1, static_cast<std::int32_t>(static_cast<float>(bar.width) * progress));
}

std::uint32_t LoadScreen::ReadBarColour(const char* text) {
  if (text == nullptr) return kDefaultBarColour;
  while (*text == ' ' || *text == '\t') ++text;
  // Wider than the result, so 4294967296 is caught by the range check instead of wrapping to 0.
  long long value = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, value);
  // Text after the digits is accepted: "255 x" reads as 255. No digits, a negative or more than 32
  // bits gives the default.
  if (error != std::errc() || rest == text || value < 0 || value > 0xFFFFFFFFLL) return kDefaultBarColour;
  return static_cast<std::uint32_t>(value);
}

// "A\B\ROAD.X" searches folder "A\B" for "ROAD_LOADING*"; without a backslash the folder is empty.
std::vector<std::string> LoadScreen::Candidates(const std::string& sceneFile) {
  const std::string file = sceneFile.substr(0, kMaxSceneFile);
  const std::size_t slash = file.rfind('\\');
  const std::string folder = slash != std::string::npos ? file.substr(0, slash) : std::string();
  std::string base = slash != std::string::npos ? file.substr(slash + 1) : file;
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  std::vector<std::string> found;
  FileFinder finder;
  finder.Search((base + "_LOADING*").c_str(), false, folder.c_str(), false);
  for (bool more = finder.First(); more && found.size() < kMaxCandidates; more = finder.Next()) {
    const std::string name = Upper(finder.GetName());
    if (PictureExtension(name)) found.push_back(name);
  }
  return found;
}

void LoadScreen::LoadPicture() {
  barColour_ = ReadBarColour(dataTree.GetValue("Loading Bar Color"));
  std::vector<std::string> candidates = Candidates(Linked<PlayerFileItems>().sceneFile.value.Text());
  // A picture held from an earlier load goes first: it is not kept twice.
  Release();
  // A failed candidate leaves the list, so the loop ends. If none loads, picture_ stays null and
  // Show draws nothing.
  while (!candidates.empty()) {
    const std::size_t pick = PickIndex(candidates.size());
    Texture* texture = nullptr;
    if (CreateTextureFromFile(&texture, candidates[pick].c_str(), 0, 0, 0, 1, 0, Surface::kSystemTexture,
                              Texture::kNoReduction | Texture::kAnySize) == 0) {
      picture_ = texture;
      return;
    }
    TRACE(1, "Track loading map %s could not be used for some reason", candidates[pick].c_str());
    // Order does not matter to a random pick, so the last entry fills the gap.
    candidates[pick] = candidates.back();
    candidates.pop_back();
  }
}

void LoadScreen::Draw(float progress) {
  const UserInterfaceArea area = PublishedUiArea();
  DrawScreenPicture(picture_, area);
  const Bar bar = BarGeometry(area);
  const std::int32_t right = bar.left + bar.width;
  const std::int32_t bottom = bar.top + bar.height;
  // The outline's four one-pixel lines: left, bottom, right, top.
  FillScreenRect(bar.left - 3, bar.top - 3, bar.left - 2, bottom + 3, kOutlineColour);
  // The lines lie two pixels clear of the bar: with left at 40 the left line covers column 37.
  FillScreenRect(bar.left - 3, bottom + 2, right + 3, bottom + 3, kOutlineColour);
  FillScreenRect(right + 2, bar.top - 3, right + 3, bottom + 3, kOutlineColour);
  FillScreenRect(bar.left - 3, bar.top - 3, right + 3, bar.top - 2, kOutlineColour);
  // The alpha byte is forced to full, whatever the number in the data tree held there.
  FillScreenRect(bar.left, bar.top, bar.left + FilledWidth(bar, progress), bottom, 0xFF000000u | barColour_);
  Linked<VidManService>().PresentFrame(false);
}

void LoadScreen::Show(bool newPicture, float progress) {
  if (newPicture) LoadPicture();
  if (picture_ != nullptr) Draw(progress);
  SoundService& sound = Linked<SoundService>();
  if (progress >= 1.0f) {
    Release();
    // A timer kept until the next load would count the whole time between as one lap.
    musicTimer_.reset();
    sound.SetMixerPreference(0);
    return;
  }
  Linked<HWInputService>().UpdateDevices(0.0f);
  // A quit taken here is kept for the frame loop to see.
  if (osMan.PumpMessages() < 0) osMan.quitRequested = true;
  sound.FadeOutMusic(1.0f);
  if (!musicTimer_) musicTimer_ = CreateEngineTimer(1);
  sound.UpdateMusic(musicTimer_ ? static_cast<float>(musicTimer_->Lap()) : 0.0f);
}

// Lives until the program exits and has no destructor that frees the texture, hence the explicit
// Release.
LoadScreen& TheLoadScreen() {
  static LoadScreen screen;
  return screen;
}
