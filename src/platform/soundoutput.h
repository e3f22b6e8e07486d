#pragma once
// Where the mix goes: the sound card (the null output when none opens), the
// null output outright (rendered in real time and dropped), or nowhere until
// asked (the caller renders on demand, as tests and captures do).
namespace platform {

enum class SoundOutput { kDevice, kNull, kOnDemand };

}  // namespace platform
