/*
 * Opens a real library through the wrapper, looks up exports, moves and closes it, and checks that
 * failed calls name the path or symbol in the error text.
 */
#include "platform/sharedlibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tempfolder.h"

namespace {

TEST(SharedLibraryTest, FindsExportsAndClosesWhenGone) {
  platform::SharedLibrary library;
  ASSERT_TRUE(library.Open("libm.so.6")) << library.Error();
  EXPECT_FALSE(library.LoadedPath().empty());
  using Cosine = double (*)(double);
  const auto cosine = library.FunctionNamed<Cosine>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library.Symbol("no_such_export_here"), nullptr);
  EXPECT_NE(library.Error().find("no_such_export_here"), std::string::npos);

  // Ownership of the handle goes with the move, so the source must report itself closed and only
  // the new owner closes the library.
  platform::SharedLibrary moved = std::move(library);
  EXPECT_FALSE(library.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(moved.Symbol("cos"), nullptr);
}

TEST(SharedLibraryTest, RefusalsKeepTheLoaderText) {
  TempFolder root;
  // This file exists but has no library format, so it fails later in loading than the missing one.
  WriteWholeFile(root / "notalibrary.so", "plain text, no machine code");
  struct Case {
    std::string path;
  } const cases[] = {{root / "missing.so"}, {root / "notalibrary.so"}};
  for (const Case& c : cases) {
    platform::SharedLibrary library;
    EXPECT_FALSE(library.Open(c.path)) << c.path;
    EXPECT_FALSE(library.IsOpen());
    EXPECT_NE(library.Error().find(c.path), std::string::npos) << library.Error();
  }
}

}  // namespace
