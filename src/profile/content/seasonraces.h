#pragma once
// The season races: one child of the global data tree's "SeasonRaces" per
// track, read from the track databases, named by the track's race key.
#include <cstddef>
#include <string>

class DataNode;

// The season race of that race key (case ignored), or for null the current
// scene's race; null when either is missing.
DataNode* FindSeasonRace(const char* raceKey);

// Copies the value of key in the season race (null: the current one) into
// out, at most size - 1 characters: 0. 1 when the race or the key is missing
// (out is then left as it was).
int GetSeasonRaceString(std::string& out, std::size_t size, const char* key, const char* raceKey);

// "EventName", "TrackName" and "VenueName" of the current race.
int GetSeasonRaceEventName(std::string& out, std::size_t size);
int GetSeasonRaceTrackName(std::string& out, std::size_t size);
int GetSeasonRaceVenueName(std::string& out, std::size_t size);
