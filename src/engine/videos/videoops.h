#pragma once
// The engine's movies: opened and shared by name through the video list,
// advanced on the monotonic clock at their own frame rate, and copied into
// surfaces and textures of the 16-, 24- and 32-bit formats.
#include <cstdint>

#include "foundation/containers/itemlist.h"

class VideoStream;
struct Surface;

// Update and copy flags.
constexpr std::uint32_t kVideoInterlacedCopy = 0x10;
constexpr std::uint32_t kVideoCopyAll = 0x20;
constexpr std::uint32_t kVideoOnlyNewFrames = 0x40;
constexpr std::uint32_t kVideoLockWhole = 0x80;

// Every stream opened through OpenVideo (owned).
ItemList<VideoStream>& EngineVideoList();
// Closes and frees every listed stream (engine shutdown).
void ReleaseAllVideos();

// The listed stream of that name or a newly opened one, its count raised.
// 0, or -1 when it cannot be opened (the stream's error stands).
int OpenVideo(VideoStream** out, const char* path, std::uint32_t flags, std::intptr_t soundHandle);
// The listed stream of that name (upper-cased, ".BIK" added); null when
// none, and with "Invalid video file name" for a null path.
VideoStream* FindVideo(const char* path);
// -1 for null, -2 while other users remain, 0 once closed and unlisted.
int ReleaseVideo(VideoStream* video);

std::int32_t GetVideoWidth(const VideoStream* video);
std::int32_t GetVideoHeight(const VideoStream* video);
std::int32_t GetVideoFrameCount(const VideoStream* video);
// The next frame given is that one; a frame outside 0 .. count - 1 does nothing.
void SeekVideo(VideoStream* video, std::int32_t frame);
// Volumes outside 0 .. 1 and the volume already set are ignored.
void SetVideoVolume(VideoStream* video, float volume);

// Decodes the next frame when it is due and copies it to (x, y) of the
// target. 1 when the movie is back at its start after the step (it ended, or
// has not moved yet), 0 otherwise, -1 when the target cannot be locked or
// there is no stream.
int UpdateVideo(VideoStream* video, Surface* surface, std::int32_t x, std::int32_t y, std::uint32_t flags);
// The same for a texture fed by a movie: the copy goes into its system copy.
int UpdateVideoTexture(VideoStream* video, Surface* texture, std::int32_t x, std::int32_t y, std::uint32_t flags);
// Goes to a frame; with a surface, decodes it and copies it there. 0, or -1
// as for UpdateVideo.
int DrawVideoFrame(VideoStream* video, Surface* surface, std::int32_t frame, std::int32_t x, std::int32_t y,
                   std::uint32_t flags);
