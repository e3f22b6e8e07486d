// The three precomputed models: their structures, storage, clear, zeroing
// and factorisation against the general solver, and their binding to loaded
// models.
#include "physics/precomputedmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "multibodycar.h"
#include "physics/multibodymodel.h"
#include "physics/sparsesymmetricsolver.h"
#include "tempfolder.h"

namespace {

// Marks entries that must not be read: a NaN that enters a sum spreads to the result and fails the
// comparisons there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A coupling pattern written as groups of unknowns and the groups each is
// coupled with.
struct Group {
  // Both ends are inclusive. A group may own two separate ranges, as 0-2 and 6-7 do in the first
  // pattern.
  std::vector<std::pair<int, int>> ranges;
  // Indices into Pattern::groups, without the group itself. Each coupling has to be listed in both
  // groups, because Coupled reads only the list of its first argument.
  std::vector<int> coupled;
};

// The expected shape of one precomputed model, from which the tests derive each row's span and the
// number of couplings. The groups must cover 0 to n - 1 without a gap.
struct Pattern {
  int n;
  std::vector<Group> groups;
  // The sum of Hi - Lo + 1 over the rows, so uncoupled entries inside a span are counted too.
  int storedValues;
  // Coupled pairs u < v, without the diagonal. For the first pattern: 8 groups of 5 give 8 * 10 =
  // 80 inside the groups, and 10 coupled pairs of groups give 10 * 25 = 250, together 330.
  int pairs;

  int GroupOf(int u) const {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (auto [first, last] : groups[g].ranges) {
        if (u >= first && u <= last) return static_cast<int>(g);
      }
    }
    return -1;
  }
  // Needs both unknowns in range: the -1 that GroupOf gives for others would index outside the
  // groups.
  bool Coupled(int u, int v) const {
    const int gu = GroupOf(u), gv = GroupOf(v);
    const auto& list = groups[static_cast<std::size_t>(gu)].coupled;
    return u == v || gu == gv || std::find(list.begin(), list.end(), gv) != list.end();
  }
  // The first column stored for row i. Starting from i itself keeps the diagonal inside the span.
  int Lo(int i) const {
    int lo = i;
    for (int j = 0; j < n; ++j) lo = Coupled(i, j) ? std::min(lo, j) : lo;
    return lo;
  }
  // The last column stored for row i. In the first pattern unknown 3 reaches from 3 to 29, through
  // its own group and the coupled 25-29, so its row holds 27 values.
  int Hi(int i) const {
    int hi = i;
    for (int j = 0; j < n; ++j) hi = Coupled(i, j) ? std::max(hi, j) : hi;
    return hi;
  }
};

// Indexed like GetPrecomputedModel: entry i describes model i.
const Pattern kPatterns[3] = {
    {40,
     {{{{0, 2}, {6, 7}}, {4}},
      {{{3, 5}, {8, 9}}, {5}},
      {{{10, 12}, {16, 17}}, {6}},
      {{{13, 15}, {18, 19}}, {7}},
      {{{20, 24}}, {0, 5, 6, 7}},
      {{{25, 29}}, {1, 4, 6, 7}},
      {{{30, 34}}, {2, 4, 5, 7}},
      {{{35, 39}}, {3, 4, 5, 6}}},
     1190,
     330},
    {34,
     {{{{0, 9}}, {2}},
      {{{10, 14}}, {4}},
      {{{15, 17}, {21, 21}}, {0, 4, 5}},
      {{{18, 20}, {22, 23}}, {5}},
      {{{24, 28}}, {1, 2, 5}},
      {{{29, 33}}, {2, 3, 4}}},
     746,
     246},
    {34,
     {{{{0, 9}}, {3}},
      {{{10, 14}}, {4}},
      {{{15, 19}}, {5}},
      {{{20, 23}}, {0, 4, 5}},
      {{{24, 28}}, {1, 3, 5}},
      {{{29, 33}}, {2, 3, 4}}},
     781,
     246},
};

// A dense n x n matrix with its row pointers.
struct Dense {
  explicit Dense(int size, double fill = 0.0)
      : n(size), values(static_cast<std::size_t>(size * size), fill), rows(static_cast<std::size_t>(size)) {
    Link();
  }
  // The row pointers lead into the matrix's own values, so a copy has to link its own; copied
  // pointers would still lead into the other matrix. Assignment is deleted for the same reason.
  Dense(const Dense& other) : n(other.n), values(other.values), rows(other.rows.size()) { Link(); }
  Dense& operator=(const Dense&) = delete;
  void Link() {
    for (int r = 0; r < n; ++r) rows[static_cast<std::size_t>(r)] = &values[static_cast<std::size_t>(r * n)];
  }
  double& at(int r, int c) { return rows[static_cast<std::size_t>(r)][c]; }
  int n;
  std::vector<double> values;
  std::vector<double*> rows;
};

