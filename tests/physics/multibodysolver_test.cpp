// The multibody step: numbering of the unknowns, the constraint system and
// its general solver, the midpoint step with its revert, and long runs of
// the sample car.
#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/math/linearsolver.h"
#include "multibodycar.h"
#include "physics/constraintfeedback.h"
#include "physics/multibodymodel.h"
#include "physics/precomputedmodel.h"
#include "physics/sparsesymmetricsolver.h"
#include "tempfolder.h"

namespace {

constexpr double kStep = 1.0 / 360.0;

void LoadText(MultibodyModel& model, const std::string& text) {
  TempFolder folder;
  WriteWholeFile(folder / "model.pm", text);
  ASSERT_EQ(model.Load(folder / "model.pm", 0, folder.folder()), 0) << ReadWholeFile(folder / "pmodel_error.txt");
}

void LoadCar(MultibodyModel& model, const char* file) {
  TempFolder folder;
  ASSERT_EQ(model.Load(CarModelPath(file), 0, folder.folder()), 0) << ReadWholeFile(folder / "pmodel_error.txt");
}

// The vehicle physics' gains for the length of a test.
class VehicleGains {
 public:
  VehicleGains() : saved_(constraintFeedback) { constraintFeedback = {82944.0, 576.0}; }
  ~VehicleGains() { constraintFeedback = saved_; }

