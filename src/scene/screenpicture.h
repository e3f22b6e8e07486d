#pragma once
// Full-screen pictures outside the frame loop (movies, the loading screen,
// splash pictures): a texture stretched over the user-interface area as a
// screen polygon, filled rectangles, and black in both buffers.
#include <cstdint>

struct Texture;
struct UserInterfaceArea;

// The user-interface area as the video manager publishes it.
UserInterfaceArea PublishedUiArea();
// Draws the texture stretched over the area (nothing for null).
void DrawScreenPicture(Texture* picture, const UserInterfaceArea& area);
// A filled rectangle of the screen (right and bottom exclusive).
void FillScreenRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                    std::uint32_t colour);
// Clears to black and presents, twice, so both buffers are black.
void ClearAndPresentTwice();
