#pragma once
// MultibodyModel: a set of rigid bodies tied together by ball joints, hinges
// and bars. It models the local player's suspension, loaded from a ".pm" file.
//
// Each solve sets up one symmetric system whose unknowns are constraint forces,
// A lambda = b with A = J M^-1 J^T and b minus the free accelerations of the
// constraint rows and the feedback of their position and velocity errors
// (ConstraintFeedback). Unknowns: joint 3, hinge 2, bar 1.
// Load numbers them, then binds a PrecomputedModel whose structure matches
// or sets up the general SparseSymmetricSolver.
//
// A step is the explicit midpoint rule: forces, Solve, ApplyConstraintForces,
// Integrate over half the step (which saves the state); forces again, Solve,
// ApplyConstraintForces, then Reintegrate the full step starting from the
// saved state (it answers the step fraction); RevertStep rolls back. Step
// does all of it and never lets a failed solve reach the bodies.
//
// Limits: 32 bodies, 128 constraints, 256 unknowns; a model file beyond them
// is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "physics/modelbar.h"
#include "physics/modelhinge.h"
#include "physics/modeljoint.h"
#include "physics/rigidbody.h"
#include "physics/sparsesymmetricsolver.h"
#include "physics/vector3d.h"

class PrecomputedModel;
class TextReader;

class MultibodyModel {
 public:
  static constexpr std::int32_t kMaxBodies = 32;
  static constexpr std::int32_t kMaxConstraints = 128;
  static constexpr std::int32_t kMaxUnknowns = SparseSymmetricSolver::kMaxUnknowns;
  // The file that receives the reason of a failed load.
  static constexpr const char* kErrorFileName = "pmodel_error.txt";

  // An empty model.
  MultibodyModel() = default;
  ~MultibodyModel() { Clear(); }
  // The constraints and the system point into the model's own arrays.
  MultibodyModel(const MultibodyModel&) = delete;
  MultibodyModel& operator=(const MultibodyModel&) = delete;

  // Destroys every body and constraint and the system (a bound precomputed
  // model's storage is left to it): an empty model.
  void Clear();
  // Loads the model via a TextReader using filterKey. Returns 0 on success.
  // On failure returns -1, leaves the model empty and appends the cause to
  // "pmodel_error.txt" in errorFolder (working folder if empty); that log is
  // removed whenever a load begins.
  std::int32_t Load(std::string_view fileName, std::int32_t filterKey, std::string_view errorFolder = {});

  // Case-insensitive lookup over bodies and named bars, first match wins;
  // null if none. Bars without a name cannot be found.
  RigidBody* FindBody(std::string_view name);
  ModelBar* FindBar(std::string_view name);

  // Places body at position with orientation FromEuler(angles) and carries
  // the other bodies along as one rigid whole: all of them, or with
  // connectedOnly those joined to body through constraints that are not
  // switched off. Angular momenta are kept; velocities are not rotated.
  void MoveRigidly(RigidBody& body, const Vector3d& position, const Vector3d& angles, bool connectedOnly);

  // Orders the constraints (joints, hinges, bars) so that constraints on a
  // common body get nearby unknowns, writes each one's first unknown into
  // its flags word and returns n.
  std::int32_t NumberUnknowns();
  // The n x n structure matrix: 1 where two unknowns belong to constraints on
  // a common body, 0 elsewhere.
  void ResetStructure(double* const* structureRows, std::int32_t n) const;
  // Drops a bound precomputed model and solves with the general solver from
  // now on (for comparisons and measurements; the results agree).
  void UseGeneralSolver();

  // Refreshes the geometry of every joint, hinge and bar.
  void UpdateConstraints();
  // Equation k becomes "unknown k = 0".
  void ZeroUnknown(std::int32_t k);
  // Clears and fills the system, forces the unknowns of switched-off
  // constraints to zero and solves it; the right side then holds the
  // solution. False when the system is singular or the solution is not
  // finite: the solution must not be applied.
  bool Solve();
  // Applies the solved constraint values to the bodies as forces and torques.
  void ApplyConstraintForces();
  // Solved value of the attachment's first unknown (sign flipped for the
  // negative side): bar axial force, or x of a joint's force.
  double GetSolvedValue(const JointAttachment& attachment) const;
  double GetSolvedValue(const BarAttachment& attachment) const;

  void ClearBodyForces();
  // The predictor over h for every body.
  void Integrate(double h);
  // The corrector over h for every body; the smallest step fraction, 1 when
  // there are no bodies.
  double Reintegrate(double h);
  // Every body back to the state of the last Integrate.
  void RevertStep();

  // Adds the caller's forces to the bodies; called twice per step.
  using ForceFunction = void (*)(MultibodyModel& model, void* context);
  // One step of length h: clear forces, applyForces, solve, apply,
  // Integrate(h / 2); clear forces, applyForces, solve, apply,
  // Reintegrate(h). Returns the step fraction (in (0, 1]), or 0 when a solve
  // failed or a force was not finite: the bodies are then back in their state
  // before the step (the accumulators excepted) and nothing non-finite
  // reached them.
  double Step(double h, ForceFunction applyForces, void* context);

  std::int32_t UnknownCount() const { return unknownCount_; }
  // The bound precomputed model, or null while the general solver serves.
  const PrecomputedModel* BoundModel() const { return precomputedModel_; }
  // The right side of the system; the solution after a successful Solve.
  const double* RightSide() const { return rightSide_; }

  // In file order; sized by Load and never resized until Clear (the
  // constraints point at the bodies and into their attachment arrays).
  std::vector<RigidBody> bodies;
  std::vector<ModelJoint> joints;
  std::vector<ModelHinge> hinges;
  std::vector<ModelBar> bars;

 private:
  // The reading pass of Load after the counts are known; an empty result on
  // success, else the error message.
  std::string ReadModel(TextReader& reader);
  // Makes every constraint's attachments; an empty result on success.
  std::string MakeAttachments();
  // Binds a precomputed model whose structure fits, or sets up the general
  // solver, and links the bodies to the system.
  void BindSystem();
  void SetUpGeneralSolver();
  void LinkBodies();
  // True when every body's force and torque is finite.
  bool ForcesAreFinite() const;

  std::int32_t unknownCount_ = 0;
  // General solver's dense matrix and row table; unused (empty) when a
  // PrecomputedModel handles the solve.
  std::vector<double> matrixStorage_;
  std::vector<double*> rowTable_;
  std::vector<double> rightSideStorage_;
  // The rows and right side in use: the model's own or the bound model's.
  double** rows_ = nullptr;
  double* rightSide_ = nullptr;
  PrecomputedModel* precomputedModel_ = nullptr;
  SparseSymmetricSolver generalSolver_;
};

// Appends text unchanged to "pmodel_error.txt" in folder (the working folder
// when empty); nothing happens when the file cannot be opened.
void WriteModelError(std::string_view text, std::string_view folder = {});
