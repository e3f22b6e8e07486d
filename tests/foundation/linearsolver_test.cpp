/*
 * Runs two linear solvers and the row kernels beneath them on small systems with known answers.
 * System owns the augmented rows and hands out row pointers; a solver works in place, returns 0 or
 * -1, and leaves the solution in the last column. Solving overwrites the input, so each solver
 * gets a System built afresh from the case's rows.
 */
#include "foundation/math/linearsolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Solver = std::int32_t (*)(double* const*, std::int32_t);

// An augmented system in owned storage, handed to the solvers as row pointers.
struct System {
  // The pointers are taken after the move, from the rows' final storage; they hold only while no
  // row reallocates.
  explicit System(std::vector<std::vector<double>> r) : rows(std::move(r)) {
    for (auto& row : rows) pointers.push_back(row.data());
  }
  std::int32_t Solve(Solver solver) { return solver(pointers.data(), static_cast<std::int32_t>(rows.size())); }
  // Reads the storage, not pointers[i], so a solver that exchanged only pointers would give its
  // answers in the wrong order.
  double X(std::size_t i) const { return rows[i].back(); }

  std::vector<std::vector<double>> rows;
  std::vector<double*> pointers;
};

TEST(LinearSolverTest, RowKernelsTouchOnlyTheirRange) {
  std::vector<double> v{1, 1, 1, 1, 1, 1, 1};
  // The last argument is an inclusive end index, not a count: entries 2 to 5 are scaled and entry
  // 6 stays 1.
  ScaleDoubles(v.data(), 2, 3.0, 5);
  EXPECT_EQ(v, (std::vector<double>{1, 1, 3, 3, 3, 3, 1}));

  std::vector<double> d{1, 1, 1, 1}, s{2, 3, 4, 5};
  AxpyDoubles(d.data(), s.data(), -2.0, 1, 2);
  // 1 - 2 * 3 = -5 and 1 - 2 * 4 = -7.
  EXPECT_EQ(d, (std::vector<double>{1, -5, -7, 1}));

  std::vector<double> a{1, 2, 3, 4}, b{5, 6, 7, 8};
  SwapRowRange(a.data(), b.data(), 1, 2);
  EXPECT_EQ(a, (std::vector<double>{1, 6, 7, 4}));
  EXPECT_EQ(b, (std::vector<double>{5, 2, 3, 8}));

  // AddScaledRow skips exact zeros of the source: an infinite factor leaves
  // those entries alone instead of making them NaN.
  std::vector<double> t{1, 1, 1}, z{0, 2, 0};
  AddScaledRow(t.data(), z.data(), std::numeric_limits<double>::infinity(), 0, 2);
  EXPECT_EQ(t[0], 1.0);
  EXPECT_EQ(t[2], 1.0);
  EXPECT_TRUE(std::isinf(t[1]));
}

TEST(LinearSolverTest, BothSolversSolveHandComputedSystems) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    std::vector<double> x;
  };
  // In the case with a later zero pivot, subtracting row 0 leaves {0, 0, 1, 3} and {0, 1, 0, 2},
  // so those two must trade places.
  const Case cases[] = {
      {"zero first pivot", {{0, 1, 2}, {1, 0, 3}}, {3, 2}},
      {"three by three", {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}}, {2, 3, -1}},
      {"one by one", {{4, 2}}, {0.5}},
      {"powers", {{1, 1, 1, 1, 10}, {1, 2, 3, 4, 30}, {1, 4, 9, 16, 100}, {1, 8, 27, 64, 354}}, {1, 2, 3, 4}},
      {"zero pivot met after elimination", {{1, 1, 1, 6}, {1, 1, 2, 9}, {1, 2, 1, 8}}, {1, 2, 3}},
      {"empty", {}, {}},
  };
  const Solver solvers[] = {SolveLinearSystem, SolveLinearSystemPivoted};
  for (const Case& c : cases) {
    for (Solver solver : solvers) {
      SCOPED_TRACE(std::string(c.what) + (solver == SolveLinearSystem ? " (Gauss-Jordan)" : " (pivoted)"));
      System system(c.rows);
      ASSERT_EQ(system.Solve(solver), 0);
      for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(system.X(i), c.x[i], 1e-12) << "x" << i;
    }
  }
}

TEST(LinearSolverTest, PivotedSolverExchangesTheRows) {
  System system({{0, 1, 2}, {1, 0, 3}});
  ASSERT_EQ(system.Solve(SolveLinearSystemPivoted), 0);
  // This entry began as 0, so a 1 shows that the second row's values moved into the first row's
  // storage.
  EXPECT_EQ(system.rows[0][0], 1.0);  // the pivot keeps its value
  EXPECT_EQ(system.X(0), 3.0);
  EXPECT_EQ(system.X(1), 2.0);
}

TEST(LinearSolverTest, SingularAndUnusableSystemsAreReported) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
  };
  // The infinite case has identity coefficients, so its pivots are good and only the non-finite
  // result can fail it.
  const Case cases[] = {
      {"zero column", {{1, 0, 2, 1}, {3, 0, 4, 2}, {5, 0, 6, 3}}},
      {"dependent rows", {{1, 2, 3}, {2, 4, 6}}},
      {"all zero", {{0, 0, 0}, {0, 0, 0}}},
      {"NaN coefficient", {{nan, 1, 1}, {1, 1, 2}}},
      {"infinite right side", {{1, 0, std::numeric_limits<double>::infinity()}, {0, 1, 1}}},
  };
  const Solver solvers[] = {SolveLinearSystem, SolveLinearSystemPivoted};
  for (const Case& c : cases) {
    for (Solver solver : solvers) {
      SCOPED_TRACE(std::string(c.what) + (solver == SolveLinearSystem ? " (Gauss-Jordan)" : " (pivoted)"));
      System system(c.rows);
      EXPECT_EQ(system.Solve(solver), -1);
    }
  }
  // Called directly, because Solve takes its count from the rows and cannot pass a negative one.
  System negative({{1, 1}});
  EXPECT_EQ(SolveLinearSystem(negative.pointers.data(), -1), -1);
  EXPECT_EQ(SolveLinearSystemPivoted(negative.pointers.data(), -1), -1);
}

TEST(LinearSolverTest, TinyPivotOverflowsOnlyWithoutMagnitudePivoting) {
  // A subnormal first pivot: Gauss-Jordan divides by it and overflows, and
  // reports that instead of leaving NaNs; the pivoted solver takes the other
  // row first and solves.
  const std::vector<std::vector<double>> rows{{1e-320, 1, 1}, {1, 1, 2}};
  System plain(rows);
  // 1 / 1e-320 is about 1e320, beyond the largest double of about 1.8e308.
  EXPECT_EQ(plain.Solve(SolveLinearSystem), -1);
  System pivoted(rows);
  // With the rows exchanged, 1 - 1e-320 rounds to 1, giving x1 = 1 and x0 = 2 - 1 = 1.
  ASSERT_EQ(pivoted.Solve(SolveLinearSystemPivoted), 0);
  EXPECT_DOUBLE_EQ(pivoted.X(0), 1.0);
  EXPECT_DOUBLE_EQ(pivoted.X(1), 1.0);
}

}  // namespace