// 1 at coupled entries; whatever `other` is on and below the diagonal.
Dense Structure(const Pattern& p, double other = 0.0) {
  Dense s(p.n);
  for (int r = 0; r < p.n; ++r) {
    // The diagonal gets `other` as well, so a caller can put anything there and on the lower side
    // to show that only the entries above it decide.
    for (int c = 0; c < p.n; ++c) s.at(r, c) = c <= r ? other : (p.Coupled(r, c) ? 1.0 : 0.0);
  }
  return s;
}

// Goes on after the first match, so that a structure fitting two models is noticed. Returns -1
// when nothing fits.
int FittingModel(const Dense& structure) {
  int found = -1;
  for (int index = 0; index < 3; ++index) {
    if (GetPrecomputedModel(index)->FitsStructure(structure.rows.data(), structure.n)) {
      EXPECT_EQ(found, -1) << "fits two models";
      found = index;
    }
  }
  return found;
}

TEST(PrecomputedModelTest, ThereAreThreeModels) {
  EXPECT_EQ(GetPrecomputedModel(-1), nullptr);
  EXPECT_EQ(GetPrecomputedModel(3), nullptr);
  for (int index = 0; index < 3; ++index) {
    ASSERT_NE(GetPrecomputedModel(index), nullptr);
    EXPECT_TRUE(GetPrecomputedModel(index)->HasSize(kPatterns[index].n));
    EXPECT_FALSE(GetPrecomputedModel(index)->HasSize(kPatterns[index].n + 1));
  }
}

TEST(PrecomputedModelTest, EachStructureFitsItsOwnModelOnly) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const Pattern& p = kPatterns[index];
    int pairs = 0;
    for (int u = 0; u < p.n; ++u) {
      for (int v = u + 1; v < p.n; ++v) pairs += p.Coupled(u, v) ? 1 : 0;
    }
    ASSERT_EQ(pairs, p.pairs);
    // Only the entries above the diagonal count; NaN counts as non-zero.
    EXPECT_EQ(FittingModel(Structure(p)), index);
    EXPECT_EQ(FittingModel(Structure(p, kNaN)), index);
    Dense withNaN = Structure(p, 7.0);
    // Unknowns 0 and 1 share a group in all three patterns, so a coupled entry becomes NaN here
    // and must still count as coupled.
    withNaN.at(0, 1) = withNaN.at(0, 1) != 0.0 ? kNaN : 0.0;
    EXPECT_EQ(FittingModel(withNaN), index);

    // One coupling more or less, anywhere, fits nothing.
    for (const auto& [r, c] : {std::pair{0, 1}, std::pair{0, p.n - 1}, std::pair{p.n - 2, p.n - 1},
                               std::pair{p.n / 2, p.n / 2 + 3}, std::pair{5, 30}}) {
      Dense changed = Structure(p);
      // Flips the entry: a coupling is removed, or one is added where there was none. For the
      // first pattern (0, 1) is removed and (0, 39) is added.
      changed.at(r, c) = changed.at(r, c) != 0.0 ? 0.0 : -1.0;
      EXPECT_EQ(FittingModel(changed), -1) << r << "," << c;
    }
    // The same structure at another size fits nothing.
    EXPECT_FALSE(GetPrecomputedModel(index)->FitsStructure(Structure(p).rows.data(), p.n - 1));
  }
  // Fully coupled matrices at the sizes next to 34 and 40, and at the degenerate sizes 0 and 1.
  for (int n : {0, 1, 33, 35, 39, 41}) {
    Dense full(n, 1.0);
    EXPECT_EQ(FittingModel(full), -1) << n;
  }
}

TEST(PrecomputedModelTest, StorageHoldsEachRowsSpanOneAfterAnother) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const Pattern& p = kPatterns[index];
    PrecomputedModel& model = *GetPrecomputedModel(index);
    const double* storage = model.GetStorage();
    double** rows = model.GetRows();
    std::ptrdiff_t next = 0;
    for (int i = 0; i < p.n; ++i) {
      // Row pointers are indexed by the full column number, although a row's storage starts only
      // at its Lo column. In the first pattern row 0 spans columns 0-24, so row 1 must start at
      // offset 25.
      EXPECT_EQ(&rows[i][p.Lo(i)] - storage, next) << i;
      next += p.Hi(i) - p.Lo(i) + 1;
    }
    EXPECT_EQ(next, p.storedValues);
  }
}

