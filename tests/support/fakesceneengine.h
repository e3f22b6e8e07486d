#pragma once
// A scene engine for the screen-drawing tests: fonts whose characters are
// 10 x 20 pixels at scale 1, textures and material textures that exist when
// the engine's file lookup finds their file, and a log of what was drawn.
// While it lives it is the game's scene engine, on a 1024 x 768 screen.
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
    std::string file;
    int references = 1;
  };
  struct Material {
    std::string name;
    std::map<std::int32_t, std::string> stages;
  };


  VidManService& Screen() { return vidMan_; }
  void AddFont(const std::string& name) { fonts[name] = std::make_unique<SceneFont>(); }

  SceneFont* FindFont(const char* name) override {
    const auto found = fonts.find(name);
    return found != fonts.end() ? found->second.get() : nullptr;
  }
  void MeasureString(SceneFont* font, const char* text, std::int32_t& width, std::int32_t& height,
                     std::int32_t /*flags*/) override {
    width = static_cast<std::int32_t>(10.0f * font->scaleX * static_cast<float>(std::string(text).size()));
    height = static_cast<std::int32_t>(20.0f * font->scaleY);
  }
  void DrawString(SceneFont* font, const char* text, std::int32_t x, std::int32_t y, View* /*target*/,
                  std::int32_t /*flags*/) override {
    drawn.push_back({text, x, y, font->colour, font->scaleX, font->scaleY});
  }
  void DrawPolygon(Polygon* polygon, View* /*target*/) override { shown.push_back(polygon); }
  int DestroyPolygon(Polygon* polygon) override {
    ++destroyed;
    return SceneEngineService::DestroyPolygon(polygon);
  }
  int CreateTextureFromFile(SceneTexture** out, const char* fileName) override {
    if (OpenEngineFile(fileName) == nullptr) return -1;
    textures.push_back(std::make_unique<Texture>(Texture{fileName}));
    *out = reinterpret_cast<SceneTexture*>(textures.back().get());
    return 0;
  }
  void ReleaseTexture(SceneTexture* texture) override { --reinterpret_cast<Texture*>(texture)->references; }

  MaterialLibrary* GlobalMaterialLibrary() override { return reinterpret_cast<MaterialLibrary*>(&materials); }
  SceneMaterial* FindMaterial(MaterialLibrary* /*library*/, const char* name) override {
    const auto found = materials.find(name);
    return found != materials.end() ? reinterpret_cast<SceneMaterial*>(&found->second) : nullptr;
  }
  int SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) override {
    if (OpenEngineFile(fileName) == nullptr) return -1;
    reinterpret_cast<Material*>(material)->stages[stage] = fileName;
    return 0;
  }
  void SetMaterialName(SceneMaterial* material, const char* name) override {
    reinterpret_cast<Material*>(material)->name = name;
  }

  std::map<std::string, std::unique_ptr<SceneFont>> fonts;
  std::vector<Drawn> drawn;
  std::vector<Polygon*> shown;
  int destroyed = 0;
  std::vector<std::unique_ptr<Texture>> textures;
  std::map<std::string, Material> materials;

 private:
  VidManService vidMan_;
  LinkRegistration<SceneEngineService> engineLink_{*this};
  LinkRegistration<VidManService> vidManLink_{vidMan_};
};
