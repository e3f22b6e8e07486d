/*
 * Checks how a slot's vehicle description is expanded into scene text. The test sets up the global
 * configuration and vehicle list, registers the player's settings and points the slot at the new
 * entry by its index. All of this has to be in place before the presentation is asked, since the
 * same call gives empty text for a slot without a vehicle.
 */
#include "vehiclegfx/carpresentation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/config.h"
#include "foundation/base/link.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "scene/vidman.h"
#include "vehicle/slots/slot.h"

namespace {

const std::string kData = std::string(VELORA_TEST_DATA) + "/";

// The slot's vehicle, upgrade selection, control kind and the player's
// detail settings choose the expansion.
TEST(CarPresentationTest, ExpandsTheSlotsVehicle) {
  config.SetVehiclesDir("GameData\\Vehicles\\");
  PlayerFileItems settings;
  settings.playerDetail.value = 2;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  auto entry = std::make_unique<VehicleEntry>();
  entry->fileName = "GameData\\Vehicles\\Test\\Car.veh";
  entry->graphicsFile = kData + "car.gen";
  entry->genString = "ABC";
  vehicleList.entries.push_back(std::move(entry));

  DynMan dynMan;
  Slot slot(dynMan);
  slot.entry.slotId = 7;
  slot.entry.controlKind = 0;
  VidMan vidMan;
  CarPresentation presentation{vidMan};
  EXPECT_TRUE(presentation.ExpandGraphicsDescription(slot).empty());  // no vehicle yet
  slot.entry.vehicleIndex = vehicleList.Count() - 1;
  const std::string text = presentation.ExpandGraphicsDescription(slot);
  // The list is global, so the entry is removed before the checks.
  vehicleList.entries.pop_back();

  // Detail 2 keeps the HIGH mesh and turns the other two lines into comments.
  EXPECT_NE(text.find("INSTANCE=SLOT007\n{\n//MESHFILE=LOW.KVM\n//MESHFILE=MED.KVM\nMESHFILE=HIGH.KVM\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nDASH=HIGH.KVM\n"), std::string::npos);
}

}  // namespace