TEST(PrecomputedModelTest, ClearZeroesThePatternAboveTheDiagonalAndTheRightSide) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const Pattern& p = kPatterns[index];
    PrecomputedModel& model = *GetPrecomputedModel(index);
    // A non-zero fill, so that untouched entries can be told from cleared ones.
    std::fill(model.GetStorage(), model.GetStorage() + p.storedValues, 5.0);
    std::fill(model.GetRightSide(), model.GetRightSide() + p.n, 5.0);
    model.Clear();
    int clearedInMatrix = 0;
    for (int i = 0; i < p.storedValues; ++i) clearedInMatrix += model.GetStorage()[i] == 0.0 ? 1 : 0;
    // The exact count also covers the uncoupled entries inside the spans, which the loop below
    // skips. In the first model 330 + 40 = 370 of the 1190 values become 0 and the rest keep their
    // 5.
    EXPECT_EQ(clearedInMatrix, p.pairs + p.n);
    for (int i = 0; i < p.n; ++i) EXPECT_EQ(model.GetRightSide()[i], 0.0);
    double** rows = model.GetRows();
    for (int r = 0; r < p.n; ++r) {
      for (int c = p.Lo(r); c <= p.Hi(r); ++c) {
        if (!p.Coupled(r, c)) continue;
        EXPECT_EQ(rows[r][c], c >= r ? 0.0 : 5.0) << r << "," << c;
      }
    }
  }
}

// Fills the model's upper triangle with a random positive definite matrix of
// its pattern (NaN below the diagonal) and a random right side; returns the
// same system as a dense matrix.
Dense FillRandom(const Pattern& p, PrecomputedModel& model, std::mt19937& random) {
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  Dense dense(p.n);
  double** rows = model.GetRows();
  for (int r = 0; r < p.n; ++r) {
    for (int c = p.Lo(r); c <= p.Hi(r); ++c) {
      if (!p.Coupled(r, c)) continue;
      // The second pass overwrites the diagonal and the upper side; below the diagonal the NaN
      // stays and would show up in the solution if Solve read it before writing it.
      rows[r][c] = kNaN;
      if (c < r) dense.at(r, c) = dense.at(c, r) = value(random);
    }
  }
  // Runs after the first pass because a row's sum needs its entries on both sides of the diagonal.
  for (int r = 0; r < p.n; ++r) {
    double sum = 1.0;
    for (int c = 0; c < p.n; ++c) sum += std::abs(dense.at(r, c));
    // The added value is at least -1, so the diagonal is never smaller than the sum of the other
    // magnitudes in its row. With a sum of 3.2 it lies between 3.2 and 5.2.
    dense.at(r, r) = sum + value(random);
    for (int c = r; c <= p.Hi(r); ++c) {
      if (p.Coupled(r, c)) rows[r][c] = dense.at(r, c);
    }
    model.GetRightSide()[r] = 10 * value(random);
  }
  return dense;
}

// The general solver on a dense copy of the system.
std::vector<double> GeneralSolution(const Pattern& p, Dense system, std::vector<double> b) {
  SparseSymmetricSolver solver;
  EXPECT_TRUE(solver.Analyse(Structure(p, 1.0).rows.data(), p.n));
  EXPECT_TRUE(solver.Solve(system.rows.data(), b.data(), p.n));
  return b;
}

TEST(PrecomputedModelTest, SolvesAsTheGeneralSolverDoes) {
  std::mt19937 random(11);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const Pattern& p = kPatterns[index];
    PrecomputedModel& model = *GetPrecomputedModel(index);
    for (int trial = 0; trial < 5; ++trial) {
      model.Clear();
      const Dense dense = FillRandom(p, model, random);
      // Copied before Solve, which replaces the right side with the solution.
      const std::vector<double> b(model.GetRightSide(), model.GetRightSide() + p.n);
      ASSERT_TRUE(model.Solve());
      const std::vector<double> general = GeneralSolution(p, dense, b);
      for (int i = 0; i < p.n; ++i) {
        EXPECT_NEAR(model.GetRightSide()[i], general[static_cast<std::size_t>(i)],
                    1e-9 * std::abs(general[static_cast<std::size_t>(i)]))
            << i;
      }
      // And A x = b holds.
      for (int r = 0; r < p.n; ++r) {
        double sum = 0.0;
        for (int c = 0; c < p.n; ++c) sum += dense.rows[r][c] * model.GetRightSide()[c];
        // Unlike the relative bound above, this one adds 1, so that a right side near zero does
        // not ask for an exact match.
        EXPECT_NEAR(sum, b[static_cast<std::size_t>(r)], 1e-9 * (1 + std::abs(b[static_cast<std::size_t>(r)])));
      }
    }
  }
}

