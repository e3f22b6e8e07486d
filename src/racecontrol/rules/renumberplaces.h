#pragma once
// Renumbering places from the slots' previous places: the smallest previous
// place goes first (the lower slot id on a tie) and takes place 1, and so on.
// A previous place of -1, or 999 and up, gets no new place.
#include <cstdint>
#include <span>

struct PlaceEntry {
  std::int32_t slotId = 0;         // 0..103; others are skipped
  std::int32_t previousPlace = -1;
  std::int32_t newPlace = -1;      // set when the entry gets a place
};

void RenumberPlaces(std::span<PlaceEntry> active);
// Every active car of the session, by its place.
void RenumberPlaces();
