#pragma once
// The movie of a video-fed texture stage: a stream of the stage's own, not
// in the engine's video list and not shared, opened without sound or
// scaling. The stage sizes its texture by GetVideoWidth and GetVideoHeight
// (videoops.h), feeds it with UpdateVideoTexture (video, texture, 0, 0, 0)
// whenever it samples it, and closes the stream when it lets its textures go.
class VideoStream;

// Null after "Error initializing video file %s" (the name) when the movie
// cannot be found or opened, or its name would leave the data folders.
VideoStream* OpenStageVideo(const char* name);
// Closes and frees the stream; null does nothing.
void CloseStageVideo(VideoStream* video);
