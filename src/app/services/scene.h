#pragma once
// What the shell, the life cycle and the screen drawing ask of the video
// manager, the renderer and the scene engine.
#include <cstdint>

#include "app/gamemodule.h"
#include "foundation/engine/font.h"
#include "foundation/engine/polygon.h"
#include "foundation/engine/texture.h"
#include "foundation/math/vector3.h"

struct View;
struct Instance;
struct CollisionContact;
using SceneInstance = Instance;

class VidManService : public GameModule {
 public:
  VidManService() : GameModule("VidMan") {}
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void SelectDisplayDriver(int /*driver*/) {}
  // Waits out the frame-rate limit, then shows the frame (noWait: without
  // waiting for the card to finish drawing).
  virtual void PresentFrame(bool /*noWait*/) {}
  // Saves the screen when the screenshot control was pressed; the frame's
  // drawing calls it once the picture is complete.
  virtual void SaveScreenshot() {}
  // How much of the scene's detail the frame rate allows (1.0 all of it).
  virtual double CurrentDetailFactor() const { return 1.0; }
  // The session clock in seconds.
  virtual double SessionClock() const { return 0.0; }
  virtual void SetSessionClock(double /*seconds*/) {}
  // Colour bits of the display mode; 16 without a display driver.
  // The screen fields below hold the user-interface area.
  virtual int GetColourDepth() const { return 16; }

  // The screen in pixels, and the pixel offset that every screen placement
  // adds; fractions of the screen are taken of its width and height.
  std::int32_t screenWidth = 1024;
  std::int32_t screenHeight = 768;
  std::int32_t screenOffsetX = 0;
  std::int32_t screenOffsetY = 0;
  // The last frame's step of the session clock, in seconds.
  virtual double FrameTime() const { return 0.0; }
  // The last frame's real length in seconds, paused or not.
  virtual double RealFrameTime() const { return FrameTime(); }
  // Above 0: every frame lasts this long, whatever the real time (headless
  // runs and tests drive the clock with it).
  double fixedFrameTime = 0.0;
  // Seconds of real frame time since start, paused or not (input timing).
  double realTime = 0.0;

  // A track scene is loaded.
  bool sceneLoaded = false;
};

class RenderService : public RootBase {
 public:
  virtual void Init() {}
  virtual void Restart() {}
  virtual void Post() {}
  virtual void DrawFrame() {}
  virtual void UpdateScene() {}  // advances scene state; draws nothing
  // Gamma ramps by kind (0 black, 2 normal): set at once, or faded from one
  // kind to another over the seconds (with wait, returning when done).
  virtual void SetGammaRamp(int /*kind*/) {}
  virtual void FadeGamma(int /*fromKind*/, int /*toKind*/, float /*seconds*/, int /*wait*/) {}
};

// The scene engine's records that flat drawing and the materials reach. The
// engine owns them (and may keep more state of its own in them); callers hold
// pointers it handed out.
using SceneTexture = Texture;
struct Material;
using SceneMaterial = Material;
struct MaterialLibrary;
// A keyframe animation of a scene object; the engine owns it.
struct KeyframeAnimation;
using SceneAnimation = KeyframeAnimation;

// The engine's screen font (foundation/engine/font.h): callers may set its
// scale and colour around their own texts.
using SceneFont = Font;

// The scene engine's calls for flat drawing over the 3-D picture, screen
// fonts and material textures. Draw targets are views; null is the default
// overlay view. The plain form keeps polygons as records and draws nothing;
// it has no fonts, textures or materials.
class SceneEngineService : public RootBase {
 public:
  // Looks up a loaded font by name; null if not loaded.
  virtual SceneFont* FindFont(const char* /*name*/) { return nullptr; }
  // Pixel extent of the text using the font's present scale.
  virtual void MeasureString(SceneFont* /*font*/, const char* /*text*/, std::int32_t& width, std::int32_t& height,
                             std::int32_t /*flags*/) {
    width = 0;
    height = 0;
  }
  virtual void DrawString(SceneFont* /*font*/, const char* /*text*/, std::int32_t /*x*/, std::int32_t /*y*/,
                          View* /*target*/, std::int32_t /*flags*/) {}

