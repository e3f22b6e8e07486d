// The program links only what every run needs: the movie libraries are
// opened when a movie first plays, so the loader does not bring them (and the
// hundred libraries they need) into every start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string LoaderListing() {
  std::string out;
  FILE* pipe = popen("ldd '" VELORA_BINARY "' 2>&1", "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

TEST(ProgramLibrariesTest, TheLoaderBringsInNoMovieLibrary) {
  const std::string listing = LoaderListing();
  ASSERT_NE(listing.find("libc.so"), std::string::npos) << listing;
  for (const char* movieLibrary : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
    EXPECT_EQ(listing.find(movieLibrary), std::string::npos) << movieLibrary << " in\n" << listing;
}

}  // namespace
