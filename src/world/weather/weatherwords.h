#pragma once
// The words a weather file or season race may use for cloudiness, wetness
// and temperature (case ignored; anything else reads as a number), and what a
// cloudiness means for the sky.
#include <cstdint>

// Cloudiness 0..1: a word, or a percentage.
float CloudinessFromWord(const char* text);
// Wetness 0..1: a word, or a percentage.
float WetnessFromWord(const char* text);
// Degrees Celsius: a word, or the number itself.
float TemperatureFromWord(const char* text);

// How dark the sky is (0 or 1, with a narrow ramp between) and how hard it
// rains for a cloudiness.
float DarknessFromCloudiness(float cloudiness);
float RainFromCloudiness(float cloudiness);
// 0 clear, 1 cloudy, 2 rain, 3 heavy rain.
std::int32_t SkyLevelFromCloudiness(float cloudiness);
