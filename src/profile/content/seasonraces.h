#pragma once
// The season races: one child of the global data tree's "SeasonRaces" per
// track, read from the track databases, named by the track's race key.
#include <cstddef>
#include <string>

class DataNode;

// Season race by key (case-insensitive); a null key means the race of the
// current scene. Null if nothing is found.
DataNode* FindSeasonRace(const char* raceKey);

// Copies the value of key in the season race (null: the current one) into
// out (size - 1 characters at most) and returns 0; returns 1 and leaves out
// alone if the race or key does not exist.
int GetSeasonRaceString(std::string& out, std::size_t size, const char* key, const char* raceKey);

// "EventName", "TrackName" and "VenueName" of the current race.
int GetSeasonRaceEventName(std::string& out, std::size_t size);
int GetSeasonRaceTrackName(std::string& out, std::size_t size);
int GetSeasonRaceVenueName(std::string& out, std::size_t size);
