#pragma once
// The vehicles folder of VehicleFixture for the engine, gear and damage file
// readers, which also count how often a line was traced.
#include <string>

#include "vehiclefixture.h"

class CompanionFilesFixture : public VehicleFixture {
 protected:
  void TearDown() override {
    VehicleFixture::TearDown();
    config.VehiclesDir = "";
  }

  int CountTraced(const std::string& text) const {
    int count = 0;
    for (const std::string& message : TraceMessages()) count += message.find(text) != std::string::npos;
    return count;
  }
};
