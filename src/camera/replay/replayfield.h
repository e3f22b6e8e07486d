#pragma once
// The field a replay plays with. Every slot the replay holds driver records
// for takes the vehicle, skin and upgrades of its first record and the name
// of the record that covers the replay's start (the names then follow the
// records as the playback time moves); every other slot stays empty. The
// vehicle and skin names come from the file: they are taken only as plain
// names of installed content. The cars are driven by the replay.
#include <cstdint>
#include <string>

class DynMan;
class Slot;
class Vcr;
struct ReplayDriverRecord;

struct ReplayField {
  // Race cars (slots 0-103) and the safety car that take part.
  std::int32_t raceCars = 0;
  bool safetyCar = false;
  // Recorded cars whose vehicle is not installed here: left out.
  std::int32_t missing = 0;
};

// A name read from a replay that may name installed content: not empty, no
// folder part, no "..".
bool IsPlainContentName(const std::string& name);
// The installed helmet skin a recorded skin names (its file name compared
// without regard to case); "" when there is none.
std::string InstalledSkinPath(const std::string& recorded);
// The slot takes the recorded car; false (the slot unchanged) when the
// vehicle is not installed.
bool TakeRecordedCar(Slot& slot, const ReplayDriverRecord& vehicle, const ReplayDriverRecord& driver);
// Slot s takes the car of its first record in the replay, with the driver of
// the record covering t (else of the first); false when the replay has no
// record for the slot or its vehicle is not installed.
bool TakeFirstRecordedCar(const Vcr& vcr, std::int32_t s, float t, Slot& slot);
// Fills the dynamics manager's slots from the replay's driver records at
// time t (the replay's start) and marks them prepared, so that the session's
// own opponents are not assigned over them.
ReplayField SetUpReplayField(const Vcr& vcr, float t, DynMan& dynMan);

// What one pass of FollowDriverRecords did to the field.
struct ReplayFieldChanges {
  std::int32_t loaded = 0;
  std::int32_t released = 0;
};
// Keeps the loaded field that of the replay while it plays, at playback time
// t: a slot without any driver record is released; a slot with records
// holds the vehicle, skin and upgrades of its first record, loaded, placed at
// its start and driven by the replay (released and left empty when that
// vehicle is not installed); its driver names are those of the record that
// covers t. Slots that already agree are left alone, so a pass over a field
// that matches changes nothing.
ReplayFieldChanges FollowDriverRecords(const Vcr& vcr, float t, DynMan& dynMan);
