#pragma once
// The expanded graphics description of a car, written into an in-memory
// file ("?|VehGen<n>.scn", n counting up) that the car graphics load and
// the slot deletes afterwards. Nothing lands on disk.
#include <string>

// The in-memory file's name; "" when the description is empty or cannot be
// written.
std::string WriteGraphicsScene(const std::string& description);
