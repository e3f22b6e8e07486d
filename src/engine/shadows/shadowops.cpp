/*
 * Sets up, groups and tears down mesh shadows and records the meshes that receive them. A new
 * shadow is tied to its mesh first, then InitShadow gives it a light, a shader and, when its
 * caster instance has no parent, a projector; it is listed last. A shadow on its own is owned
 * through the mesh's plain pointer, a sub-shadow through its parent's children, and attaching or
 * detaching moves that ownership. The scene's lists only borrow, so a shadow has to leave them
 * before it is freed.
 */
#include "engine/shadows/shadowops.h"

#include <algorithm>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/texturestageops.h"
#include "engine/projectors/projectortarget.h"
#include "engine/shadows/shadowcache.h"
#include "foundation/engine/texture.h"
#include "foundation/engine/texturestage.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr float kShadowEyeDistance = 5000.0f;
constexpr float kShadowRebuildInterval = 0.04f;

std::int32_t ShaderModel() {
  std::int32_t combined = 0;
  CurrentGraphicsDevice().GetShaderVersions(nullptr, nullptr, &combined);
  return combined;
}

bool ProgrammableModel(std::int32_t code) { return code == 0x202 || code == 0x404 || code == 0x408; }

// Texture use is read from the shadow's flags but depth from the options, so kTextureShadow has to
// be set before this call. Depth matters only for the programmable models: with 0x404, a texture
// shadow with depth gets "L1SHADOWDRAWTEXFP", while any model outside the three gets
// "L0SHADOWDRAWTEX" with or without it.
Shader* ChooseCasterShader(std::uint32_t shadowFlags, std::uint32_t options) {
  const bool texture = (shadowFlags & SceneShadow::kTextureShadow) != 0;
  const bool depth = (options & SceneShadow::kOptionDepth) != 0;
  const char* name = "L0SHADOWDRAW";
  if (ProgrammableModel(ShaderModel())) {
    name = texture ? (depth ? "L1SHADOWDRAWTEXFP" : "L1SHADOWDRAWTEX") : (depth ? "L1SHADOWDRAWFP" : "L1SHADOWDRAW");
  } else if (texture) {
    name = "L0SHADOWDRAWTEX";
  }
  return CurrentGraphicsDevice().FindShader(name);
}

// No instance counts as not moveable, which sends such a shadow to the static list.
bool Moveable(const Instance* instance) { return instance != nullptr && (instance->flags & Instance::kMoveable) != 0; }

Vector3 InstancePosition(const Instance* instance) {
  Vector3 p;
  if (instance != nullptr) GetInstancePosition(*instance, &p.x, &p.y, &p.z);
  return p;
}

bool CacheServes(const Scene& scene, bool staticShadow) {
  return (scene.flags & (staticShadow ? Scene::kStaticShadowCache : Scene::kDynamicShadowCache)) != 0;
}

// A shadow projector for the shadow at the origin, looking along the light.
bool MakeProjector(SceneShadow& shadow, std::int32_t index, std::uint32_t flags, const Vector3& origin,
                   const Vector3& direction, Mesh& caster) {
  auto projector = std::make_unique<ShadowProjector>();
  if (CreateShadowProjector(*projector, index, *shadow.scene, origin, direction, caster.radius, kShadowEyeDistance,
                            shadow.width, shadow.height, flags) != 0) {
    // The shadow has not received the projector yet, so a failure is cleaned up here and leaves
    // the shadow's projector and object as they were.
    DestroyShadowProjector(*projector);
    return false;
  }
  projector->rebuildInterval = kShadowRebuildInterval;
  projector->range = caster.lodOut;
  shadow.projector = std::move(projector);
  // The base record only borrows the projector; ReleaseShadowObject clears this pointer when the
  // projector goes.
  shadow.object = shadow.projector.get();
  return true;
}

