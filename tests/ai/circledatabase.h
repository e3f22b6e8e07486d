#pragma once
// The writer's 200 m circle with its pit lane and 24 grid places, written to
// a temporary folder and read into a database with the session geometry
// derived, the test world and the waypoint ground registered.
#include <gtest/gtest.h>

#include "ai/waypointground.h"
#include "aiwfile.h"
#include "aiwsamples.h"
#include "waypointtext.h"

class CircleDatabase : public ::testing::Test {
 protected:
  static constexpr double kRadius = 200.0;

  void SetUp() override {
    written = BuildAIWFile(CircleLayout(kRadius, 24));
    std::string error;
    ASSERT_TRUE(WriteAIWFile(written, folder / "circle.aiw", error)) << error;
    db.InitFrom(folder / "circle.aiw", 100);
    db.Restart();
  }

  TempFolder folder;
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
  AIWFile written;
};
