/*
 * Gives a mesh players for the animations in a file, either the one beside the mesh file or one
 * asked for by name or number. A request first looks in the scene's list for data from that file,
 * reads the file only when there is none, and then finds or creates the player for that data.
 * Meshes of one scene share the data, while each mesh has its own players.
 */
#include "engine/animation/meshanimations.h"

#include <string>

#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/instances/instance.h"
#include "engine/meshes/mesh.h"
#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"

namespace {

using AnimationList = std::vector<std::shared_ptr<const AnimationData>>;

// The file's animations; empty when it is missing (quietly: the last error
// stays as it was) or refused (traced).
AnimationList ReadFile(const char* file) {
  std::int32_t code = 0;
  std::string text;
  GetError(&code, &text);
  std::unique_ptr<EngineFileData> data = OpenEngineFile(file);
  if (!data) {
    // The text goes in as an argument, since a percent sign in it would otherwise be read as a
    // format.
    SetError(code, "%s", text.c_str());
    return {};
  }
  std::vector<std::shared_ptr<AnimationData>> read;
  std::string fault;
  if (data->size < 0 ||
      !ReadAnimationFile(data->data.get(), static_cast<std::size_t>(data->size), read, fault)) {
    TRACE(1, "Animation file %s refused: %s", file, fault.c_str());
    return {};
  }
  AnimationList list;
  for (auto& animation : read) {
    // SceneFile later finds the file's animations by this source, so it holds the name as asked
    // for.
    animation->source = file;
    list.push_back(std::move(animation));
  }
  return list;
}

// The file's animations as the mesh's scene keeps them, read on first use.
AnimationList SceneFile(Mesh& mesh, const char* file) {
  Scene* scene = mesh.instance != nullptr ? mesh.instance->scene : nullptr;
  if (scene != nullptr) {
    AnimationList kept;
    for (const auto& data : scene->animationData)
      if (StrIEqual(data->source.c_str(), file)) kept.push_back(data);
    if (!kept.empty()) return kept;
  }
  // A file that gave no animations leaves nothing in the scene's list and is opened again at the
  // next request.
  AnimationList list = ReadFile(file);
  if (scene != nullptr) scene->animationData.insert(scene->animationData.end(), list.begin(), list.end());
  return list;
}

// Compares the data object, not its name. Without a scene each request reads new data and so gets
// a new player.
KeyframeAnimation* PlayerOf(Mesh& mesh, const std::shared_ptr<const AnimationData>& data) {
  if (mesh.animations != nullptr)
    for (const auto& player : *mesh.animations)
      if (player->data == data) return player.get();
  return CreateKeyframeAnimation(mesh, data);
}

std::string AnimationFileBeside(const char* meshPath) {
  std::string file = meshPath;
  const std::size_t dot = file.find_last_of('.');
  const std::size_t folder = file.find_last_of("\\/");
  // Only a dot after the last separator starts an extension: a.b\body becomes a.b\body.anm, and
  // body.kvm becomes body.anm.
  if (dot != std::string::npos && (folder == std::string::npos || dot > folder)) file.erase(dot);
  return file + ".anm";
}

}  // namespace

void LoadMeshAnimations(Mesh& mesh, const char* meshPath) {
  if (meshPath == nullptr || *meshPath == '\0') return;
  const std::string file = AnimationFileBeside(meshPath);
  for (const auto& data : SceneFile(mesh, file.c_str())) PlayerOf(mesh, data);
}

KeyframeAnimation* LoadMeshAnimation(Mesh& mesh, const char* file, const char* animationName) {
  if (file == nullptr || animationName == nullptr) return nullptr;
  const AnimationList list = SceneFile(mesh, file);
  for (const auto& data : list)
    if (StrIEqual(data->name, animationName)) return PlayerOf(mesh, data);
  TRACE(2, "Animation file %s has no animation %s", file, animationName);
  return nullptr;
}

KeyframeAnimation* LoadMeshAnimationAt(Mesh& mesh, const char* file, std::int32_t n) {
  if (file == nullptr || n < 0) return nullptr;
  const AnimationList list = SceneFile(mesh, file);
  // n counts from 0 in file order, which the scene's list keeps.
  if (static_cast<std::size_t>(n) < list.size()) return PlayerOf(mesh, list[static_cast<std::size_t>(n)]);
  TRACE(2, "Animation file %s has no animation %d", file, n);
  return nullptr;
}
