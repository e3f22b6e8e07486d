#pragma once
// What a received file asks of the rest of the program once the download
// queue is empty: the content lists looked at again, a tyre brand loaded,
// the session's slots told that vehicles may have arrived, the drivers'
// skins applied. The plain form does nothing; the program's form
// (ProgramTransferContent) calls the content lists, tyres and session.
#include <string>

class FileTransferContent {
 public:
  virtual ~FileTransferContent() = default;

  // The track-file check; true when the session's track files are all here.
  virtual bool TrackFilesPresent() { return true; }
  virtual void RescanTracks() {}
  virtual void RescanVehicles() {}
  virtual void LoadTyreBrand(const std::string& /*path*/) {}
  // Slots waiting for a vehicle this machine did not have look again.
  virtual void SetRescanFlag() {}
  // Whether skins may be applied now (not while a session is running outside
  // a race with vehicle graphics delayed and no full-screen page up).
  virtual bool SkinsMayApplyNow() { return true; }
  virtual void ApplyDriverSkins() {}
};
