// Resource lists (and the scene files read the same way) come with content:
// any bytes must load safely, and releasing the list must leave the engine's
// search paths and archives exactly as they were.
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/archives/masfile.h"
#include "foundation/archives/maswriter.h"
#include "foundation/containers/resourcelist.h"
#include "foundation/files/searchpaths.h"
#include "fuzzinput.h"

namespace {

// A data folder with the folders and the archive the sample scene files name.
const std::string& DataFolder() {
  static const std::string folder = [] {
    const std::string data = FuzzFolder() + "Data/";
    for (const char* name : {"Tracks/KestrelRidge", "GameData/Locations", "Vehicles"})
      std::filesystem::create_directories(data + name);
    MASWriter archive;
    archive.Add("ridge.gmt", "mesh", false);
    archive.Add("ridge.dds", std::string(300, 'x'), true);
    archive.Write(data + "Tracks/common.mas");
    archive.Write(data + "KestrelRidge.mas");
    return data;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = DataFolder();
  const std::string input = WriteMemoryInput(data, size, "resources.scn");
  const std::int32_t pathsBefore = SearchPathList(false).Count();
  const std::int32_t archivesBefore = MASFileList(false).Count();
  {
    ResourceList list;
    list.Load(input.c_str(), folder.c_str());
    for (MASFile* archive : list.archives) {
      for (const MasDirectoryEntry& entry : archive->directory) archive->Read(entry.name.c_str());
    }
  }
  Require(SearchPathList(false).Count() == pathsBefore, "a released list leaves the search paths as they were");
  Require(MASFileList(false).Count() == archivesBefore, "a released list leaves the archives as they were");
  return 0;
}
