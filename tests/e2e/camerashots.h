#pragma once
// Runs of the real program on SDL's offscreen driver (Mesa's llvmpipe) in a
// 640 x 480 window with PNG screenshots on F12, and what the camera traced
// as each screenshot was taken.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/math/vector3.h"
#include "picturecompare.h"
#include "programrun.h"
#include "quickraceinstallation.h"
#include "screenshots.h"

inline constexpr int kScreenshotKey = 0x58;  // F12
inline constexpr int kShotWidth = 640;
inline constexpr int kShotHeight = 480;

// What the camera traced as a screenshot was taken.
struct Shot {
  Vector3 eye;
  Vector3 angles;
  float fovY = 0.0f;
  int slot = -1;
  Vector3 car;
};

inline std::vector<Shot> TracedShots(const std::string& trace) {
  std::vector<Shot> shots;
  for (std::size_t at = trace.find("Camera shot: "); at != std::string::npos; at = trace.find("Camera shot: ", at + 1)) {
    Shot s;
    if (std::sscanf(trace.c_str() + at, "Camera shot: eye %f %f %f angles %f %f %f fov %f car %d at %f %f %f", &s.eye.x,
                    &s.eye.y, &s.eye.z, &s.angles.x, &s.angles.y, &s.angles.z, &s.fovY, &s.slot, &s.car.x, &s.car.y,
                    &s.car.z) == 11)
      shots.push_back(s);
  }
  return shots;
}

// The pixel of a world point in the window's view posed as the shot says.
inline void Project(const Shot& shot, const Vector3& point, std::int32_t& x, std::int32_t& y) {
  View view;
  InitView(view, "SHOT", nullptr);
  SetViewRect(view, 0.0f, 0.0f, static_cast<float>(kShotWidth), static_cast<float>(kShotHeight), 0);
  SetViewFOV(view, 0.0f, shot.fovY, kViewFovForce);
  SetViewPose(view, -shot.eye.x, -shot.eye.y, -shot.eye.z, shot.angles.x, shot.angles.y, shot.angles.z);
  ProjectToScreen(view, point, x, y);
}

inline std::uint32_t Pixel(const Picture& picture, int x, int y) {
  x = std::clamp(x, 0, picture.width - 1);
  y = std::clamp(y, 0, picture.height - 1);
  return picture.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] &
         0xFFFFFF;
}

// The window, the screenshots and the further key bindings ("Control - NAME"
// lines of the controller file, each ending in '\n').
inline void PrepareShots(QuickRaceInstallation& installation, const std::string& bindings = "") {
  // Trilinear filtering: llvmpipe draws the anisotropic kind very slowly.
  std::ofstream(installation.ProfilePath(), std::ios::app)
      << "[ Graphic Options ]\nScreenshot File Type=\"3\"\nTexture Filter=\"1\"\n";
  WriteWholeFile(installation.folder / "Config.ini",
                 "[COMPONENTS]\nWindowedMode=1\nCustomVidRes=(640, 480)\nMinimumVidRes=(640, 480)\n");
  WriteWholeFile(installation.folder / "UserData/Racer/Controller.ini",
                 "[ Input ]\nControl - Screenshot=\"(0, " + std::to_string(kScreenshotKey) + ")\"\n" + bindings);
}

// Script lines that press and release a key over one frame.
inline std::string PressKey(int key) {
  return "event key-down " + std::to_string(key) + "\nrun 1\nevent key-up " + std::to_string(key) + "\n";
}

// Runs the script after a quick race's start at a tenth of a second a frame
// (the window has the focus); the trace, and the pictures saved in order.
inline std::string RunShots(QuickRaceInstallation& installation, const std::string& frames,
                            std::vector<Picture>& pictures) {
  const std::string script = "frametime 0.1\nquickrace\nevent focus-gained\n" + frames + "run 1\nquit\n";
  ProgramRun run(installation.folder.path(), installation.locks.path(), script, {"trace=2"},
                 {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "offscreen"}});
  EXPECT_EQ(run.Wait(), 0) << run.Errors();
  for (const std::string& file : Screenshots(installation.folder.path())) pictures.push_back(ReadPictureFile(file));
  return run.TraceText();
}

// Six computer cars, one lap from a standing start.
inline QuickRaceProfile ShotRaceProfile(bool walkthrough) {
  QuickRaceProfile profile;
  profile.opponents = 6;
  profile.laps = 1;
  profile.formationLap = 0;
  profile.moreOptions = std::string("QUICK Grid Walkthrough=\"") + (walkthrough ? "1" : "0") + "\"\n";
  return profile;
}