  // Polygons; 0 on success. A polygon of screen vertices starts with room
  // for four.
  virtual int CreatePolygon(Polygon** out, std::int32_t vertexType, SceneTexture* texture,
                            std::uint32_t renderFlags, std::uint32_t stageFlags, std::int32_t /*reserved*/) {
    auto* polygon = new Polygon;
    SetPolygonVertexType(*polygon, vertexType, 4);
    if (texture != nullptr) polygon->textures.push_back(texture);
    polygon->renderFlags = renderFlags;
    polygon->stageFlags = stageFlags;
    *out = polygon;
    return 0;
  }
  // Writes vertex index and grows the used count; -1 for a polygon of world
  // vertices or a negative index.
  virtual int SetScreenVertex(Polygon* polygon, std::int32_t index, const ScreenVertex& vertex) {
    return polygon != nullptr ? SetScreenVertexFull(*polygon, index, vertex) : -1;
  }
  virtual void DrawPolygon(Polygon* /*polygon*/, View* /*target*/) {}
  virtual int DestroyPolygon(Polygon* polygon) {
    delete polygon;
    return 0;
  }

  // Textures: loads an image file located via the search paths and open
  // archives, or reuses an already loaded texture of the same name. Returns
  // 0 on success. ReleaseTexture drops one reference.
  virtual int CreateTextureFromFile(SceneTexture** /*out*/, const char* /*fileName*/) { return -1; }
  virtual void ReleaseTexture(SceneTexture* /*texture*/) {}

  // Materials: the engine's global material library, a material by name, and
  // a stage's texture by file name (0, or -1 with the old texture kept).
  virtual MaterialLibrary* GlobalMaterialLibrary() { return nullptr; }
  virtual SceneMaterial* FindMaterial(MaterialLibrary* /*library*/, const char* /*name*/) { return nullptr; }
  virtual int SetMaterialStageTexture(SceneMaterial* /*material*/, std::int32_t /*stage*/,
                                      const char* /*fileName*/) {
    return -1;
  }
  virtual void SetMaterialName(SceneMaterial* /*material*/, const char* /*name*/) {}

  // Names that scene instances may give as their actor or in their responses
  // (ACTOR, RESPONSE), registered without a callback; a name already there
  // is kept as it is. 0, or -1 when it cannot be registered.
  virtual int AddActorName(const char* /*name*/) { return 0; }
  virtual int AddResponseName(const char* /*name*/) { return 0; }
  // Gives a response name its callback and context, registering the name
  // when it is new; a later call replaces both, so calling again is harmless.
  // 0, or -1 when it cannot be registered.
  virtual int SetResponseCallback(const char* /*name*/, void (*/*callback*/)(CollisionContact&), void* /*context*/) {
    return 0;
  }

  // The loaded track scene's instances, as race control reaches its lights
  // and timing lines: by name (null when absent), and its top-level ones by
  // index (for a search by part of the name).
  virtual SceneInstance* FindTrackInstance(const char* /*name*/) { return nullptr; }
  // Shows or hides a track instance with its children.
  virtual void ShowInstance(SceneInstance* /*instance*/, bool /*show*/) {}
  virtual std::int32_t TrackInstanceCount() { return 0; }
  virtual SceneInstance* TrackInstance(std::int32_t /*n*/) { return nullptr; }
  virtual const char* InstanceName(const SceneInstance* /*instance*/) { return ""; }
  virtual void SetInstanceUserData(SceneInstance* /*instance*/, std::int32_t /*value*/) {}
  // World position of the instance's first mesh; false when it has none.
  virtual bool FirstMeshPosition(SceneInstance* /*instance*/, float /*xyz*/[3]) { return false; }
  // The instance's second user word (its "SPECIAL2" in the scene file).
  virtual std::int32_t InstanceUserWord2(const SceneInstance* /*instance*/) { return 0; }
  // The position of the instance's own world transform; false when it has none.
  virtual bool InstancePosition(const SceneInstance* /*instance*/, float (&/*xyz*/)[3]) { return false; }
  // Whether the instance takes part in what the main view shows: it belongs
  // to no group, or every group of it is shown by the view and by the
  // engine's global group mask. False without a main view.
  virtual bool InstanceInPlay(const SceneInstance* /*instance*/) { return false; }
  // Sets or clears bits of the engine's global group mask.
  virtual void SetGlobalDrawFlag(std::uint32_t /*bits*/, bool /*on*/) {}
  // Animated textures of an instance: every stage back to its first frame;
  // the override that shows each stage's base frame; the frame offset.
  virtual void ResetTextureFrames(SceneInstance* /*instance*/) {}
  virtual void SetStageOverride(SceneInstance* /*instance*/, bool /*on*/) {}
  virtual void SetTextureFrameOffset(SceneInstance* /*instance*/, std::int32_t /*frame*/) {}

