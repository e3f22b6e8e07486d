#pragma once
// TireManager: every tyre brand of the vehicles folder, loaded with the
// content and kept until it is unloaded; brands received from a server are
// appended. Brands keep their load order: the first of a name wins.
//
// The program's own manager is registered as a link (Linked<TireManager>(),
// foundation/base/link.h); without one, the plain form knows no brand.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/services/vehicles.h"
#include "vehicle/tyres/tirebrand.h"

class TireManager : public TireManagerService {
 public:
  // Empties the list, then loads every "*.tbc" under the vehicles folder and
  // its sub-folders.
  void LoadAll() override;
  void Clear() override;

  // Loads a brand file and appends the brand, even when loading reported
  // problems; returns it.
  TireBrand* LoadBrand(const char* path);
  // The first brand of that name, case ignored; null (traced) when none.
  const TireBrand* FindBrand(const char* name) const;
  // Brand n (0-based) or null (traced).
  const TireBrand* GetBrand(std::int32_t index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(brands_.size()); }

 private:
  std::vector<std::unique_ptr<TireBrand>> brands_;
};