void ListShadow(Scene& scene, SceneShadow& shadow, bool dynamic) {
  std::vector<ShadowItem*>& list = dynamic ? scene.dynamicShadows : scene.staticShadows;
  // The search keeps a shadow from being listed twice; a second entry would outlive Unlist, which
  // removes just one, and dangle once the shadow is freed.
  if (std::find(list.begin(), list.end(), &shadow) == list.end()) list.push_back(&shadow);
}

bool Unlist(std::vector<ShadowItem*>& list, const SceneShadow& shadow) {
  const auto at = std::find(list.begin(), list.end(), &shadow);
  if (at == list.end()) return false;
  list.erase(at);
  return true;
}

// The cast needs both lists to hold nothing but SceneShadow records. AttachSubShadow takes its
// child off the lists, so such a child is not visited here. The visitor must not add or remove
// list entries while the loops run.
template <class Visit>
void ForEachListed(Scene& scene, Visit visit) {
  for (std::vector<ShadowItem*>* list : {&scene.staticShadows, &scene.dynamicShadows})
    for (ShadowItem* item : *list) visit(*static_cast<SceneShadow*>(item));
}

// The projector whose map the shadow uses: its own, or its parent's.
ShadowProjector* MapProjector(SceneShadow& shadow) {
  if (shadow.projector) return shadow.projector.get();
  return shadow.parent != nullptr ? shadow.parent->projector.get() : nullptr;
}

void AddReceiver(std::vector<Instance*>& list, std::uint32_t instanceFlag, Instance& instance, Mesh& mesh) {
  // A kShadowTexture mesh is recorded like the others but does not get the receiver flag.
  if ((mesh.flags & Mesh::kShadowTexture) == 0) mesh.flags |= Mesh::kShadowReceiver;
  auto addOnce = [](auto& vector, auto* value) {
    if (std::find(vector.begin(), vector.end(), value) == vector.end()) vector.push_back(value);
  };
  // A mesh of an attached instance is recorded with the direct parent. This call neither lists nor
  // flags that parent, which has to be added by a call of its own.
  if (instance.parent != nullptr) {
    addOnce(instance.parent->receiverMeshes, &mesh);
    return;
  }
  addOnce(list, &instance);
  instance.flags |= instanceFlag;
  addOnce(instance.receiverMeshes, &mesh);
}

}  // namespace

SceneShadow::SceneShadow() {
  ClearError();
  flags = kConstructionFlags;
  strength = 1.0f;
}

// Frees only what the unique_ptr members hold. The own texture is a plain pointer, so
// ReleaseShadowObject has to run before the shadow is deleted.
SceneShadow::~SceneShadow() = default;