  // A further scene file loaded beside the track (the placeholder cars of
  // network clients) and its instance found by name; null when either
  // fails. Its instances take flags and new names.
  virtual SceneInstance* LoadSceneInstance(const char* /*file*/, const char* /*instance*/) { return nullptr; }
  virtual void SetInstanceFlags(SceneInstance* /*instance*/, std::uint32_t /*flags*/) {}
  virtual void RenameInstance(SceneInstance* /*instance*/, const char* /*name*/) {}

  // An instance's child objects, and the keyframe animations they carry:
  // the first of an object (null when none), whether it holds key data, its
  // length in seconds, starting it and setting its time.
  virtual std::int32_t ChildCount(SceneInstance* /*instance*/) { return 0; }
  virtual SceneInstance* Child(SceneInstance* /*instance*/, std::int32_t /*n*/) { return nullptr; }
  virtual SceneAnimation* FirstKeyframeAnimation(SceneInstance* /*object*/) { return nullptr; }
  virtual bool AnimationHasKeys(const SceneAnimation* /*animation*/) { return false; }
  virtual float AnimationDuration(const SceneAnimation* /*animation*/) { return 0.0f; }
  virtual void StartAnimation(SceneAnimation* /*animation*/) {}
  virtual void SetAnimationTime(SceneAnimation* /*animation*/, float /*seconds*/) {}
  // Sets (or clears) a material's stage override on every mesh of the
  // instance, from the given stage on.
  virtual void SetMaterialStageOverride(SceneInstance* /*instance*/, SceneMaterial* /*material*/, bool /*on*/,
                                        std::int32_t /*stageOffset*/) {}

  // Instances made at run time (figures, crews, workers): a new instance of
  // a mesh file found along the search paths and open archives, linked under
  // the parent (null: the track scene's top level); null on failure, with
  // the engine's last error saying why. The plain form makes none.
  virtual SceneInstance* CreateInstance(const char* /*name*/, const char* /*meshFile*/, SceneInstance* /*parent*/,
                                        std::uint32_t /*flags*/) {
    return nullptr;
  }
  virtual void DestroyInstance(SceneInstance* /*instance*/) {}
  // Makes a new top-level instance part of the drawn scene.
  virtual void AddInstanceToScene(SceneInstance* /*instance*/) {}
  // Places an instance: world position and Euler angles.
  virtual void SetInstancePose(SceneInstance* /*instance*/, const Vector3& /*position*/, const Vector3& /*angles*/) {}
  // The caster's mesh casts the owner's shadow.
  virtual void AttachShadowCaster(SceneInstance* /*caster*/, SceneInstance* /*owner*/) {}
  // Axis-aligned bounds of the instance over its meshes; false without any.
  virtual bool InstanceBoundingBox(SceneInstance* /*instance*/, Vector3& /*min*/, Vector3& /*max*/) { return false; }
  // The keyframe animation of an animation file for one child object; null
  // when the file or the object's track in it is missing.
  virtual SceneAnimation* LoadAnimation(SceneInstance* /*object*/, const char* /*file*/) { return nullptr; }
};
