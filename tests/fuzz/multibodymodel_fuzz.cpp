// A car's model file comes with its content: a damaged one is a load error,
// never a write past a table or a NaN in the step.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "physics/multibodymodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.pm");
  MultibodyModel model;
  if (model.Load(path, 0, FuzzFolder()) == 0 && !model.bodies.empty()) {
    model.MoveRigidly(model.bodies.front(), Vector3d{1.0, 2.0, 3.0}, Vector3d{0.1, 0.2, 0.3}, false);
    for (int step = 0; step < 10; ++step) model.Step(1.0 / 360.0, nullptr, nullptr);
  }
  return 0;
}
