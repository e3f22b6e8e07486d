/*
 * Ties materials of the global library to reflection mappers by name, and unties them again when a
 * mapper goes.
 */
#include "engine/reflections/rendersources.h"

#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/reflections/reflectionmappers.h"

void BindMaterialRenderSources() {
  for (Material* material : GlobalMaterialLibrary().materials) {
    // Materials already bound are passed over, so this can run again after each scene load.
    if (material == nullptr || material->renderSource != nullptr || material->renderSourceName.empty()) continue;
    ReflectionMapper* mapper = FindReflectionMapper(material->renderSourceName.c_str());
    if (mapper != nullptr) SetMaterialRenderSource(*material, mapper);
  }
}

void UnbindMaterialRenderSource(ReflectionMapper& mapper) {
  for (Material* material : GlobalMaterialLibrary().materials) {
    if (material == nullptr || material->renderSource != &mapper) continue;
    material->renderSource = nullptr;
    // Runs once for each material that held the mapper.
    LetGoOfRenderSource(mapper);
  }
}