int InitShadow(SceneShadow& shadow, Scene* scene, Light* light, Mesh* mesh, std::int32_t width, std::int32_t height,
               std::uint32_t options) {
  // The shadow's own setup succeeds only once; a later call just goes on to the children. A failed
  // call leaves kInitialised clear, so the setup can be tried again.
  if ((shadow.flags & SceneShadow::kInitialised) == 0) {
    if (scene == nullptr) {
      SetError(kEngineError, "Invalid scene parameter.");
      return -1;
    }
    shadow.scene = scene;
    shadow.light = light != nullptr ? light : FirstDirectionalLight(*scene);
    if (mesh != nullptr) shadow.caster = mesh;
    // An owner set by the caller beforehand is kept; the mesh's instance is only the fallback.
    if (shadow.casterInstance == nullptr && shadow.caster != nullptr) shadow.casterInstance = shadow.caster->instance;
    shadow.width = width;
    shadow.height = height;
    // These flags come before the shader is chosen, as ChooseCasterShader reads kTextureShadow
    // from them.
    if ((options & SceneShadow::kOptionTexture) != 0) shadow.flags |= SceneShadow::kTextureShadow;
    if ((options & SceneShadow::kOptionDynamic) != 0) shadow.flags |= SceneShadow::kDynamic;
    shadow.shader = ChooseCasterShader(shadow.flags, options);
    // Without a light in the arguments or the scene, the shadow falls straight down.
    const Vector3 direction = shadow.light != nullptr ? shadow.light->worldDirection : Vector3{0.0f, -1.0f, 0.0f};
    Instance* casterInstance = shadow.casterInstance;
    const Vector3 origin = InstancePosition(casterInstance);
    if (shadow.caster != nullptr) {
      shadow.caster->shadow = &shadow;
      // Whether the shadow is static depends on the caster's instance alone, and it has to be
      // settled here because the cache test below picks its scene flag by it.
      if (!Moveable(casterInstance)) shadow.flags |= SceneShadow::kStatic;
    }
    std::uint32_t projectorFlags = ShadowProjector::kShadow;
    if (CacheServes(*scene, (shadow.flags & SceneShadow::kStatic) != 0)) {
      // A cache without room for one more target still serves the others.
      AddShadowCacheSurfaces(*scene);
      // The map will come from the cache, so the projector must not treat it as its own;
      // SuspendShadowMaps leaves such targets alone.
      projectorFlags |= ShadowProjector::kTextureNotOwned;
    }
    // A caster on an attached instance gets no projector here and relies on its parent shadow's.
    // Its id follows the parent's: parent 200 with three children gives 203. With no parent shadow
    // yet, the id stays as it was, -1 for a new shadow.
    if (casterInstance != nullptr && casterInstance->parent != nullptr) {
      if (shadow.parent != nullptr)
        shadow.id = shadow.parent->id + static_cast<std::int32_t>(shadow.parent->children.size());
    } else {
      const auto& list = Moveable(casterInstance) ? scene->dynamicShadows : scene->staticShadows;
      // The size is taken before this shadow is listed: the first gets 0, the third 200, which
      // leaves the numbers between for sub-shadows. Each list counts for itself, so a static and a
      // dynamic shadow can have the same id.
      shadow.id = 100 * static_cast<std::int32_t>(list.size());
      if ((options & SceneShadow::kOptionForced) != 0) {
        shadow.flags |= SceneShadow::kForced;
        projectorFlags |= ShadowProjector::kAlwaysVisible;
      }
      if ((options & SceneShadow::kOptionDynamic) != 0) projectorFlags |= ShadowProjector::kDynamicReceivers;
      if ((options & SceneShadow::kOptionDepth) != 0) projectorFlags |= ShadowProjector::kDepthShadow;
      // The projector takes its radius and range from the caster mesh, so a missing mesh is the
      // same failure as a projector that cannot be made.
      if (shadow.caster == nullptr || !MakeProjector(shadow, shadow.id, projectorFlags, origin, direction, *shadow.caster)) {
        SetError(kEngineError, "Error creating projector for shadow caster %d.", shadow.id);
        return -1;
      }
      // The size now belongs to the projector. A shadow that took the other branch keeps its size,
      // which DetachSubShadow needs if it makes a projector later.
      shadow.width = 0;
      shadow.height = 0;
    }
    shadow.flags &= ~SceneShadow::kRendered;
    shadow.flags |= SceneShadow::kDirty | SceneShadow::kInitialised;
  }
  // The children's results are dropped, so a child that cannot be set up does not fail its parent.
  for (auto& child : shadow.children) InitShadow(*child, scene, light, mesh, width, height, options);
  return 0;
}

int AttachShadowCaster(Scene& scene, Mesh& mesh, Instance* instance, std::int32_t width, std::int32_t height,
                       std::uint32_t options) {
  // The old shadow has to go first: mesh.shadow is overwritten next, and for a shadow without a
  // parent that pointer is its owner.
  DestroyMeshShadow(mesh);
  auto* shadow = new SceneShadow();
  mesh.shadow = shadow;
  shadow->caster = &mesh;
  shadow->casterInstance = instance != nullptr ? instance : mesh.instance;
  if ((scene.flags & Scene::kForceNewCasters) != 0) options |= SceneShadow::kOptionForced;
  // On failure the mesh still owns the shadow, and a later DestroyMeshShadow frees it.
  if (InitShadow(*shadow, &scene, nullptr, &mesh, width, height, options) != 0) return -1;
  // Read back because a null argument was replaced by the mesh's instance. Listing then follows
  // the same parent test that decided on a projector in InitShadow.
  instance = shadow->casterInstance;
  if (instance == nullptr || instance->parent == nullptr) ListShadow(scene, *shadow, Moveable(instance));
  return 0;
}

