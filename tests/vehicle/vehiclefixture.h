#pragma once
// A vehicles folder in a temporary folder, with the trace log written beside
// it so that tests can read the lines the loaders trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "tempfolder.h"
#include "testtrace.h"

class VehicleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    config.VehiclesDir = root.folder() + "Vehicles/";
    std::filesystem::create_directories(root / "Vehicles");
    trace.Close();
    trace.logTime = -1.0f;
    trace.SetLogFolder(root.folder() + "Log/");
    trace.ParseCommandLine("trace=1");
  }
  void TearDown() override {
    trace.Close();
    trace.level = 0;
  }

  // Writes a file below the vehicles folder (folders created) and returns its path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(config.VehiclesDir) / name;
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path.string(), text);
    return path.string();
  }

  // The trace lines without their prefixes.
  std::vector<std::string> TraceMessages() const { return TraceFileMessages(root / "Log/trace.txt"); }
  bool Traced(const std::string& message) const { return HasTraceMessage(TraceMessages(), message); }
  // True when a trace line contains the text.
  bool TracedPart(const std::string& text) const {
    for (const std::string& line : TraceMessages()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempFolder root;
};
