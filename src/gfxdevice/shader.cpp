#include "gfxdevice/shader.h"

#include "foundation/engine/scenerecords.h"

void Shader::AddMaterialPass(Material* material, std::int32_t pass) {
  if (material == nullptr || pass < 0 || pass >= kPassCount) return;
  Material::PassUse& use = material->passUse[pass];
  if (use.registeredWithShader && FindBucketMaterial(material, pass) != nullptr) return;
  use.registeredWithShader = true;
  // Records past the count are kept from earlier frames with their section
  // arrays, so that filing a frame allocates nothing once warm.
  std::vector<BucketMaterial>& list = bucketMaterials[pass];
  const std::size_t at = static_cast<std::size_t>(materialPasses[pass]);
  if (at < list.size()) {
    list[at].material = material;
    list[at].sections.clear();
  } else {
    list.push_back(BucketMaterial{material, {}});
  }
  ++materialPasses[pass];
}

void Shader::RemoveMaterialPass(const Material* material, std::int32_t pass) {
  if (material == nullptr || pass < 0 || pass >= kPassCount) return;
  std::vector<BucketMaterial>& list = bucketMaterials[pass];
  for (std::int32_t m = 0; m < materialPasses[pass]; ++m) {
    if (list[static_cast<std::size_t>(m)].material != material) continue;
    // The last record takes its place; the removed one stays past the count
    // with its section array for reuse.
    std::swap(list[static_cast<std::size_t>(m)], list[static_cast<std::size_t>(materialPasses[pass] - 1)]);
    --materialPasses[pass];
    list[static_cast<std::size_t>(materialPasses[pass])].material = nullptr;
    list[static_cast<std::size_t>(materialPasses[pass])].sections.clear();
    return;
  }
}

BucketMaterial* Shader::FindBucketMaterial(const Material* material, std::int32_t pass) {
  if (pass < 0 || pass >= kPassCount) return nullptr;
  for (std::int32_t m = 0; m < materialPasses[pass]; ++m) {
    BucketMaterial& entry = bucketMaterials[pass][static_cast<std::size_t>(m)];
    if (entry.material == material) return &entry;
  }
  return nullptr;
}
