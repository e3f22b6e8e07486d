#pragma once
// What reading vehicle files needs to know beyond the file itself, gathered
// once per scan so that the scan stays linear in the number of files:
// - the files below the scanned folder, from one walk of it (vehicle files in
//   the file finder's order, and every file for the skin look-ups);
// - the physics, graphics and camera files of the vehicles listed so far, so
//   that a file shared by several vehicles is examined or loaded once.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class VehicleEntry;

class VehicleScanContext {
 public:
  // Walks the folder (ending in a separator) and all folders below it once.
  void IndexFolder(const std::string& folder);

  // The "*.veh" files found, as names below the folder, in the finder's order.
  const std::vector<std::string>& VehicleFiles() const { return vehicleFiles_; }
  // The files in `folder` (a folder inside the indexed one, ending in a
  // separator) and below it, as names below `folder`, in the finder's order.
  std::vector<std::string> FilesBelow(std::string_view folder) const;
  // Whether the path lies inside the indexed folder, and whether the walk
  // found a file there.
  bool Covers(std::string_view path) const;
  bool HasFile(std::string_view path) const;

  // Notes the shared files of a vehicle that was listed.
  void AddListed(const VehicleEntry& entry);
  bool IsPhysicsFileListed(std::string_view path) const;
  bool IsGraphicsFileListed(std::string_view path) const;
  // The first listed vehicle with this camera file; null when none.
  const VehicleEntry* CameraFileOwner(std::string_view path) const;

 private:
  struct IndexedFile {
    std::string key;    // folded, backslashes, below the indexed folder
    std::string name;   // as found, below the indexed folder
    std::size_t order;  // position in the finder's order
  };
  // The part of path below the indexed folder as a key; false when outside it.
  bool KeyBelow(std::string_view path, std::string& key) const;

  std::string folder_;
  std::string folderKey_;
  std::vector<std::string> vehicleFiles_;
  std::vector<IndexedFile> files_;  // sorted by key
  std::unordered_set<std::string> fileKeys_;
  std::unordered_set<std::string> physicsFiles_;
  std::unordered_set<std::string> graphicsFiles_;
  std::unordered_map<std::string, const VehicleEntry*> cameraFiles_;
};
