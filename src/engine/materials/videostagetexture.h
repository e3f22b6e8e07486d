#pragma once
// The video side of a texture stage: opening the stage's own stream, making
// the texture its frames are copied into, copying the next due frame and
// closing the stream again. The stage loader reaches videos only through
// these, so the video streams plug in here.
#include "foundation/engine/texturestage.h"

struct Texture;

// Opens a private stream on the stage's texture name (no sound, no
// scaling). 0; -1 with "Error initializing video file %s" and no video;
// 1 (no video either) when the movie libraries are missing: the stage then
// goes without its movie and the material still loads.
int LoadVideoStageTexture(TextureStage& stage);
// Makes the texture the stage's video is copied into, at the video's size.
// 0; -1 with "Error initializing video file texture %s".
int InitVideoStageTexture(TextureStage& stage, Texture& texture);
// Copies the video's next due frame into the stage's first texture.
void RefreshVideoStageTexture(TextureStage& stage);
// Closes and frees the stage's video; the pointer becomes null.
void ReleaseStageVideo(TextureStage& stage);