// The factorisation as the precomputed models promise to compute it, written
// plainly over a dense copy: every sum over the coupled unknowns in
// ascending order, added up by SparseSymmetricSolver::SumOfTerms.
std::vector<double> PlainSolution(const Pattern& p, Dense a, std::vector<double> b) {
  const int n = p.n;
  // Rounding depends on the order and grouping of the additions, so the terms are collected first
  // and added by the solver's own routine; a plain running sum could differ in the last bits.
  auto sum = [](const std::vector<std::pair<double, double>>& terms) {
    return SparseSymmetricSolver::SumOfTerms(static_cast<std::int32_t>(terms.size()), [&](std::int32_t k) {
      return terms[static_cast<std::size_t>(k)].first * terms[static_cast<std::size_t>(k)].second;
    });
  };
  std::vector<std::pair<double, double>> terms;
  for (int i = 0; i < n; ++i) {
    terms.clear();
    for (int q = 0; q < i; ++q) {
      if (p.Coupled(i, q)) terms.emplace_back(a.at(i, q), a.at(q, i));
    }
    a.at(i, i) -= sum(terms);
    const double d = 1.0 / a.at(i, i);
    for (int r = i + 1; r < n; ++r) {
      // Skipping uncoupled entries loses nothing: in all three patterns the later unknowns coupled
      // with any one unknown are also coupled with each other, so elimination creates no new
      // entries.
      if (!p.Coupled(r, i)) continue;
      terms.clear();
      for (int q = 0; q < i; ++q) {
        if (p.Coupled(q, i) && p.Coupled(r, q)) terms.emplace_back(a.at(q, i), a.at(r, q));
      }
      a.at(r, i) -= sum(terms);
      // The unscaled value below the diagonal must be kept, since later sums multiply it with the
      // scaled one above.
      a.at(i, r) = d * a.at(r, i);
    }
    terms.clear();
    for (int q = 0; q < i; ++q) {
      if (p.Coupled(i, q)) terms.emplace_back(a.at(i, q), b[static_cast<std::size_t>(q)]);
    }
    // Forward substitution runs along with the factorisation; it needs only the finished row i and
    // the earlier entries of b.
    b[static_cast<std::size_t>(i)] = d * (b[static_cast<std::size_t>(i)] - sum(terms));
  }
  // The upper factor has an implied diagonal of 1, so the last unknown is already solved and
  // nothing is divided here.
  for (int i = n - 2; i >= 0; --i) {
    terms.clear();
    for (int c = i + 1; c < n; ++c) {
      if (p.Coupled(i, c)) terms.emplace_back(a.at(i, c), b[static_cast<std::size_t>(c)]);
    }
    b[static_cast<std::size_t>(i)] -= sum(terms);
  }
  return b;
}

// Bit for bit the plain factorisation, also where unknowns are coupled with
// nothing but zeros of either sign: the sums of their rows are sums of
// zeros, whose sign shows how they were added up.
TEST(PrecomputedModelTest, SolvesBitForBitAsThePlainFactorisation) {
  std::mt19937 random(23);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const Pattern& p = kPatterns[index];
    PrecomputedModel& model = *GetPrecomputedModel(index);
    for (int trial = 0; trial < 6; ++trial) {
      model.Clear();
      Dense dense = FillRandom(p, model, random);
      double** rows = model.GetRows();
      // The first trial keeps the random couplings; the later ones change the signs of the zeros
      // with the trial number.
      if (trial > 0) {
        for (int u : {0, 1, p.n / 2, p.n - 2, p.n - 1}) {
          for (int c = 0; c < p.n; ++c) {
            if (c == u || !p.Coupled(u, c)) continue;
            // The formula is symmetric in c and u, so a pair reached from both of its unknowns
            // gets the same sign twice. With trial 1, the pair 0 and 2 gets 0.0 and the pair 0 and
            // 1 gets -0.0.
            const double zero = (c + u + trial) % 3 == 0 ? 0.0 : -0.0;
            dense.at(u, c) = dense.at(c, u) = zero;
            // Only the upper side of the model is set, as the lower one keeps its NaN. The
            // diagonal stays as it was, so the matrix remains positive definite.
            rows[std::min(u, c)][std::max(u, c)] = zero;
          }
          model.GetRightSide()[u] = (u + trial) % 2 == 0 ? -0.0 : 0.0;
        }
      }
      const std::vector<double> b(model.GetRightSide(), model.GetRightSide() + p.n);
      ASSERT_TRUE(model.Solve());
      const std::vector<double> plain = PlainSolution(p, dense, b);
      for (int i = 0; i < p.n; ++i) {
        // Compares bits because 0.0 == -0.0 would hide a wrong sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(model.GetRightSide()[i]),
                  std::bit_cast<std::uint64_t>(plain[static_cast<std::size_t>(i)]))
            << "trial " << trial << " unknown " << i << ": " << model.GetRightSide()[i] << " against "
            << plain[static_cast<std::size_t>(i)];
      }
    }
  }
}

