// The ground a reflective car mirrors itself in: a plane fitted under its
// four tyres, so that the reflection tilts with kerbs and banking.
#include <cmath>

#include "app/heightquery.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "foundation/base/link.h"
#include "foundation/math/linearsolver.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/heighttree/heighttree.h"

void VehicleGraphics::FitReflectionPlane() {
  if (root.instance == nullptr || (root.instance->flags & Instance::kReflective) == 0) return;
  // Least squares of y = a x + b z + c through the ground under each tyre.
  double rows[3][4] = {};
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    Vector3 at;
    root.orientation.TransformPoint(root.position, wheels[static_cast<std::size_t>(w)].rest, at);
    double height = at.y - owner_.vehicle.wheels[static_cast<std::size_t>(w)].radius;
    if (Link<HeightTree>::IsRegistered()) {
      HeightQuery query;
      query.Init(at.x, at.y, at.z, 0.0, nullptr);
      if (Linked<HeightTree>().FindPolygon(query) != nullptr) height = query.resultHeight;
    }
    const double term[3] = {at.x, at.z, 1.0};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) rows[r][c] += term[r] * term[c];
      rows[r][3] += term[r] * height;
    }
  }
  double* system[3] = {rows[0], rows[1], rows[2]};
  double a = 0.0, b = 0.0, c = root.position.y;
  if (SolveLinearSystem(system, 3) == 0) {
    a = rows[0][3];
    b = rows[1][3];
    c = rows[2][3];
  }
  // -a x + y - b z - c = 0, scaled to a unit normal.
  const double length = std::sqrt(a * a + 1.0 + b * b);
  const auto n = [length](double v) { return static_cast<float>(v / length); };
  SetInstanceReflectPlane(*root.instance, n(-a), n(1.0), n(-b), n(-c));
  for (const std::unique_ptr<Instance>& child : root.instance->children)
    if ((child->flags & Instance::kReflective) != 0)
      SetInstanceReflectPlane(*child, n(-a), n(1.0), n(-b), n(-c));
}
