#pragma once
// One named event of the commentary script: how often, how likely and how
// urgently it may be heard, and the actions that choose what is heard.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/commentary/commentaryaction.h"

class CommMain;

// The order events are sorted and found in: by name, case ignored (<0, 0, >0).
int CompareEventNames(const char* a, const char* b);

class CommentaryEvent {
 public:
  // Runs the actions with the inputs (the first is the value the top-level
  // actions test); the inputs are put back afterwards, so events run from
  // one another nest safely.
  void Run(CommMain& owner, double a, double b, double c);

  std::string name;
  std::int32_t detail = 1;
  float spacing = 1.0f;  // seconds between two plays
  float lastPlayed = -1.0e18f;
  float priority = 1.0f;
  float probability = 1.0f;
  float timeToLive = 10.0f;  // seconds an entry may wait in the queue
  float breakTime = 0.25f;  // seconds of silence after its sounds
  std::int32_t repeat = 0;  // kept, not used
  float duration = 0.0f;  // kept, not used
  std::vector<CommentaryAction> actions;
  double input[3] = {0.0, 0.0, 0.0};

 private:
  void RunAction(CommMain& owner, const CommentaryAction& action, double x);
};
