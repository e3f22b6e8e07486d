#pragma once
// Line segments onto a surface: in screen pixels clipped to the video mode's
// rectangle, or seen through a view.
#include <cstdint>

#include "gfxdevice/linesegment.h"

struct Surface;
struct View;

// Clips a segment to 0 <= x <= width, 0 <= y <= height, edge by edge (left,
// right, top, bottom), moving only x and y of an end outside; false when
// nothing is left.
bool ClipSegmentToScreen(LineSegment& segment, float width, float height);
// Segments with a non-finite end and counts of 0 or less draw nothing.
void DrawSurfaceLines(Surface* surface, const LineSegment* lines, std::uint32_t colour, std::int32_t count);
// Without a view only the first segment is drawn, in pixels.
int DrawLine(Surface* surface, View* view, const LineSegment* lines, std::uint32_t colour, std::int32_t count);
