#pragma once
// ProfileContentServices: the profile subsystem's part of the content lists'
// services (ContentServices), registered by the composition root.
#include "profile/content/contentservices.h"

class Career;

// The content lists' services that the career answers. The network
// session's, the file transfer's and the vehicle slots' keep their defaults.
class ProfileContentServices : public ContentServices {
 public:
  explicit ProfileContentServices(Career& career) : career_(career) {}

  bool FindOwnedVehicle(const char* fileName) override;
  bool CanUseVehicle(const VehicleEntry& entry) override;
  void ClassifyOwnedVehicles() override;

 private:
  Career& career_;
};
