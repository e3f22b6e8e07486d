#pragma once
// The OpenAL Soft headers with the extension calls declared (the library
// exports them). Only the mixer's own files include this.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
