/*
 * Stands in for the scene engine by keeping plain records of its own and handing out their
 * addresses cast to the engine's opaque pointer types. A test first adds fonts, materials or track
 * objects, the code under test then calls the service's methods, and the test reads the public
 * logs and records afterwards. Files are looked up through OpenEngineFile, so what can load
 * depends on the files that lookup finds. Releasing or destroying mostly just marks or counts,
 * which keeps the records readable until the engine itself goes away.
 */
#pragma once
// A scene engine for the screen-drawing tests: fonts whose characters are
// 10 x 20 pixels at scale 1, textures and material textures that exist when
// the engine's file lookup finds their file, and a log of what was drawn.
// While it lives it is the game's scene engine, on a 1024 x 768 screen.
// Instances made at run time load when the engine's file lookup finds their
// mesh file, whose text is the number of child objects they get; animation
// files likewise, their text being the length in seconds.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/engine/enginefile.h"

class FakeSceneEngine : public SceneEngineService {
 public:
  struct Drawn {
    std::string text;
    std::int32_t x, y;
    std::uint32_t colour;
    float scaleX, scaleY;
  };
  struct Texture {
    // The name the texture was asked for with, kept as given.
    std::string file;
    // Starts at 1 for the creator; 0 after a matching release, and negative if it is released too
    // often.
    int references = 1;
  };
  struct Material {
    std::string name;
    std::map<std::int32_t, std::string> stages;
  };


  VidManService& Screen() { return vidMan_; }
  // Adding a name again replaces its font, so a pointer FindFont gave out earlier for that name
  // dangles.
  void AddFont(const std::string& name) { fonts[name] = std::make_unique<SceneFont>(); }

  SceneFont* FindFont(const char* name) override {
    const auto found = fonts.find(name);
    return found != fonts.end() ? found->second.get() : nullptr;
  }
  void MeasureString(SceneFont* font, const char* text, std::int32_t& width, std::int32_t& height,
                     std::int32_t /*flags*/) override {
    // Uses the font's scale at the time of the call: "abc" at scaleX 1.5 is 10 * 1.5 * 3 = 45
    // wide, and any fraction is cut off. Line breaks count as ordinary characters.
    width = static_cast<std::int32_t>(10.0f * font->scaleX * static_cast<float>(std::string(text).size()));
    height = static_cast<std::int32_t>(20.0f * font->scaleY);
  }
  void DrawString(SceneFont* font, const char* text, std::int32_t x, std::int32_t y, View* /*target*/,
                  std::int32_t /*flags*/) override {
    // Copies the text, colour and scale, so changing the font afterwards leaves earlier entries as
    // they were drawn.
    drawn.push_back({text, x, y, font->color, font->scaleX, font->scaleY});
  }
  // Keeps the pointer and not a copy, so an entry shows the polygon's present contents, not those
  // it had when drawn.
  void DrawPolygon(Polygon* polygon, View* /*target*/) override { shown.push_back(polygon); }
  int DestroyPolygon(Polygon* polygon) override {
    ++destroyed;
    return SceneEngineService::DestroyPolygon(polygon);
  }
  // A missing file gives -1 and leaves *out untouched. Each success makes a separate record, even
  // for a file already loaded.
  int CreateTextureFromFile(SceneTexture** out, const char* fileName) override {
    if (OpenEngineFile(fileName) == nullptr) return -1;
    textures.push_back(std::make_unique<Texture>(Texture{fileName}));
    *out = reinterpret_cast<SceneTexture*>(textures.back().get());
    return 0;
  }
  // Only lowers the count; the record stays in textures so a test can still check it.
  void ReleaseTexture(SceneTexture* texture) override { --reinterpret_cast<Texture*>(texture)->references; }