int CreateInstanceShadow(Instance& instance, Mesh& mesh, Instance* parentInstance, std::int32_t width,
                         std::int32_t height, std::uint32_t options) {
  if (instance.scene == nullptr) {
    SetError(kEngineError, "Invalid scene parameter.");
    return -1;
  }
  DestroyMeshShadow(mesh);
  auto* shadow = new SceneShadow();
  mesh.shadow = shadow;
  shadow->caster = &mesh;
  shadow->casterInstance = &instance;
  if (InitShadow(*shadow, instance.scene, nullptr, &mesh, width, height, options) != 0) return -1;
  // Listing follows the parentInstance argument, whereas InitShadow decides on a projector by
  // instance.parent. The two should agree, or a shadow is listed without a projector, or has one
  // and is not listed.
  if (parentInstance == nullptr) ListShadow(*instance.scene, *shadow, Moveable(&instance));
  return 0;
}

int LoadShadowTexture(SceneShadow& shadow, const char* fileName) {
  // A texture already loaded is kept and fileName is ignored; the call then only chooses the
  // projector's shader again.
  if (shadow.ownTexture == nullptr) {
    auto* stage = new TextureStage();
    SetStageTexture(*stage, fileName, TextureStage::kColourKeyed);
    stage->frameCount = 1;
    if (LoadStageTexture(*stage, nullptr, nullptr, 1.0f, true) != 0) {
      ReleaseStageTextures(*stage, false);
      delete stage;
      return -1;
    }
    shadow.ownTexture = stage;
    // This pointer borrows from the stage, so ReleaseShadowObject clears it together with
    // ownTexture.
    shadow.shadowTexture = stage->surface != nullptr ? stage->surface : static_cast<Surface*>(stage->textures);
    shadow.flags |= SceneShadow::kOwnTexture;
  }
  if (shadow.projector && shadow.scene != nullptr) {
    const Scene& scene = *shadow.scene;
    switch (ShaderModel()) {
      case 0x202: shadow.projector->shader = scene.shadowProjectAmbient[1]; break;
      case 0x404:
      case 0x408:
        // With a scene map size of 256, a 512 wide projector map gets entry 1, and one of 256 or
        // less gets entry 2.
        shadow.projector->shader = scene.shadowMapSize < shadow.projector->textureWidth ? scene.shadowProjectAmbient[1]
                                                                                        : scene.shadowProjectAmbient[2];
        break;
      default: shadow.projector->shader = scene.shadowProjectAmbient[0]; break;
    }
  }
  return 0;
}

void ReleaseShadowObject(SceneShadow& shadow) {
  while (!shadow.children.empty()) {
    // The child leaves the list before it is released and is freed at the end of the pass. Its
    // mesh's pointer is cleared before that, but only if it still names this child, so that a
    // newer shadow on the mesh is not lost.
    std::unique_ptr<SceneShadow> child = std::move(shadow.children.front());
    shadow.children.erase(shadow.children.begin());
    ReleaseShadowObject(*child);
    if (child->caster != nullptr && child->caster->shadow == child.get()) child->caster->shadow = nullptr;
  }
  if (shadow.projector) {
    // The projector has to be destroyed while the object still exists, so this comes before the
    // reset.
    DestroyShadowProjector(*shadow.projector);
    shadow.projector.reset();
  }
  shadow.object = nullptr;
  if ((shadow.flags & SceneShadow::kOwnTexture) != 0 && shadow.ownTexture != nullptr) {
    ReleaseStageTextures(*shadow.ownTexture, false);
    delete shadow.ownTexture;
    shadow.ownTexture = nullptr;
    shadow.shadowTexture = nullptr;
    shadow.flags &= ~SceneShadow::kOwnTexture;
  }
}

