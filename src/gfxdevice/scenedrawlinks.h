#pragma once
// What the device asks of the scene engine while it draws shadows and
// projectors: whether an object is seen by a view, and the preparation of a
// shadow item or a projector's section list against the receiver sets.
// The scene engine registers them; without one the answer is yes and the
// records are drawn as they are.
#include <cstdint>
#include <functional>
#include <vector>

struct ConstantLight;
struct Instance;
struct ParticleSystemRecord;
struct ProjectorInstance;
struct Scene;
struct ShadowItem;
struct ShadowObject;
struct View;

struct SceneDrawLinks {
  std::function<bool(const ShadowObject&, const View&)> shadowVisible;
  std::function<bool(const ProjectorInstance&, const View&)> projectorVisible;
  // The item prepared for drawing; with the flag against the scene's
  // receiver set. False: the item is not drawn.
  std::function<bool(ShadowItem&, Scene&, bool againstReceiverSet)> prepareShadow;
  // The projector's sections rebuilt over the receiver sets given (null:
  // that set is not used). False: the projector is not drawn.
  std::function<bool(ProjectorInstance&, Scene&, std::vector<Instance*>* staticSet,
                     std::vector<Instance*>* dynamicSet)>
      buildProjectorSections;
  // Writes and draws a particle system's active copies through the view.
  std::function<void(ParticleSystemRecord&, Scene&, View&)> drawParticleSystem;
  // The device is letting go of its resources: the scene engine's shadow
  // maps and projector targets lose their device copies and are made anew
  // when next needed.
  std::function<void()> releaseShadowTargets;
  // The device is about to free every buffer it pooled: the scene engine's
  // meshes drop their places in them. After the device made its resources
  // again, the scenes' meshes are uploaded anew.
  std::function<void()> forgetSceneGeometry;
  std::function<void()> restoreSceneGeometry;
  // The omni lights chosen for the instance a section is drawn for (the
  // section's owner), written as the light registers take them; at most
  // capacity, the count returned.
  std::function<std::int32_t(const void* owner, ConstantLight* lights, std::int32_t capacity)> instanceLights;
};