  // The library handle is the address of the materials map itself; FindMaterial ignores the one it
  // is passed and searches that same map.
  MaterialLibrary* GlobalMaterialLibrary() override { return reinterpret_cast<MaterialLibrary*>(&materials); }
  SceneMaterial* FindMaterial(MaterialLibrary* /*library*/, const char* name) override {
    const auto found = materials.find(name);
    // Map entries keep their address when others are added, so the handle holds until this entry
    // is erased.
    return found != materials.end() ? reinterpret_cast<SceneMaterial*>(&found->second) : nullptr;
  }
  int SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) override {
    // A missing file leaves the stage's earlier texture in place.
    if (OpenEngineFile(fileName) == nullptr) return -1;
    reinterpret_cast<Material*>(material)->stages[stage] = fileName;
    return 0;
  }
  void SetMaterialName(SceneMaterial* material, const char* name) override {
    // Changes the record's name but not its key in the map, so FindMaterial still answers to the
    // key it was added under.
    reinterpret_cast<Material*>(material)->name = name;
  }

  // ----- instances and keyframe animations made at run time -----
  struct Object {
    std::string name;
    std::string mesh;
    SceneInstance* parent = nullptr;
    Vector3 position;
    Vector3 angles;
    bool shown = true;
    bool inScene = false;
    bool destroyed = false;
    SceneInstance* shadowOwner = nullptr;
    // Owned here and not listed in objects, so Find does not see them; their name and parent stay
    // empty.
    std::vector<std::unique_ptr<Object>> children;
  };
  struct Animation {
    std::string file;
    Object* object = nullptr;
    float duration = 0.0f;
    std::vector<float> times;
  };
  static Object* AsObject(SceneInstance* instance) { return reinterpret_cast<Object*>(instance); }
  static SceneInstance* AsInstance(Object* object) { return reinterpret_cast<SceneInstance*>(object); }
  // The live (not destroyed) top-level instance of that name; null if none.
  Object* Find(const std::string& name) {
    // Searches in order of creation: the oldest live match wins, and a name used again after a
    // destroy finds the newer instance.
    for (const auto& object : objects)
      if (object->name == name && !object->destroyed) return object.get();
    return nullptr;
  }

  SceneInstance* CreateInstance(const char* name, const char* meshFile, SceneInstance* parent,
                                std::uint32_t /*flags*/) override {
    const auto file = OpenEngineFile(meshFile);
    if (file == nullptr) return nullptr;
    auto object = std::make_unique<Object>();
    object->name = name;
    object->mesh = meshFile;
    object->parent = parent;
    // A text of "3" gives three children; text that is not a number, or a negative one, gives
    // none.
    for (int n = std::atoi(file->Text()); n > 0; --n) object->children.push_back(std::make_unique<Object>());
    objects.push_back(std::move(object));
    return AsInstance(objects.back().get());
  }
  // Marks the record without freeing it, so handles to it and its children stay valid for later
  // checks.
  void DestroyInstance(SceneInstance* instance) override { AsObject(instance)->destroyed = true; }
  void AddInstanceToScene(SceneInstance* instance) override { AsObject(instance)->inScene = true; }
  void SetInstancePose(SceneInstance* instance, const Vector3& position, const Vector3& angles) override {
    AsObject(instance)->position = position;
    AsObject(instance)->angles = angles;
  }
  void ShowInstance(SceneInstance* instance, bool show) override { AsObject(instance)->shown = show; }
  void AttachShadowCaster(SceneInstance* caster, SceneInstance* owner) override { AsObject(caster)->shadowOwner = owner; }
  bool InstanceBoundingBox(SceneInstance* /*instance*/, Vector3& min, Vector3& max) override {
    // The same box answers for every instance whatever its pose; a test sets boxMin and boxMax to
    // change it.
    min = boxMin;
    max = boxMax;
    return true;
  }
  std::int32_t ChildCount(SceneInstance* instance) override {
    return static_cast<std::int32_t>(AsObject(instance)->children.size());
  }
  SceneInstance* Child(SceneInstance* instance, std::int32_t n) override {
    // An index out of range throws from at(); a negative one becomes a huge size_t and throws too.
    return AsInstance(AsObject(instance)->children.at(static_cast<std::size_t>(n)).get());
  }
  SceneAnimation* LoadAnimation(SceneInstance* object, const char* file) override {
    const auto data = OpenEngineFile(file);
    if (data == nullptr) return nullptr;
    // The object may be an instance or one of its children, as both are Object records. A text of
    // "2.5" gives 2.5 seconds, and text that is not a number gives 0.
    animations.push_back(std::make_unique<Animation>(Animation{file, AsObject(object), std::strtof(data->Text(), nullptr), {}}));
    return reinterpret_cast<SceneAnimation*>(animations.back().get());
  }
  float AnimationDuration(const SceneAnimation* animation) override {
    return reinterpret_cast<const Animation*>(animation)->duration;
  }
  void SetAnimationTime(SceneAnimation* animation, float seconds) override {
    // Logs each time as passed, with no clamping to the duration, so the whole sequence can be
    // checked.
    reinterpret_cast<Animation*>(animation)->times.push_back(seconds);
  }

  // ----- the track scene's instances, as the sound module reads them -----
  struct TrackObject {
    std::int32_t userWord2 = 0;
    Vector3 position;
    bool inPlay = true;  // shown by the main view's groups
  };
  static TrackObject* AsTrackObject(const SceneInstance* instance) {
    // Track instances share the SceneInstance handle type with Object but have a different layout,
    // so a handle from TrackInstance must go only to the methods that read TrackObject, and one
    // from CreateInstance only to those that read Object.
    return reinterpret_cast<TrackObject*>(const_cast<SceneInstance*>(instance));
  }
  TrackObject& AddTrackObject(std::int32_t userWord2, const Vector3& position) {
    trackObjects.push_back(std::make_unique<TrackObject>(TrackObject{userWord2, position, true}));
    // The reference stays good as more are added, because each record has its own allocation.
    return *trackObjects.back();
  }
  std::int32_t TrackInstanceCount() override { return static_cast<std::int32_t>(trackObjects.size()); }
  SceneInstance* TrackInstance(std::int32_t n) override {
    // Unlike Child, an index out of range gives null.
    return n >= 0 && n < TrackInstanceCount()
               ? reinterpret_cast<SceneInstance*>(trackObjects[static_cast<std::size_t>(n)].get())
               : nullptr;
  }
  std::int32_t InstanceUserWord2(const SceneInstance* instance) override { return AsTrackObject(instance)->userWord2; }
  bool InstancePosition(const SceneInstance* instance, float (&xyz)[3]) override {
    const Vector3& p = AsTrackObject(instance)->position;
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
    return true;
  }
  bool InstanceInPlay(const SceneInstance* instance) override { return AsTrackObject(instance)->inPlay; }
  void SetGlobalDrawFlag(std::uint32_t bits, bool on) override {
    // Touches only the given bits: with flags 5, switching bits 4 off leaves 1, and switching them
    // on again gives 5.
    globalDrawFlags = on ? (globalDrawFlags | bits) : (globalDrawFlags & ~bits);
  }
  std::vector<std::unique_ptr<TrackObject>> trackObjects;
  std::uint32_t globalDrawFlags = 0;

  std::vector<std::unique_ptr<Object>> objects;
  std::vector<std::unique_ptr<Animation>> animations;
  Vector3 boxMin{-0.3f, -0.1f, -0.3f};
  Vector3 boxMax{0.3f, 1.8f, 0.3f};

  std::map<std::string, std::unique_ptr<SceneFont>> fonts;
  std::vector<Drawn> drawn;
  std::vector<Polygon*> shown;
  int destroyed = 0;
  std::vector<std::unique_ptr<Texture>> textures;
  std::map<std::string, Material> materials;

 private:
  VidManService vidMan_;
  // The links are declared last, so they are destroyed first, while vidMan_ and the records above
  // still exist.
  LinkRegistration<SceneEngineService> engineLink_{*this};
  LinkRegistration<VidManService> vidManLink_{vidMan_};
};
