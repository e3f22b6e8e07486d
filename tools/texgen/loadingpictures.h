#pragma once
// The pictures of the track loading screen and the splash picture of the
// sample content, as JPG files.
#include <vector>

#include "tracktextures.h"

// "KestrelRidge_LOADING1.JPG" and "KestrelRidge_LOADING2.JPG".
std::vector<GeneratedTexture> MakeLoadingPictures();
// "SPLASH.JPG".
GeneratedTexture MakeSplashPicture();
