/*
 * Answers the content lists' questions about vehicles by passing them to the career, reducing its
 * owned-vehicle look-up to found or not.
 */
#include "profile/links/profilecontentservices.h"

#include "profile/career/career.h"

bool ProfileContentServices::FindOwnedVehicle(const char* fileName) {
  return career_.FindOwnedVehicle(fileName) != nullptr;
}

bool ProfileContentServices::CanUseVehicle(const VehicleEntry& entry) { return career_.CanUseVehicleEntry(&entry); }

void ProfileContentServices::ClassifyOwnedVehicles() { career_.ReconcileOwnedVehicles(); }