void DestroyMeshShadow(Mesh& mesh) {
  SceneShadow* shadow = mesh.shadow;
  if (shadow == nullptr) return;
  // Cleared first, so the mesh never points at a shadow that is being taken apart.
  mesh.shadow = nullptr;
  if (SceneShadow* parent = shadow->parent; parent != nullptr) {
    auto& siblings = parent->children;
    const auto at = std::find_if(siblings.begin(), siblings.end(),
                                 [shadow](const std::unique_ptr<SceneShadow>& c) { return c.get() == shadow; });
    if (at != siblings.end()) {
      ReleaseShadowObject(*shadow);
      // Erasing the entry frees the shadow through its unique_ptr. Going on to the delete below
      // would free it twice.
      siblings.erase(at);
      return;
    }
  }
  // Reached by shadows without a parent and by one its parent does not hold. The dynamic list is
  // searched only when the static list had no entry.
  if (shadow->scene != nullptr && !Unlist(shadow->scene->staticShadows, *shadow))
    Unlist(shadow->scene->dynamicShadows, *shadow);
  ReleaseShadowObject(*shadow);
  delete shadow;
}

void AttachSubShadow(SceneShadow& parent, SceneShadow& child) {
  if (&parent == &child) return;
  // A sub-shadow is reached through its parent, so it must not stay in a scene list as well.
  if (child.scene != nullptr && !Unlist(child.scene->staticShadows, child)) Unlist(child.scene->dynamicShadows, child);
  // A child moving from another parent leaves that parent's list first, so
  // that only one list owns it.
  if (child.parent != nullptr && child.parent != &parent) {
    auto& old = child.parent->children;
    for (auto it = old.begin(); it != old.end(); ++it) {
      if (it->get() != &child) continue;
      // Ownership is let go before the erase, which would otherwise free the child while it is
      // being moved.
      it->release();
      old.erase(it);
      break;
    }
  }
  child.parent = &parent;
  child.lender = &parent;
  // Attaching a child again to the same parent must not add a second unique_ptr for it, as both
  // would free it.
  const bool listed = std::any_of(parent.children.begin(), parent.children.end(),
                                  [&child](const std::unique_ptr<SceneShadow>& c) { return c.get() == &child; });
  if (!listed) {
    parent.children.emplace_back(&child);
    child.flags |= SceneShadow::kSubShadow;
    child.flags &= ~SceneShadow::kRendered;
  }
  // The child keeps a projector it already has, and MapProjector prefers that one to the parent's.
  if (child.projector) parent.flags |= SceneShadow::kDirty;
}

void DetachSubShadow(SceneShadow& parent, SceneShadow& child, bool keepOwn) {
  auto& children = parent.children;
  const auto at = std::find_if(children.begin(), children.end(),
                               [&child](const std::unique_ptr<SceneShadow>& c) { return c.get() == &child; });
  if (at == children.end()) return;
  // The caster mesh holds the shadow again.
  at->release();
  children.erase(at);
  child.parent = nullptr;
  child.lender = nullptr;
  child.flags &= ~SceneShadow::kSubShadow;
  // A child that stops here is in no list and has only its caster mesh's pointer left, so
  // DestroyMeshShadow on that mesh is the way to free it.
  if (!keepOwn || child.scene == nullptr) return;
  Scene& scene = *child.scene;
  const Instance* parentInstance = parent.casterInstance;
  // The list, the cache flag, the origin and the direction follow the parent, not the child's own
  // instance; radius and range still come from the child's mesh. A child without a caster goes to
  // the static list and gets no projector.
  ListShadow(scene, child, child.caster != nullptr && Moveable(parentInstance));
  if (child.projector || child.caster == nullptr) return;
  std::uint32_t projectorFlags = ShadowProjector::kShadow;
  if (CacheServes(scene, (parent.flags & SceneShadow::kStatic) != 0)) projectorFlags |= ShadowProjector::kTextureNotOwned;
  const Vector3 direction = parent.light != nullptr ? parent.light->worldDirection : Vector3{0.0f, -1.0f, 0.0f};
  // Without a projector the shadow stays listed and is passed over.
  MakeProjector(child, -1, projectorFlags, InstancePosition(parentInstance), direction, *child.caster);
}

