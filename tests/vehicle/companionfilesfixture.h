#pragma once
// A vehicles folder in a temporary folder for the engine, gear and damage
// file readers, with the trace log beside it so that a test can check the
// lines the readers write.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "tempfolder.h"

class CompanionFilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    config.VehiclesDir = root.folder() + "Vehicles/";
    trace.Close();
    trace.logTime = -1.0f;
    trace.SetLogFolder(root.folder() + "Log/");
    trace.ParseCommandLine("trace=1");
  }
  void TearDown() override {
    trace.Close();
    trace.level = 0;
    config.VehiclesDir = "";
  }

  // Writes a file below the vehicles folder and returns its path.
  std::string Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(config.VehiclesDir) / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path.string(), text);
    return path.string();
  }

  // The messages of the trace lines, without their prefixes.
  std::vector<std::string> TraceMessages() const {
    std::vector<std::string> messages;
    std::istringstream lines(ReadWholeFile(root / "Log/trace.txt"));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.find(": ");
      if (colon != std::string::npos) messages.push_back(line.substr(colon + 2));
    }
    return messages;
  }
  int CountTraced(const std::string& text) const {
    int count = 0;
    for (const std::string& message : TraceMessages()) count += message.find(text) != std::string::npos;
    return count;
  }

  TempFolder root;
};
