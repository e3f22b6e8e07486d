#pragma once
// Writing a generated signal to disk: a 16-bit PCM WAV file, or an MP3
// file through FFmpeg's MP3 encoder. Stereo files take two signals of the
// same rate and length. Both write the same bytes on every run.
#include <string>

#include "synth.h"

namespace soundgen {

bool WriteWav(const std::string& path, const Signal& left, const Signal* right = nullptr);
bool WriteMp3(const std::string& path, const Signal& left, const Signal* right = nullptr);

}  // namespace soundgen
