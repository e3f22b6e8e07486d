#include "foundation/math/linearsolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A system held as rows of n + 1 doubles with its row pointers.
struct System {
  explicit System(std::vector<std::vector<double>> values) : rows(std::move(values)) {
    for (auto& row : rows) pointers.push_back(row.data());
  }
  int Solve() { return SolveLinearSystem(pointers.data(), static_cast<int>(pointers.size())); }
  double Solution(std::size_t i) const { return pointers[i][pointers.size()]; }

  std::vector<std::vector<double>> rows;
  std::vector<double*> pointers;
};

TEST(LinearSystemTest, SolvesWithRowExchangeAtZeroPivots) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> rows;
    std::vector<double> solution;
  };
  const Case cases[] = {
      {"first pivot zero", {{0, 1, 2}, {1, 0, 3}}, {3, 2}},
      {"pivot already one", {{1, 2, 5}, {3, 4, 11}}, {1, 2}},
      {"zero pivot met later", {{1, 1, 1, 6}, {1, 1, 2, 9}, {2, 3, 1, 11}}, {1, 2, 3}},
      // The cubic fit x(s) = c3 s^3 + c2 s^2 + c1 s + c0 through x(0) = 1,
      // x'(0) = -2, x(2) = 5, x'(2) = 7: c = (0.25, 1.5, -2, 1).
      {"hermite cubic",
       {{0, 0, 0, 1, 1}, {0, 0, 1, 0, -2}, {8, 4, 2, 1, 5}, {12, 4, 1, 0, 7}},
       {0.25, 1.5, -2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System system(c.rows);
    ASSERT_EQ(system.Solve(), 0);
    for (std::size_t i = 0; i < c.solution.size(); ++i) EXPECT_NEAR(system.Solution(i), c.solution[i], 1e-12) << i;
  }
}

TEST(LinearSystemTest, SingularSystemsFail) {
  System zeroColumn({{0, 1, 1}, {0, 2, 3}});
  EXPECT_EQ(zeroColumn.Solve(), -1);
  System dependent({{1, 2, 3}, {2, 4, 6}});
  EXPECT_EQ(dependent.Solve(), -1);
}

TEST(LinearSystemTest, RowOperationsKeepToTheirRange) {
  double a[] = {1, 2, 3, 4, 5};
  double b[] = {10, 20, 30, 40, 50};
  SwapRowRange(a, b, 1, 3);
  EXPECT_EQ(std::vector<double>(a, a + 5), (std::vector<double>{1, 20, 30, 40, 5}));
  EXPECT_EQ(std::vector<double>(b, b + 5), (std::vector<double>{10, 2, 3, 4, 50}));

  // Exact zeros of the source are skipped: an infinite factor leaves those
  // targets alone instead of making them NaN.
  double target[] = {1, 1, 1, 1, 1};
  const double source[] = {7, 0, 2, 0, 7};
  AddScaledRow(target, source, 0.5, 1, 3);
  EXPECT_EQ(std::vector<double>(target, target + 5), (std::vector<double>{1, 1, 2, 1, 1}));
  AddScaledRow(target, source, std::numeric_limits<double>::infinity(), 1, 3);
  EXPECT_EQ(target[1], 1.0);
  EXPECT_EQ(target[3], 1.0);
  EXPECT_TRUE(std::isinf(target[2]));
}

}  // namespace
