#pragma once
// The headless GL fixture working in a temporary folder of its own, so a
// test writes and loads its image files by plain relative names. The
// previous working folder comes back at tear-down.
#include <string>

#include "headlessgl.h"
#include "platform/process.h"
#include "tempfolder.h"

class HeadlessGlInFolderTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (IsSkipped()) return;
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
  }
  void TearDown() override {
    if (!previous_.empty()) platform::ChangeWorkingFolder(previous_);
    HeadlessGlTest::TearDown();
  }

  TempFolder folder_;
  std::string previous_;
};
