/*
 * Keeps the loaded brands in one list and finds them by name or by position. LoadAll clears the
 * list and passes each file the search yields to LoadBrand, so search order becomes index order.
 * Clearing destroys the brands, so pointers handed out earlier must not be used after it.
 */
#include "vehicle/tyres/tiremanager.h"

#include "app/config.h"
#include "foundation/base/precisionguard.h"
#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/text/textutil.h"

void TireManager::LoadAll() {
  Clear();
  FileFinder finder;
  finder.Search("*.tbc", true, config.VehiclesDir.c_str(), false);
  for (bool more = finder.First(); more; more = finder.Next()) LoadBrand(finder.GetName());
}

void TireManager::Clear() { brands_.clear(); }

TireBrand* TireManager::LoadBrand(const char* path) {
  const PrecisionGuard precision;
  auto brand = std::make_unique<TireBrand>();
  brand->Load(path);
  // The list owns brands through pointers, so addresses returned earlier survive its growth.
  brands_.push_back(std::move(brand));
  return brands_.back().get();
}

const TireBrand* TireManager::FindBrand(const char* name) const {
  for (const auto& brand : brands_) {
    if (StrIEqual(brand->name.c_str(), name)) return brand.get();
  }
  TRACE(1, "Non-existent tire brand \"%s\"", name != nullptr ? name : "");
  return nullptr;
}

const TireBrand* TireManager::GetBrand(std::int32_t index) const {
  if (index < 0 || index >= Count()) {
    TRACE(1, "Non-existent tire brand index %d", index);
    return nullptr;
  }
  return brands_[static_cast<std::size_t>(index)].get();
}