TEST(PrecomputedModelTest, ZeroUnknownForcesItsValueToZero) {
  std::mt19937 random(5);
  const Pattern& p = kPatterns[0];
  PrecomputedModel& model = *GetPrecomputedModel(0);
  model.Clear();
  FillRandom(p, model, random);
  const std::vector<double> storage(model.GetStorage(), model.GetStorage() + p.storedValues);
  // Indices outside 0-39 must change nothing. The storage holds NaN below the diagonal, which
  // never equals itself, hence the comparison of bits.
  for (int k : {-1, 40, 1000, std::numeric_limits<int>::min()}) {
    model.ZeroUnknown(k);
    for (int i = 0; i < p.storedValues; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(model.GetStorage()[i]),
                std::bit_cast<std::uint64_t>(storage[static_cast<std::size_t>(i)]))
          << k;
    }
  }
  for (int k : {0, 7, 23, 39}) {
    SCOPED_TRACE(k);
    model.Clear();
    FillRandom(p, model, random);
    // Has to come between filling and solving: it changes the assembled system, and the zero shows
    // only in the solution.
    model.ZeroUnknown(k);
    ASSERT_TRUE(model.Solve());
    EXPECT_EQ(model.GetRightSide()[k], 0.0);
  }
}

TEST(PrecomputedModelTest, SingularOrNonFiniteSystemIsReported) {
  const Pattern& p = kPatterns[1];
  PrecomputedModel& model = *GetPrecomputedModel(1);
  std::mt19937 random(3);
  model.Clear();
  FillRandom(p, model, random);
  // Unknown 12 is coupled only with 10-14: with its column above the
  // diagonal and its diagonal 0, its pivot is 0.
  model.GetRows()[12][12] = 0.0;
  // 10 and 11 are the only lower-numbered unknowns coupled with 12, so nothing is subtracted from
  // its diagonal and the pivot stays 0 - 0 = 0.
  for (int r = 10; r < 12; ++r) model.GetRows()[r][12] = 0.0;
  EXPECT_FALSE(model.Solve());

  // Filled afresh, so the matrix is regular again and the refusal below comes from the NaN on the
  // right side alone.
  model.Clear();
  FillRandom(p, model, random);
  model.GetRightSide()[3] = kNaN;
  EXPECT_FALSE(model.Solve());
}

// Loads a sample car twice, one copy solved by the general solver, and puts
// both into the same moving, loaded state.
struct CarPair {
  explicit CarPair(const char* file) {
    for (MultibodyModel* model : {&bound, &general}) {
      EXPECT_EQ(model->Load(CarModelPath(file), 0, folder.folder()), 0);
      // Seeded anew for each copy, so both draw the same numbers. The braces around the vector
      // components fix the order of the draws.
      std::mt19937 random(17);
      std::uniform_real_distribution<double> value(-1.0, 1.0);
      for (RigidBody& b : model->bodies) {
        // Up to 2 mm per axis pulls the constraints slightly apart, so their position errors enter
        // the right side too.
        b.position += Vector3d{value(random), value(random), value(random)} * 0.002;
        b.velocity = Vector3d{value(random), value(random), value(random)} * 3.0;
        b.SetAngularVelocity(Vector3d{value(random), value(random), value(random)} * 4.0);
        b.force = Vector3d{value(random), value(random), value(random)} * 1000.0;
        b.torque = Vector3d{value(random), value(random), value(random)} * 100.0;
      }
    }
    // Comes after loading, since it is meant to replace the model that the load has bound.
    general.UseGeneralSolver();
  }
  TempFolder folder;
  MultibodyModel bound;
  MultibodyModel general;
};

