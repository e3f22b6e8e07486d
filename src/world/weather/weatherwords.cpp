/*
 * Turns the text of a weather schedule into numbers, and a cloudiness into the darkness, rain and
 * sky level that go with it. Text is matched against a word table first and read as a number only
 * when no word fits.
 */
#include "world/weather/weatherwords.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "foundation/text/textutil.h"

namespace {

struct WordValue {
  const char* word;
  float value;
};

// "Clear" and "Overcast" sit at the two ends of the darkness ramp below.
constexpr WordValue kCloudWords[] = {{"Best", 0.03f},     {"Nice", 0.3f},     {"Clear", 0.6f}, {"Overcast", 0.65f},
                                     {"Drizzle", 0.73f}, {"Rain", 0.85f},    {"Monsoon", 0.97f}};
constexpr WordValue kWetWords[] = {{"Dry", 0.0f}, {"Damp", 0.25f}, {"Wet", 0.5f}, {"Soaked", 0.75f}, {"Monsoon", 1.0f}};
constexpr WordValue kTemperatureWords[] = {
    {"Hot", 32.5f}, {"Warm", 26.25f}, {"Medium", 20.0f}, {"Cool", 13.75f}, {"Cold", 7.5f}};

// The table's value for the word; otherwise the text as a number (0 when
// it is none), and `found` false.
float Lookup(std::span<const WordValue> table, const char* text, bool& found) {
  found = true;
  if (text == nullptr) text = "";
  for (const WordValue& entry : table) {
    if (StrIEqual(entry.word, text)) return entry.value;
  }
  found = false;
  const float number = std::strtof(text, nullptr);
  return number == number ? number : 0.0f;  // a NaN reads as 0
}

float Percentage(std::span<const WordValue> table, const char* text) {
  bool word = false;
  const float value = Lookup(table, text, word);
  // Table values are already shares, while numbers are percentages: "Rain" gives 0.85, "65" gives
  // 0.65 and "150" is held to 1.
  return word ? value : std::clamp(value / 100.0f, 0.0f, 1.0f);
}

}  // namespace

float CloudinessFromWord(const char* text) { return Percentage(kCloudWords, text); }

float WetnessFromWord(const char* text) { return Percentage(kWetWords, text); }

float TemperatureFromWord(const char* text) {
  bool word = false;
  // Numbers are taken as degrees, undivided; an unknown word gives 0.
  return std::clamp(Lookup(kTemperatureWords, text, word), -100.0f, 100.0f);
}

float DarknessFromCloudiness(float c) {
  if (c <= 0.6f) return 0.0f;
  // A steep ramp: 0.61 gives about 0.2.
  if (c <= 0.65f) return (c - 0.6f) * 20.00002f;
  return 1.0f;
}

float RainFromCloudiness(float c) {
  if (c <= 0.7f) return 0.0f;
  // Rain starts above 0.7, so 0.85 gives about 0.5.
  if (c <= 1.0f) return (c - 0.7f) * 3.3333333f;
  return 1.0f;
}

// "Clear" falls in level 0, "Overcast" in 1, "Drizzle" and "Rain" in 2, "Monsoon" in 3.
std::int32_t SkyLevelFromCloudiness(float c) {
  if (c < 0.6165f) return 0;
  if (c < 0.7f) return 1;
  if (c < 0.88f) return 2;
  return 3;
}
