#pragma once
// The profile's own choices that playing a replay moves aside: its track,
// and its mod and season, which wait in the profile's pending-mod items while
// the replay's are loaded. Taken before a replay sets its session up and put
// back when the player comes back to the menus, once the session's cars and
// track are gone.
#include <string>

class PlayerFileItems;

class PlayerChoices {
 public:
  // Keeps the profile's track; while choices are held a second take keeps
  // the first ones.
  void Take(const PlayerFileItems& settings);
  // The profile's own track again, and its own mod and season when a
  // replay's were loaded over them; false when nothing was held.
  bool PutBack(PlayerFileItems& settings);
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  std::string sceneFile_;
  std::string sceneDescription_;
  std::string aiDatabaseFile_;
};
