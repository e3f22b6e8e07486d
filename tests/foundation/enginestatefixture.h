#pragma once
// A test that works in a fresh temporary folder (the working folder while the
// test runs) and leaves the engine core's process-wide state as it found it:
// no search paths, no archives, no folders, global lookup on, no last error.
#include <gtest/gtest.h>

#include <string>

#include "foundation/engine/enginefolders.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/text/lasterror.h"
#include "foundation/archives/masfile.h"
#include "foundation/files/searchpaths.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tempfolder.h"

class EngineStateTest : public testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(temp_.path()));
    Reset();
  }
  void TearDown() override {
    Reset();
    platform::ChangeWorkingFolder(previousFolder_);
  }

  // The message and code of the last error.
  static std::string LastErrorText() {
    std::string text;
    GetError(nullptr, &text);
    return text;
  }
  static std::int32_t LastErrorCode() {
    std::int32_t code = 0;
    GetError(&code, nullptr);
    return code;
  }

  void MakeFolder(const std::string& relative) { ASSERT_TRUE(platform::CreateFolders(temp_ / relative)); }
  void MakeFile(const std::string& relative, const std::string& contents) { WriteWholeFile(temp_ / relative, contents); }

  TempFolder temp_;

 private:
  static void Reset() {
    ClearSearchPaths();
    MASFileList(false).Clear();
    MASFileList(true).Clear();
    engineFolders = EngineFolders();
    SetGlobalLookup(true);
    ClearError();
  }

  std::string previousFolder_;
};
