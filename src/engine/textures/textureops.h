#pragma once
// Textures of the engine: shared by name through the engine's texture list,
// made blank or from image files with the engine's size, level and format
// rules, and released when their last user lets go.
#include <cstdint>

#include "foundation/engine/texture.h"

Texture* FindTexture(const char* name);
int CreateTexture(Texture** out, const char* name, std::int32_t width, std::int32_t height, std::int32_t pixelFormat,
                  std::int32_t mipLevels, std::uint32_t flags, std::uint32_t extraFlags);
// The failure result is -32.
int CreateTextureFromFile(Texture** out, const char* path, std::int32_t width, std::int32_t height,
                          std::int32_t pixelFormat, std::int32_t mipLevels, std::uint32_t colourKey,
                          std::uint32_t flags, std::uint32_t extraFlags);
int InitTexture(Texture* texture, const char* name, std::int32_t width, std::int32_t height,
                std::int32_t pixelFormat, std::int32_t mipLevels, std::uint32_t flags, std::uint32_t extraFlags);
int LoadTextureFile(Texture* texture, const char* path, std::int32_t width, std::int32_t height,
                    std::int32_t pixelFormat, std::int32_t mipLevels, std::uint32_t colourKey, std::uint32_t flags,
                    std::uint32_t extraFlags);
// Halves a texture too large for the adapter, else by the count (-1: the
// engine's reduction); the top levels to skip when loading.
std::int32_t ReduceTextureSize(std::int32_t& width, std::int32_t& height, std::int32_t& mipLevels,
                               std::int32_t count);
int ReleaseTexture(Texture* texture);
int ReleaseTextureHW(Texture* texture);
// Frees every listed texture (engine shutdown).
void ReleaseAllTextures();
