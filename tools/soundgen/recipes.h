#pragma once
// The sounds themselves: each recipe makes one signal. The car sounds are
// chosen by the word in their file name (WIND, COAST2, WALL3, ...), the
// program's own sounds by their place in the sound folder.
#include <string>

#include "synth.h"

namespace soundgen {

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;

// A car sound named by the word of its file name (upper case, digits
// removed) and the number that followed it (0 when none); an engine layer
// takes the firing frequency of its car's reference speed (Hz, 0 when the
// sound file gives none). Words no recipe knows give a short plain tone.
Signal CarSound(const std::string& word, int number, double engineHertz, std::uint32_t seed);

// The program's own sounds.
Signal Thunder(int number);
Signal Rain(bool heavy);
Signal Crowd();
Signal AirHorn(int number);
Signal Announcer();
Signal PitHorn();
Signal Chime(const double* notes, int count, double noteSeconds);
Signal Click();
Signal CoinDrop();
Signal Shutter();
Signal Helicopter();
Signal StartLight(bool green);
Signal PitWork();
// A spoken phrase's stand-in where no speech synthesiser is at hand: a
// voice-like buzz as long as the text would take to say.
Signal Phrase(const std::string& text, std::uint32_t seed);
// One channel of a music track (number 1 or 2; channel 0 left, 1 right).
Signal Music(int number, int channel);

}  // namespace soundgen