 private:
  ConstraintFeedback saved_;
};

// The bit patterns of every body's state, so that two states compare exactly.
std::vector<std::uint64_t> StateBits(const MultibodyModel& model) {
  std::vector<std::uint64_t> bits;
  auto add = [&bits](const Vector3d& v) {
    for (double d : {v.x, v.y, v.z}) bits.push_back(std::bit_cast<std::uint64_t>(d));
  };
  for (const RigidBody& b : model.bodies) {
    add(b.position);
    for (int i = 0; i < 3; ++i) add(b.orientation.Row(i));
    add(b.velocity);
    add(b.angularVelocity);
    add(b.angularMomentum);
  }
  return bits;
}

// FNV-1a over the state bits.
std::uint64_t StateHash(const MultibodyModel& model) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint64_t word : StateBits(model)) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (word >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

Vector3d JointSeparation(const ModelJoint& joint) {
  return (joint.positiveBody->position +
          joint.positiveBody->orientation.Transform(joint.positiveAttachment->bodyPoint)) -
         (joint.negativeBody->position +
          joint.negativeBody->orientation.Transform(joint.negativeAttachment->bodyPoint));
}

double BarLengthError(const ModelBar& bar) {
  const Vector3d d =
      (bar.positiveBody->position + bar.positiveBody->orientation.Transform(bar.positiveAttachment->bodyPoint)) -
      (bar.negativeBody->position + bar.negativeBody->orientation.Transform(bar.negativeAttachment->bodyPoint));
  return d.Length() - bar.positiveAttachment->restLength;
}

TEST(MultibodyNumberingTest, KeepsAChainInListOrderAndPullsCoupledConstraintsTogether) {
  MultibodyModel chain;
  LoadText(chain,
           "[BODY]\nname=a\n\n[BODY]\nname=b\n\n[BODY]\nname=c\n\n[BODY]\nname=d\n\n"
           "[JOINT]\nposbody=a negbody=b\n\n[JOINT]\nposbody=b negbody=c\n\n[JOINT]\nposbody=c negbody=d\n");
  ASSERT_EQ(chain.UnknownCount(), 9);
  EXPECT_EQ(chain.joints[0].positiveAttachment->firstUnknown, 0);
  EXPECT_EQ(chain.joints[1].positiveAttachment->firstUnknown, 3);
  EXPECT_EQ(chain.joints[2].positiveAttachment->firstUnknown, 6);

  // List order: the joint on a-b (0), the joint on c-d (3), the bar on a-b
  // (6). Moving the first joint behind the bar brings the coupled pair
  // together; nothing else lowers the cost further.
  MultibodyModel apart;
  LoadText(apart,
           "[BODY]\nname=a\n\n[BODY]\nname=b\n\n[BODY]\nname=c\n\n[BODY]\nname=d\n\n"
           "[JOINT]\nposbody=a negbody=b\n\n[JOINT]\nposbody=c negbody=d\n\n"
           "[BAR]\nposbody=a negbody=b pos=(1,0,0)\n");
  ASSERT_EQ(apart.UnknownCount(), 7);
  EXPECT_EQ(apart.joints[1].positiveAttachment->firstUnknown, 0);
  EXPECT_EQ(apart.bars[0].positiveAttachment->firstUnknown, 3);
  EXPECT_EQ(apart.joints[0].positiveAttachment->firstUnknown, 4);
  // Both attachments of a constraint carry its first unknown.
  EXPECT_EQ(apart.joints[0].negativeAttachment->firstUnknown, 4);
}

TEST(MultibodySolveTest, ModelWithoutConstraintsMovesUnderItsOwnForces) {
  MultibodyModel model;
  LoadText(model, "[BODY]\nname=a mass=2\n\n[BODY]\nname=b pos=(5,0,0)\n");
  EXPECT_EQ(model.UnknownCount(), 0);
  auto gravity = [](MultibodyModel& m, void*) {
    for (RigidBody& b : m.bodies) b.force = {0, -9.81 * b.mass, 0};
  };
  for (int i = 0; i < 360; ++i) ASSERT_EQ(model.Step(kStep, gravity, nullptr), 1.0);
  // The midpoint rule is exact for a constant force.
  EXPECT_NEAR(model.bodies[0].position.y, -0.5 * 9.81, 1e-9);
  EXPECT_NEAR(model.bodies[1].velocity.y, -9.81, 1e-9);
}

TEST(MultibodySolveTest, JointAtRestNeedsNoForceAndSharesAnOutsideForce) {
  MultibodyModel model;
  LoadText(model,
           "[BODY]\nname=a mass=3 pos=(1,0,0)\n\n[BODY]\nname=b mass=3 pos=(1,0,0)\n\n"
           "[JOINT]\nposbody=a negbody=b pos=(1,0,0)\n");
  ASSERT_TRUE(model.Solve());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(model.RightSide()[k], 0.0, 1e-9);

  // Centres of mass at the joint: a force on one body accelerates both by
  // F / (2 m).
  const Vector3d f{6, -12, 30};
  model.ClearBodyForces();
  model.bodies[0].force = f;
  ASSERT_TRUE(model.Solve());
  model.ApplyConstraintForces();
  for (const RigidBody& b : model.bodies) ExpectNear(b.force * b.inverseMass, f / 6.0, 1e-9);
  EXPECT_NEAR(model.GetSolvedValue(*model.joints[0].positiveAttachment), -f.x / 2, 1e-9);
  EXPECT_NEAR(model.GetSolvedValue(*model.joints[0].negativeAttachment), f.x / 2, 1e-9);
}

TEST(MultibodySolveTest, SwitchedOffJointHasZeroForceAndAppliesNone) {
  MultibodyModel model;
  LoadText(model,
           "[BODY]\nname=a\n\n[BODY]\nname=b pos=(2,0,0)\n\n[BODY]\nname=c pos=(4,0,0)\n\n"
           "[JOINT]\nposbody=a negbody=b pos=(1,0,0)\n\n[JOINT]\nposbody=b negbody=c pos=(3,0,0)\n");
  model.joints[0].flags |= ModelJoint::kSwitchedOff;
  model.ClearBodyForces();
  model.bodies[0].force = {0, 5, 0};
  model.bodies[1].force = {0, -7, 0};
  model.bodies[1].torque = {1, 2, 3};
  ASSERT_TRUE(model.Solve());
  const std::int32_t k = model.joints[0].positiveAttachment->firstUnknown;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(model.RightSide()[k + i], 0.0);
  model.ApplyConstraintForces();
  EXPECT_EQ(model.bodies[0].force, (Vector3d{0, 5, 0}));
  EXPECT_EQ(model.bodies[0].torque, Vector3d{});
  // The other joint still holds b and c together.
  EXPECT_NE(model.bodies[2].force, Vector3d{});
}

TEST(MultibodySolveTest, StretchedBarPullsBackWithThePositionGain) {
  MultibodyModel model;
  LoadText(model,
           "[BODY]\nname=a mass=2\n\n[BODY]\nname=b mass=6 pos=(0,3,0)\n\n"
           "[BAR]\nposbody=a negbody=b pos=(0,0,0) neg=(0,3,0)\n");
  ASSERT_TRUE(model.Solve());
  EXPECT_NEAR(model.RightSide()[0], 0.0, 1e-9);

  // Stretched by e: the right side is -kp e, and the bar's one row meets the
  // mass 1 / (1 / 2 + 1 / 6).
  const double e = 0.01;
  model.bodies[0].position.y -= e;
  ASSERT_TRUE(model.Solve());
  EXPECT_NEAR(model.RightSide()[0], -constraintFeedback.positionGain * e / (1.0 / 2 + 1.0 / 6), 1e-9);
  model.ApplyConstraintForces();
  // Both ends are pulled towards each other.
  EXPECT_GT(model.bodies[0].force.y, 0.0);
  EXPECT_LT(model.bodies[1].force.y, 0.0);
}

TEST(MultibodySolveTest, HingeTurnsItsBodiesBackIntoLine) {
  MultibodyModel model;
  LoadText(model,
           "[BODY]\nname=a inertia=(1,2,3)\n\n[BODY]\nname=b inertia=(2,2,1) pos=(1,0,0)\n\n"
           "[HINGE]\nposbody=a negbody=b axis=(0,0,1)\n");
  ASSERT_TRUE(model.Solve());
  EXPECT_NEAR(model.RightSide()[0], 0.0, 1e-12);
  EXPECT_NEAR(model.RightSide()[1], 0.0, 1e-12);

  // Tilt a about x: the torques must turn a back and b towards it, and leave
  // the turn about the hinge axis free.
  model.bodies[0].SetOrientation({0.01, 0, 0});
  model.ClearBodyForces();
  model.bodies[0].torque = {0, 0, 5};
  ASSERT_TRUE(model.Solve());
  model.ApplyConstraintForces();
  Vector3d alphaA, alphaB;
  model.bodies[0].ApplyInverseInertia(model.bodies[0].torque, alphaA);
  model.bodies[1].ApplyInverseInertia(model.bodies[1].torque, alphaB);
  EXPECT_LT(alphaA.x - alphaB.x, 0.0);
  EXPECT_GT(model.bodies[0].torque.z, 0.0);
}

TEST(MultibodySolveTest, ReintegrateReturnsExactlyOneWhenEveryBodyDoes) {
  MultibodyModel model;
  LoadText(model, "[BODY]\nname=a\n\n[BODY]\nname=b\n");
  model.Integrate(kStep / 2);
  EXPECT_EQ(model.Reintegrate(kStep), 1.0);
  MultibodyModel empty;
  EXPECT_EQ(empty.Reintegrate(kStep), 1.0);
}

// Dense SPD matrices with a given lower-triangle structure, solved by the
// general solver and by the pivoted dense solver.
TEST(SparseSymmetricSolverTest, MatchesADenseSolveWithFillIn) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  struct Case {
    const char* what;
    int n;
    // Whether (r, c), r > c, is structurally non-zero.
    bool (*coupled)(int r, int c);
  };
  const Case cases[] = {
      {"arrow with its hub first: fills in completely", 12, [](int, int c) { return c == 0; }},
      {"band", 20, [](int r, int c) { return r - c <= 2; }},
      {"blocks and a shared tail", 30, [](int r, int c) { return r / 5 == c / 5 || r >= 25; }},
      {"diagonal", 5, [](int, int) { return false; }},
      {"one unknown", 1, [](int, int) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = c.n;
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0), structure(a.size(), 0.0);
    std::vector<double*> rows(static_cast<std::size_t>(n)), structureRows(rows.size());
    std::vector<std::vector<double>> dense(static_cast<std::size_t>(n), std::vector<double>(n + 1, 0.0));
    std::vector<double*> denseRows;
    for (int r = 0; r < n; ++r) {
      rows[r] = &a[static_cast<std::size_t>(r * n)];
      structureRows[r] = &structure[static_cast<std::size_t>(r * n)];
      denseRows.push_back(dense[r].data());
    }
    for (int r = 0; r < n; ++r) {
      for (int col = 0; col < r; ++col) {
        if (!c.coupled(r, col)) continue;
        const double v = value(random);
        rows[r][col] = v;
        dense[r][col] = dense[col][r] = v;
        structureRows[r][col] = structureRows[col][r] = 1.0;
      }
      // Garbage in the upper triangle: the solver writes it before reading it.
      for (int col = r + 1; col < n; ++col) rows[r][col] = std::numeric_limits<double>::quiet_NaN();
      structureRows[r][r] = 1.0;
    }
    // Diagonally dominant, so positive definite.
    for (int r = 0; r < n; ++r) {
      double sum = 0.0;
      for (int col = 0; col < n; ++col) sum += std::abs(dense[r][col]);
      rows[r][r] = dense[r][r] = sum + 1.0 + value(random) * 0.5;
    }
    std::vector<double> b(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) b[r] = dense[r][n] = value(random) * 10;

    SparseSymmetricSolver solver;
    ASSERT_TRUE(solver.Analyse(structureRows.data(), n));
    ASSERT_TRUE(solver.Solve(rows.data(), b.data(), n));
    ASSERT_EQ(SolveLinearSystemPivoted(denseRows.data(), n), 0);
    for (int r = 0; r < n; ++r) EXPECT_NEAR(b[r], dense[r][n], 1e-12 * (1 + std::abs(dense[r][n]))) << r;
  }
}

