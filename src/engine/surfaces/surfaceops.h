#pragma once
// The engine's image objects over the graphics device: creation from a size
// or an image file, the pixel-format table, the engine's surface list,
// clipped fills and copies, refreshes between copies, and device handles.
// Failures write the last-error store and return non-zero.
#include <cstdint>

#include "foundation/engine/surface.h"

class EngineFileData;
struct SurfaceObject;

// A fresh surface record (flags 0, 0 x 0, one level, format 255), the last
// error cleared.
void ResetSurface(Surface& surface);

// Listed plain system-memory surfaces, counted from 1.
int CreateSurface(Surface** out, std::int32_t width, std::int32_t height, std::int32_t pixelFormat);
int CreateSurfaceFromFile(Surface** out, const char* path, std::int32_t pixelFormat, std::uint32_t flags);
// Drops one reference of a listed surface; the last frees it.
int ReleaseSurface(Surface* surface);
// Drops the device objects and returns the record to bare.
int ReleaseSurfaceHW(Surface* surface);
std::int32_t SurfaceListCount();
// Frees every listed surface (engine shutdown).
void ClearSurfaceList();

int InitSurface(Surface* surface, std::int32_t width, std::int32_t height, std::int32_t pixelFormat,
                std::uint32_t flags);
int InitSurfaceFromImage(Surface* surface, const char* path, std::int32_t width, std::int32_t height,
                         std::int32_t pixelFormat, std::uint32_t flags, std::int32_t skipLevels);
int SetSurfacePixelFormat(Surface* surface, std::int32_t code, std::uint32_t flags);
std::uint64_t GetSurfaceBytes(const Surface* surface);
// Kind 0: the surface's own kinds. File data null: the path is read.
int LoadSurfaceImage(Surface* surface, const char* path, const EngineFileData* fileData, std::int32_t skipLevels,
                     std::int32_t kind);
int GetImageFileInfo(const char* path, std::int32_t* width, std::int32_t* height, std::int32_t* pixelFormat,
                     std::int32_t* mipLevels);
int GetImageFileInfo(Surface* surface, const char* path);
int CheckFileExists(const char* path);

// Clips a rectangle to the surface; a width or height <= 0 means nothing.
void ClipSurfaceRect(const Surface* surface, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                     std::int32_t& height);
int BlitSurface(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::uint32_t colour, std::int32_t face);
int BlitSurfaceFraction(Surface* surface, float fx, float fy, float fw, float fh, std::uint32_t colour,
                        std::int32_t face);
int CopySurfaceRect(Surface* source, std::int32_t sx, std::int32_t sy, Surface* destination, std::int32_t dx,
                    std::int32_t dy, std::int32_t width, std::int32_t height, std::uint32_t colourKey,
                    std::int32_t destWidth, std::int32_t destHeight);
int RefreshSurface(Surface* surface, std::int32_t fromKind, std::int32_t toKind);
int SaveSurface(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                const char* path, std::int32_t imageType);

SurfaceObject* GetSurfaceHandle(Surface* surface, std::uint32_t kind);
SurfaceObject* GetTextureHandle(Surface* surface, std::uint32_t kind);
SurfaceObject* GetRenderTargetTexture(Surface* surface, std::uint32_t kind);
void SetSurfaceHandle(Surface* surface, SurfaceObject* object, std::uint32_t kind);
void SetTextureHandle(Surface* surface, SurfaceObject* object, std::uint32_t kind);
