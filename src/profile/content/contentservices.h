#pragma once
// What the content lists ask of modules that sit above them: the network
// session and its file transfer, the career and the vehicle slots, reached
// by Linked<ContentServices>(). The composition root registers their
// implementation at start-up; until then the plain answers below hold.
#include <cstdint>
#include <span>
#include <string>

class VehicleEntry;

// The parts of the network session's description that the track check reads.
struct SessionContentInfo {
  std::string trackName;  // the scene file's name without extension
  std::string modFileName;
};

class ContentServices {
 public:
  virtual ~ContentServices() = default;

  // File transfer: every content file that a look-up could not find is
  // offered here. Nothing is fetched by default: false.
  virtual bool RequestMissingFile(const char* /*path*/, bool /*ask*/) { return false; }
  // File transfer: flags that some of the session's track files are missing.
  virtual void MarkTrackFilesMissing() {}
  // State of the network session; 0 means none.
  virtual int NetworkState() { return 0; }
  // The host's session description; false while not all of it arrived.
  virtual bool QuerySessionInfo(SessionContentInfo& /*info*/) { return false; }

  // Career: whether it owns a vehicle of that file, and whether it lets the
  // player use the vehicle.
  virtual bool FindOwnedVehicle(const char* /*fileName*/) { return false; }
  virtual bool CanUseVehicle(const VehicleEntry& /*entry*/) { return true; }
  // Career: divides its owned vehicles into available and unavailable ones
  // again after the vehicle list was scanned.
  virtual void ClassifyOwnedVehicles() {}

  // Vehicle slots, after a vehicle rescan: remap[old position] is the new
  // position of the same vehicle, -1 when it is no longer listed (a slot on
  // such a vehicle is to be cleared, never left on a stale position).
  virtual void RemapVehicleSlots(std::span<const std::int32_t> /*remap*/) {}
};