TEST(PrecomputedModelTest, LoadedCarsSolveAsWithTheGeneralSolver) {
  // The physics samples, then the sample cars' own models, whose fuel tank
  // and driver's head are bodies without constraints.
  for (const char* file : {"velora_ind4.pm", "velora_rigidrear.pm", "velora_rigidrear4link.pm",
                           "../GameData/Vehicles/Meridian/Arvane/A9GT.pm", "../GameData/Vehicles/Meridian/Korrel/K17GT.pm",
                           "../GameData/Vehicles/Meridian/Tessaro/VentoPace.pm"}) {
    SCOPED_TRACE(file);
    CarPair cars(file);
    ASSERT_NE(cars.bound.BoundModel(), nullptr);
    ASSERT_EQ(cars.general.BoundModel(), nullptr);
    const int n = cars.bound.UnknownCount();
    // Without and with switched-off constraints (a wheel's bearing and a bar).
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {
        for (MultibodyModel* model : {&cars.bound, &cars.general}) {
          // The flags stay set, so the round without them has to run first. Both copies get the
          // same ones.
          model->joints[1].flags |= ModelJoint::kSwitchedOff;
          model->hinges[1].flags |= ModelHinge::kSwitchedOff;
          model->bars[3].flags |= ModelBar::kSwitchedOff;
        }
      }
      ASSERT_TRUE(cars.bound.Solve());
      const std::vector<double> bound(cars.bound.RightSide(), cars.bound.RightSide() + n);
      ASSERT_TRUE(cars.general.Solve());
      double largest = 0.0;
      for (int i = 0; i < n; ++i) largest = std::max(largest, std::abs(bound[static_cast<std::size_t>(i)]));
      // Guards against an empty comparison: two solutions of zeros would also agree.
      ASSERT_GT(largest, 1.0);
      for (int i = 0; i < n; ++i) {
        const double g = cars.general.RightSide()[i];
        // The bound is purely relative, so where the general solver gives 0 the bound model must
        // give exactly 0.
        EXPECT_NEAR(bound[static_cast<std::size_t>(i)], g, 1e-9 * std::abs(g)) << "round " << round << " unknown " << i;
      }
      if (round == 1) {
        const std::int32_t k = cars.bound.bars[3].positiveAttachment->firstUnknown;
        EXPECT_EQ(bound[static_cast<std::size_t>(k)], 0.0);
      }
    }
  }
}

TEST(PrecomputedModelTest, ModelWithoutOneBarUsesTheGeneralSolver) {
  TempFolder folder;
  std::string text = ReadWholeFile(CarModelPath("velora_ind4.pm"));
  const std::size_t bar = text.find("[BAR]\nname=rr_toe_link");
  ASSERT_NE(bar, std::string::npos);
  // Removes the section together with the blank line that ends it: the 2 stands for the two
  // newlines found.
  text.erase(bar, text.find("\n\n", bar) + 2 - bar);
  WriteWholeFile(folder / "seven_corners.pm", text);
  MultibodyModel model;
  ASSERT_EQ(model.Load(folder / "seven_corners.pm", 0, folder.folder()), 0);
  // The bar took one of the car's 40 unknowns, and no precomputed model has size 39, so the load
  // leaves the model unbound.
  EXPECT_EQ(model.UnknownCount(), 39);
  EXPECT_EQ(model.BoundModel(), nullptr);
  EXPECT_TRUE(model.Solve());
}

TEST(PrecomputedModelTest, StorageServesTheNextModelAfterABoundOneIsGone) {
  TempFolder folder;
  std::vector<double> first;
  {
    CarPair cars("velora_ind4.pm");
    ASSERT_TRUE(cars.bound.Solve());
    // Copied out because the bound car solves in the precomputed model's shared storage, which the
    // next car uses again.
    first.assign(cars.bound.RightSide(), cars.bound.RightSide() + 40);
  }
  CarPair again("velora_ind4.pm");
  ASSERT_EQ(again.bound.BoundModel(), GetPrecomputedModel(0));
  ASSERT_TRUE(again.bound.Solve());
  // Both cars start from the same seed, so exact equality shows that nothing left in the storage
  // by the first one reaches the second solution.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(again.bound.RightSide()[i], first[static_cast<std::size_t>(i)]);
}

}  // namespace
