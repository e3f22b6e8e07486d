#pragma once
// The names of the setup values as the setup files spell them: a value's
// setting key is its name followed by "Setting".
namespace setupnames {

// Corner value k (0..11), in the setup's order.
const char* CornerValue(int k);
// Car value n (0..56), in the setup's order; the two fender flares are both
// "FenderFlare" (each written in its own section).
const char* CarValue(int n);

}  // namespace setupnames
