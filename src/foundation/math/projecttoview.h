#pragma once
// World-to-screen projection, used to position the labels drawn above cars.
#include "foundation/engine/scenerecords.h"
#include "foundation/math/transform.h"
#include "foundation/math/vector3.h"

// The view's projection of a point given in view coordinates (depth z > 0):
// pixel x = centreX + fX x / z and y = centreY - fY y / z, where
// fX = (width / 2) / tan(hfov / 2) and fY likewise with height and vfov;
// both results are clamped to the view rectangle.
void ProjectViewPoint(const View& view, const Vector3& viewPoint, float& pixelX, float& pixelY);

// The point's pixel position in the view (screen: x, y, 0) and its distance
// from the camera (whose position is the negated position of the view's
// frame). False, with the outputs unset, when the point lies farther than
// maxDistance or not in front of the camera (depth 0 included). When both
// corners are asked for, they receive the world points of the label box's
// two lower corners: 1.75 pixels left and 2.25 pixels right of the point, at
// labelHeight pixels above the view's bottom edge, at the point's depth.
bool ProjectToView(const View& view, const Transform& frame, const Vector3& point, Vector3& screen, float& distance,
                   float maxDistance, float labelHeight, Vector3* cornerA, Vector3* cornerB);