TEST(SparseSymmetricSolverTest, RefusesSingularSystemsAndNonFiniteSolutions) {
  // Two equal rows: the second pivot vanishes.
  double a[2][2] = {{2, 0}, {2, 2}};
  double* rows[2] = {a[0], a[1]};
  double structure[2][2] = {{1, 1}, {1, 1}};
  const double* structureRows[2] = {structure[0], structure[1]};
  SparseSymmetricSolver solver;
  ASSERT_TRUE(solver.Analyse(structureRows, 2));
  double b[2] = {1, 1};
  EXPECT_FALSE(solver.Solve(rows, b, 2));

  double c[2][2] = {{2, 0}, {1, 2}};
  double* cRows[2] = {c[0], c[1]};
  double nan[2] = {1, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_FALSE(solver.Solve(cRows, nan, 2));
  // A size other than the analysed one is refused.
  double d[2] = {1, 1};
  EXPECT_FALSE(solver.Solve(cRows, d, 1));
  EXPECT_FALSE(solver.Analyse(structureRows, SparseSymmetricSolver::kMaxUnknowns + 1));
}

// Two joints at one point between the same bodies: the system is singular.
const char* const kSingularModel =
    "[BODY]\nname=a mass=2\n\n[BODY]\nname=b pos=(1,0,0)\n\n"
    "[JOINT]\nposbody=a negbody=b pos=(0.5,0,0)\n\n[JOINT]\nposbody=a negbody=b pos=(0.5,0,0)\n";

void Gravity(MultibodyModel& model, void*) {
  for (RigidBody& b : model.bodies) b.force.y -= 9.81 * b.mass;
}

TEST(MultibodyStepTest, SingularSystemLeavesTheBodiesAsTheyWere) {
  MultibodyModel model;
  LoadText(model, kSingularModel);
  model.bodies[0].velocity = {1, 2, 3};
  model.bodies[1].SetAngularVelocity({0.5, 0, 0.2});
  const std::vector<std::uint64_t> before = StateBits(model);
  EXPECT_FALSE(model.Solve());
  EXPECT_EQ(model.Step(kStep, Gravity, nullptr), 0.0);
  EXPECT_EQ(StateBits(model), before);

  // Without the second joint the same model steps.
  model.joints[1].flags |= ModelJoint::kSwitchedOff;
  EXPECT_GT(model.Step(kStep, Gravity, nullptr), 0.0);
  EXPECT_NE(StateBits(model), before);
}

TEST(MultibodyStepTest, FailureInTheCorrectorRevertsThePredictorBitExactly) {
  MultibodyModel model;
  LoadCar(model, "velora_ind4.pm");
  CarForces forces(model);
  for (int i = 0; i < 10; ++i) ASSERT_GT(model.Step(kStep, CarForces::ApplyTo, &forces), 0.0);
  const std::vector<std::uint64_t> before = StateBits(model);

  // The second force evaluation of the step turns one force into NaN.
  struct Context {
    CarForces* forces;
    int calls = 0;
    std::size_t body = 0;
  };
  auto poisoned = [](MultibodyModel& m, void* context) {
    auto& c = *static_cast<Context*>(context);
    c.forces->Apply(m);
    if (++c.calls == 2) m.bodies[c.body].force.x = std::numeric_limits<double>::quiet_NaN();
  };
  // A constrained wheel (the solve fails) and then a body of its own.
  Context wheel{&forces, 0, 5};
  EXPECT_EQ(model.Step(kStep, poisoned, &wheel), 0.0);
  EXPECT_EQ(wheel.calls, 2);
  EXPECT_EQ(StateBits(model), before);

  MultibodyModel loose;
  LoadText(loose, "[BODY]\nname=alone\n");
  loose.bodies[0].velocity = {1, 0, 0};
  ASSERT_EQ(loose.Step(kStep, Gravity, nullptr), 1.0);
  const std::vector<std::uint64_t> looseBefore = StateBits(loose);
  Context alone{&forces, 0, 0};
  EXPECT_EQ(loose.Step(kStep, poisoned, &alone), 0.0);
  EXPECT_EQ(StateBits(loose), looseBefore);
}

// The car on its springs for a number of steps; false at the first failed step.
bool Drive(MultibodyModel& model, const CarForces& forces, int steps) {
  for (int i = 0; i < steps; ++i) {
    if (!(model.Step(kStep, CarForces::ApplyTo, const_cast<CarForces*>(&forces)) > 0.0)) return false;
  }
  return true;
}

TEST(MultibodyStepTest, SampleCarsStayTogetherForTenSeconds) {
  VehicleGains gains;
  for (const char* file : {"velora_ind4.pm", "velora_rigidrear.pm", "velora_rigidrear4link.pm"}) {
    SCOPED_TRACE(file);
    MultibodyModel model;
    LoadCar(model, file);
    // A running start: moving, yawing, with spinning wheels.
    for (RigidBody& b : model.bodies) b.velocity = {0.5, 0, 20};
    for (const char* wheel : {"fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel"}) {
      model.FindBody(wheel)->SetAngularVelocity({20 / CarForces::kTyreRadius, 0.3, 0});
    }
    CarForces forces(model);
    ASSERT_TRUE(Drive(model, forces, 3600));
    for (const RigidBody& b : model.bodies) {
      EXPECT_TRUE(std::isfinite(b.position.Length() + b.velocity.Length() + b.angularMomentum.Length())) << b.name;
    }
    for (const ModelJoint& j : model.joints) EXPECT_LT(JointSeparation(j).Length(), 1e-4) << j.name;
    for (const ModelBar& b : model.bars) EXPECT_LT(std::abs(BarLengthError(b)), 1e-4) << b.name;
    for (const ModelHinge& h : model.hinges) {
      const Vector3d a = h.positiveBody->orientation.Transform(h.positiveAttachment->bodyAxis);
      const Vector3d b = h.negativeBody->orientation.Transform(h.negativeAttachment->bodyAxis);
      EXPECT_LT(Cross(a, b).Length(), 1e-4) << h.name;
    }
    // Resting on its tyres, not through the ground.
    const RigidBody& chassis = *model.FindBody("body");
    EXPECT_GT(chassis.position.y, 0.3);
    EXPECT_LT(chassis.position.y, 0.5);
  }
}

// The state of the sample car after ten simulated seconds on its springs.
// This value must stay the same on every build and every run: the physics is
// deterministic bit for bit. A change in the multibody step, the rigid body or
// the math that alters it breaks replays and network play.
constexpr std::uint64_t kCarHashAfterTenSeconds = 0x8492a58de7f9080full;

TEST(MultibodyStepTest, TenSecondRunIsBitIdentical) {
  VehicleGains gains;
  MultibodyModel first, second;
  LoadCar(first, "velora_ind4.pm");
  LoadCar(second, "velora_ind4.pm");
  // Both models share precomputed model 0; stepping them in turn must not
  // let one disturb the other.
  ASSERT_EQ(first.BoundModel(), second.BoundModel());
  for (MultibodyModel* model : {&first, &second}) {
    for (RigidBody& b : model->bodies) b.velocity = {0.5, 0, 20};
  }
  CarForces firstForces(first), secondForces(second);
  for (int i = 0; i < 3600; ++i) {
    ASSERT_GT(first.Step(kStep, CarForces::ApplyTo, &firstForces), 0.0);
    ASSERT_GT(second.Step(kStep, CarForces::ApplyTo, &secondForces), 0.0);
  }
  EXPECT_EQ(StateBits(first), StateBits(second));
  EXPECT_EQ(StateHash(first), kCarHashAfterTenSeconds) << std::hex << StateHash(first);
}

}  // namespace
