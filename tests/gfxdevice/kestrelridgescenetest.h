#pragma once
// A headless GL test that loads the generated Kestrel Ridge from the built
// content with the core shaders, at the test window's size. Nothing is
// written into the content folder; the scene, the materials, the actors and
// the working folder are put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "engine/sceneenginehooks.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "foundation/archives/masfile.h"
#include "headlessgl.h"
#include "picturecompare.h"
#include "platform/process.h"
#include "tempfolder.h"

class KestrelRidgeSceneTest : public HeadlessGlTest {
 protected:
  void TearDown() override {
    for (MASFile* archive : archives_) CloseMASFile(archive, true);
    if (scene_ != nullptr) UnloadScene(nullptr, scene_);
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    if (!previous_.empty()) platform::ChangeWorkingFolder(previous_);
    if (device_ != nullptr) device_->skipShaderFiles = true;
    HeadlessGlTest::TearDown();
  }

  // The core shaders on, the working folder the content folder (put back
  // afterwards); callers check HasFatalFailure().
  void EnterContentWithShaders() {
    device_->skipShaderFiles = false;
    device_->SetCoreShaderFile((ContentFolder() + "GameData/Shared/CORESHADERS.MAS").c_str());
    ASSERT_EQ(SetVideoMode(*engine_, 0, Request(kWidth, kHeight)), 0) << LastErrorText();
    if (previous_.empty()) previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
  }

  // Into scene_, with the scene load flags given (shadows, say); callers
  // check HasFatalFailure().
  void LoadKestrelRidge(std::uint32_t loadFlags = 0) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    ASSERT_EQ(LoadScene(nullptr, &scene_, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn",
                        Scene::kNoReport | loadFlags),
              0)
        << LastErrorText();
  }

  // A small scene of our own into scene_, from its text (written into a
  // temporary folder) with the core shaders on, the archives its meshes and
  // maps come from opened first (as second search archives, closed at the
  // end) and its buffers made resident; callers check HasFatalFailure().
  void LoadSmallScene(const char* text, std::initializer_list<const char*> archives) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    for (const char* name : archives) {
      MASFile* archive = nullptr;
      ASSERT_EQ(OpenMASFile(&archive, name, true), 0) << name << ": " << LastErrorText();
      archives_.push_back(archive);
    }
    const std::string file = sceneFolder_.path() + "/close.scn";
    WriteWholeFile(file, text);
    ASSERT_EQ(LoadScene(nullptr, &scene_, file.c_str(), Scene::kNoReport), 0) << LastErrorText();
    RestoreSceneBuffers(*scene_);
  }

  // MAINVIEW close up (see ActivateMainView): a near distance of 0.1 m, the
  // vertical field given, the eye at eye looking along +z; null without it.
  View* ActivateCloseView(float fovVertical, const Vector3& eye) {
    View* view = ActivateMainView();
    if (view == nullptr) return nullptr;
    view->fovVertical = fovVertical;
    view->nearDistance = 0.1f;
    SetViewPose(*view, -eye.x, -eye.y, -eye.z, 0.0f, 0.0f, 0.0f);
    UpdateView(*view, kUpdatePose);
    return view;
  }

  // The back buffer as a picture; its alpha is no part of the picture.
  Picture ReadOpaquePicture() {
    Picture picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
    for (std::uint32_t& pixel : picture.argb) pixel |= 0xFF000000u;
    return picture;
  }

  // The scene's MAINVIEW, active over the whole test window with a quarter
  // turn of vertical field and a 1 to 2000 m depth range; callers pose it.
  View* ActivateMainView() {
    View* view = FindView(scene_, "MAINVIEW", nullptr);
    if (view == nullptr) return nullptr;
    view->flags |= View::kActive;
    view->width = kWidth;
    view->height = kHeight;
    view->centreX = kWidth / 2;
    view->centreY = kHeight / 2;
    view->fovVertical = 1.5707964f;
    view->nearDistance = 1.0f;
    view->farDistance = 2000.0f;
    return view;
  }

  // Poses the view at the eye (a view's position is the world-to-view
  // translation: the eye negated) and picks, among quarter turns, the angles
  // that look straight down with world +x to the right of the picture.
  static bool PoseLookingDown(View& view, const Vector3& eye) {
    constexpr float kHalfTurn = 3.14159265f;
    const float turns[] = {0.0f, kHalfTurn / 2, -kHalfTurn / 2, kHalfTurn};
    for (float a : turns) {
      for (float b : turns) {
        for (float c : turns) {
          SetViewPose(view, -eye.x, -eye.y, -eye.z, a, b, c);
          UpdateView(view, kUpdatePose);
          Vector3 below, right;
          Matrix4::TransformPoint(eye + Vector3{0.0f, -1.0f, 0.0f}, below, view.viewMatrix);
          Matrix4::TransformPoint(eye + Vector3{1.0f, 0.0f, 0.0f}, right, view.viewMatrix);
          if (std::fabs(below.z - 1.0f) < 1e-3f && std::fabs(right.x - 1.0f) < 1e-3f) return true;
        }
      }
    }
    return false;
  }

  Scene* scene_ = nullptr;
  std::string previous_;

 private:
  TempFolder sceneFolder_;
  std::vector<MASFile*> archives_;
};

// The same with the scene engine's start-up run: the device's questions
// about projectors, lamps and shadows get the engine's answers.
class KestrelRidgeHookedSceneTest : public KestrelRidgeSceneTest {
 protected:
  void SetUp() override {
    KestrelRidgeSceneTest::SetUp();
    if (!IsSkipped()) hooks_.Start();
  }
  void TearDown() override {
    if (device_ != nullptr) hooks_.Shutdown();
    KestrelRidgeSceneTest::TearDown();
  }

  SceneEngineHooks hooks_;
};