void EnableShadow(SceneShadow& shadow) { shadow.flags |= SceneShadow::kEnabled; }
void DisableShadow(SceneShadow& shadow) { shadow.flags &= ~SceneShadow::kEnabled; }

void SetMeshShadowStrength(Mesh& mesh, float value) {
  if (mesh.shadow != nullptr) mesh.shadow->strength = value;
}

void SetSceneShadowDirection(Scene& scene, const Vector3& direction) {
  scene.shadowDirection = direction;
  const bool zero = direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f;
  // Only shadows listed now are changed. After a zero direction the old vector stays in each
  // shadow, and the cleared flag alone tells that it no longer counts.
  ForEachListed(scene, [&](SceneShadow& shadow) {
    if (zero) {
      shadow.flags &= ~SceneShadow::kCommonDirection;
    } else {
      shadow.direction = direction;
      shadow.flags |= SceneShadow::kCommonDirection;
    }
  });
}

void SuspendShadowMaps(Scene& scene, bool suspend) {
  ForEachListed(scene, [&](SceneShadow& shadow) {
    if ((shadow.flags & SceneShadow::kOwnTexture) == 0) return;
    ShadowProjector* projector = MapProjector(shadow);
    // A target from the cache belongs to its level and may serve other casters, so only the
    // projector's own target is released or allocated again.
    const bool ownTarget = projector != nullptr && (projector->flags & ShadowProjector::kTextureNotOwned) == 0;
    if (suspend) {
      shadow.flags |= SceneShadow::kSuspended;
      if (ownTarget) ReleaseProjectorTarget(*projector, true);
    } else {
      shadow.flags &= ~SceneShadow::kSuspended;
      if (ownTarget) AllocateProjectorTarget(*projector, true);
    }
    if (projector != nullptr) ShareShadowProjection(*projector);
  });
}

// Clears the whole mask but leaves the shadows, their projectors and the lists in place.
void DisableSceneShadows(Scene& scene) { scene.flags &= ~Scene::kAnyShadows; }

void AddStaticShadowReceiver(Scene& scene, Instance* instance, Mesh* mesh) {
  if (instance == nullptr || mesh == nullptr) return;
  AddReceiver(scene.staticReceivers, Instance::kStaticReceiver, *instance, *mesh);
}

void AddDynamicShadowReceiver(Scene& scene, Instance* instance, Mesh* mesh) {
  if (instance == nullptr || mesh == nullptr) return;
  // Either flag is enough. Static receivers have no such test and are recorded whatever the
  // scene's flags are.
  if ((scene.flags & (Scene::kStaticShadowReceivers | Scene::kDynamicShadowReceivers)) == 0) return;
  AddReceiver(scene.dynamicReceivers, Instance::kDynamicReceiver, *instance, *mesh);
}

void InvalidateSceneShadowGeometry(Scene& scene) {
  ForEachListed(scene, [](SceneShadow& shadow) {
    // The projector drops its collected geometry now, as the meshes behind it may be gone before
    // the next collection. A shadow without a projector is still marked dirty.
    if (ShadowProjector* projector = MapProjector(shadow)) ForgetProjectorGeometry(*projector);
    shadow.flags |= SceneShadow::kDirty;
  });
}
