#include "physics/precomputedmodel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "physics/doublepair.h"
#include "physics/sparsesymmetricsolver.h"

namespace {

// Unknowns first..last (both included) belong to group `group`.
struct UnknownRange {
  std::int32_t first;
  std::int32_t last;
  std::int32_t group;
};

// The coupling patterns. Two different unknowns are coupled when they lie in
// one group or in two groups marked as coupled (bit g of coupledGroups[h]).
// Their order is an elimination order without fill-in.

// A chassis (groups 4-7: five bars from the chassis to each upright) and four
// wheels, each held on its upright by a joint and a hinge (groups 0-3).
struct Pattern0 {
  static constexpr std::int32_t n = 40;
  static constexpr std::array<UnknownRange, 12> ranges{{{0, 2, 0},
                                                        {3, 5, 1},
                                                        {6, 7, 0},
                                                        {8, 9, 1},
                                                        {10, 12, 2},
                                                        {13, 15, 3},
                                                        {16, 17, 2},
                                                        {18, 19, 3},
                                                        {20, 24, 4},
                                                        {25, 29, 5},
                                                        {30, 34, 6},
                                                        {35, 39, 7}}};
  static constexpr std::array<std::uint32_t, 8> coupledGroups{1u << 4, 1u << 5, 1u << 6, 1u << 7,
                                                              0xE1u,   0xD2u,   0xB4u,   0x78u};
};

// A rigid rear axle: both rear wheels' joints and hinges on the axle (group
// 0), the axle on the chassis (group 2); the front wheels on their uprights
// (groups 1 and 3) and the uprights on the chassis (groups 4 and 5).
struct Pattern1 {
  static constexpr std::int32_t n = 34;
  static constexpr std::array<UnknownRange, 8> ranges{
      {{0, 9, 0}, {10, 14, 1}, {15, 17, 2}, {18, 20, 3}, {21, 21, 2}, {22, 23, 3}, {24, 28, 4}, {29, 33, 5}}};
  static constexpr std::array<std::uint32_t, 6> coupledGroups{1u << 2, 1u << 4, 0x31u, 1u << 5, 0x26u, 0x1Cu};
};

// The structure of Pattern1 with the unknowns in another order: the axle on
// the chassis is group 3, the second front wheel on its upright group 2.
struct Pattern2 {
  static constexpr std::int32_t n = 34;
  static constexpr std::array<UnknownRange, 6> ranges{
      {{0, 9, 0}, {10, 14, 1}, {15, 19, 2}, {20, 23, 3}, {24, 28, 4}, {29, 33, 5}}};
  static constexpr std::array<std::uint32_t, 6> coupledGroups{1u << 3, 1u << 4, 1u << 5, 0x31u, 0x2Au, 0x1Cu};
};

// Everything derived from a pattern at build time: the storage layout, the
// run lengths of the structure test, the entries a clear touches and the
// factorisation written out as lists of storage offsets.
template <typename P>
struct Layout {
  static constexpr std::int32_t n = P::n;

  static constexpr std::array<std::int32_t, n> groupOf = [] {
    std::array<std::int32_t, n> group{};
    for (const UnknownRange& range : P::ranges) {
      for (std::int32_t u = range.first; u <= range.last; ++u) group[static_cast<std::size_t>(u)] = range.group;
    }
    return group;
  }();

  static constexpr bool Coupled(std::int32_t u, std::int32_t v) {
    const std::int32_t gu = groupOf[static_cast<std::size_t>(u)];
    const std::int32_t gv = groupOf[static_cast<std::size_t>(v)];
    return u == v || gu == gv || (P::coupledGroups[static_cast<std::size_t>(gu)] >> gv & 1u) != 0;
  }

  // lo(i), hi(i) and where row i begins in the block.
  struct Rows {
    std::array<std::int32_t, n> lo{};
    std::array<std::int32_t, n> hi{};
    std::array<std::int32_t, n> start{};
    std::int32_t storageSize = 0;
  };
  static constexpr Rows rows = [] {
    Rows r;
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t lo = i, hi = i;
      for (std::int32_t j = 0; j < n; ++j) {
        if (Coupled(i, j)) {
          lo = std::min(lo, j);
          hi = std::max(hi, j);
        }
      }
      const auto at = static_cast<std::size_t>(i);
      r.lo[at] = lo;
      r.hi[at] = hi;
      r.start[at] = r.storageSize;
      r.storageSize += hi - lo + 1;
    }
    return r;
  }();
  static constexpr std::int32_t storageSize = rows.storageSize;

  static constexpr std::int32_t Offset(std::int32_t r, std::int32_t c) {
    return rows.start[static_cast<std::size_t>(r)] + c - rows.lo[static_cast<std::size_t>(r)];
  }

  static constexpr std::int32_t CountPairs() {
    std::int32_t count = 0;
    for (std::int32_t u = 0; u < n; ++u) {
      for (std::int32_t v = u + 1; v < n; ++v) count += Coupled(u, v) ? 1 : 0;
    }
    return count;
  }
  static constexpr std::int32_t pairCount = CountPairs();

  // The alternating runs of coupled and uncoupled entries above the
  // diagonal, row by row, beginning with a run of coupled entries.
  template <typename Emit>
  static constexpr std::int32_t WalkRuns(Emit emit) {
    std::int32_t count = 0, length = 0;
    bool coupled = true;
    for (std::int32_t r = 0; r + 1 < n; ++r) {
      for (std::int32_t c = r + 1; c < n; ++c) {
        if (Coupled(r, c) == coupled) {
          ++length;
        } else {
          emit(count++, length);
          coupled = !coupled;
          length = 1;
        }
      }
    }
    emit(count++, length);
    return count;
  }
  static constexpr std::int32_t runCount = WalkRuns([](std::int32_t, std::int32_t) {});
  static constexpr std::array<std::int16_t, runCount> runs = [] {
    std::array<std::int16_t, runCount> lengths{};
    WalkRuns([&](std::int32_t index, std::int32_t length) {
      lengths[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(length);
    });
    return lengths;
  }();

  // The pattern entries on and above the diagonal.
  static constexpr std::int32_t clearedCount = pairCount + n;
  static constexpr std::array<std::uint16_t, clearedCount> cleared = [] {
    std::array<std::uint16_t, clearedCount> offsets{};
    std::size_t next = 0;
    for (std::int32_t r = 0; r < n; ++r) {
      for (std::int32_t c = r; c < n; ++c) {
        if (Coupled(r, c)) offsets[next++] = static_cast<std::uint16_t>(Offset(r, c));
      }
    }
    return offsets;
  }();

  // The same entries as runs of neighbouring offsets, for a clear that
  // writes each run as one block.
  struct Run {
    std::uint16_t first;
    std::uint16_t length;
  };
  template <typename Emit>
  static constexpr std::int32_t WalkClearedRuns(Emit emit) {
    std::int32_t count = 0;
    std::size_t k = 0;
    while (k < cleared.size()) {
      std::size_t end = k + 1;
      while (end < cleared.size() && cleared[end] == cleared[end - 1] + 1) ++end;
      emit(count++, Run{cleared[k], static_cast<std::uint16_t>(end - k)});
      k = end;
    }
    return count;
  }
  static constexpr std::int32_t clearedRunCount = WalkClearedRuns([](std::int32_t, Run) {});
  static constexpr std::array<Run, clearedRunCount> clearedRuns = [] {
    std::array<Run, clearedRunCount> runs{};
    WalkClearedRuns([&](std::int32_t index, Run run) { runs[static_cast<std::size_t>(index)] = run; });
    return runs;
  }();

  // The factorisation and the substitutions written out as a list of steps
  // in execution order. Each step is a sum of products of two stored values
  // (for the substitutions: a stored value and a value of the right side)
  // and what is done with it. The system is read from the upper triangle;
  // the lower one receives the scaled factor.
  enum class StepKind : std::uint8_t {
    kPivot,     // A(i, i) -= sum over p < i coupled with i of A(p, i) A(i, p)
    kEntry,     // A(i, r) -= sum over p < i coupled with i and r of A(i, p) A(p, r); A(r, i) = d A(i, r)
    kForward,   // b(i) = d (b(i) - sum over p < i coupled with i of A(p, i) b(p))
    kBackward,  // b(i) -= sum over c > i coupled with i of A(c, i) b(c)
  };
  struct Step {
    StepKind kind;
    std::int32_t unknown;
    std::int32_t target;  // the offset of A(i, i) or A(i, r)
    std::int32_t factor;  // the offset of A(r, i)
    std::int32_t firstTerm;
    std::int32_t termCount;
  };
  struct Term {
    std::uint16_t left;   // an offset in the matrix
    std::uint16_t right;  // an offset in the matrix, or an unknown of the right side
  };

  template <typename OnStep, typename OnTerm>
  static constexpr void WalkSteps(OnStep onStep, OnTerm onTerm) {
    std::int32_t terms = 0;
    auto step = [&](StepKind kind, std::int32_t i, std::int32_t target, std::int32_t factor, auto eachTerm) {
      const std::int32_t first = terms;
      eachTerm([&](std::int32_t left, std::int32_t right) { onTerm(terms++, left, right); });
      onStep(Step{kind, i, target, factor, first, terms - first});
    };
    for (std::int32_t i = 0; i < n; ++i) {
      step(StepKind::kPivot, i, Offset(i, i), 0, [&](auto term) {
        for (std::int32_t p = 0; p < i; ++p) {
          if (Coupled(i, p)) term(Offset(p, i), Offset(i, p));
        }
      });
      for (std::int32_t r = i + 1; r < n; ++r) {
        if (!Coupled(r, i)) continue;
        step(StepKind::kEntry, i, Offset(i, r), Offset(r, i), [&](auto term) {
          for (std::int32_t p = 0; p < i; ++p) {
            if (Coupled(p, i) && Coupled(r, p)) term(Offset(i, p), Offset(p, r));
          }
        });
      }
      step(StepKind::kForward, i, 0, 0, [&](auto term) {
        for (std::int32_t p = 0; p < i; ++p) {
          if (Coupled(i, p)) term(Offset(p, i), p);
        }
      });
    }
    for (std::int32_t i = n - 2; i >= 0; --i) {
      step(StepKind::kBackward, i, 0, 0, [&](auto term) {
        for (std::int32_t c = i + 1; c < n; ++c) {
          if (Coupled(i, c)) term(Offset(c, i), c);
        }
      });
    }
  }
  struct Sizes {
    std::int32_t steps = 0;
    std::int32_t terms = 0;
  };
  static constexpr Sizes sizes = [] {
    Sizes counted;
    WalkSteps([&](const Step&) { ++counted.steps; },
              [&](std::int32_t, std::int32_t, std::int32_t) { ++counted.terms; });
    return counted;
  }();
  static constexpr std::array<Step, sizes.steps> steps = [] {
    std::array<Step, sizes.steps> all{};
    std::size_t next = 0;
    WalkSteps([&](const Step& step) { all[next++] = step; }, [](std::int32_t, std::int32_t, std::int32_t) {});
    return all;
  }();
  static constexpr std::array<Term, sizes.terms> terms = [] {
    std::array<Term, sizes.terms> all{};
    WalkSteps(
        [](const Step&) {},
        [&](std::int32_t at, std::int32_t left, std::int32_t right) {
          all[static_cast<std::size_t>(at)] = {static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right)};
        });
    return all;
  }();

  // Two steps of one column i, the entry steps of r and the next unknown
  // r + 1 or the pivot and the entry step of i + 1, whose terms multiply the
  // same factors A(i, p) over the same p: their targets lie side by side in
  // row i and so do the other factors of each term, A(p, r) and A(p, r + 1)
  // (A(p, i) and A(p, i + 1)), so that the two steps are done as one on pairs
  // of numbers. Each half of a pair rounds exactly as its own step would (a
  // product is the same in either order). Term k of the second step holds
  // the shared factor and, one place on, the second of the pair.
  enum class Pairing : std::uint8_t {
    kAlone,
    kFirst,   // done together with the next step
    kSecond,  // done by the step before
  };
  static constexpr bool Pairable(const Step& a, const Step& b) {
    if ((a.kind != StepKind::kEntry && a.kind != StepKind::kPivot) || b.kind != StepKind::kEntry ||
        a.unknown != b.unknown) {
      return false;
    }
    if (b.target != a.target + 1 || a.termCount != b.termCount) return false;
    for (std::int32_t k = 0; k < a.termCount; ++k) {
      const Term& x = terms[static_cast<std::size_t>(a.firstTerm + k)];
      const Term& y = terms[static_cast<std::size_t>(b.firstTerm + k)];
      const std::int32_t shared = a.kind == StepKind::kPivot ? x.right : x.left;
      const std::int32_t first = a.kind == StepKind::kPivot ? x.left : x.right;
      if (y.left != shared || y.right != first + 1) return false;
    }
    return true;
  }
  static constexpr std::array<Pairing, sizes.steps> pairing = [] {
    std::array<Pairing, sizes.steps> roles{};
    for (std::size_t s = 0; s + 1 < roles.size(); ++s) {
      if (roles[s] != Pairing::kAlone || !Pairable(steps[s], steps[s + 1])) continue;
      roles[s] = Pairing::kFirst;
      roles[s + 1] = Pairing::kSecond;
    }
    return roles;
  }();
};

// One precomputed model over its pattern; all of its state is static storage
// of its own class.
template <typename P>
class PatternModel : public PrecomputedModel {
  using L = Layout<P>;

 public:
  PatternModel() {
    for (std::int32_t i = 0; i < L::n; ++i) {
      const auto at = static_cast<std::size_t>(i);
      rows_[at] = storage_.data() + (L::rows.start[at] - L::rows.lo[at]);
    }
  }

  double* GetRightSide() override { return rightSide_.data(); }
  double* GetStorage() override { return storage_.data(); }
  double** GetRows() override { return rows_.data(); }
  bool HasSize(std::int32_t size) const override { return size == L::n; }

  bool FitsStructure(const double* const* structureRows, std::int32_t size) const override {
    if (size != L::n) return false;
    std::size_t run = 0;
    std::int32_t length = 0;
    bool nonZero = true;
    for (std::int32_t r = 0; r + 1 < L::n; ++r) {
      for (std::int32_t c = r + 1; c < L::n; ++c) {
        if ((structureRows[r][c] != 0.0) == nonZero) {
          ++length;
          continue;
        }
        if (run >= L::runs.size() || L::runs[run] != length) return false;
        ++run;
        nonZero = !nonZero;
        length = 1;
      }
    }
    return run + 1 == L::runs.size() && L::runs[run] == length;
  }

  bool Solve() override {
    double* const s = storage_.data();
    double* const b = rightSide_.data();
    double d = 0.0;
    auto factorise = [&]<std::size_t... S>(std::index_sequence<S...>) { return (RunStep<S>(s, b, d) && ...); };
    const bool factorised = factorise(std::make_index_sequence<L::steps.size()>{});
    return factorised && SparseSymmetricSolver::AllFinite(b, L::n);
  }

  void ZeroUnknown(std::int32_t k) override {
    if (static_cast<std::uint32_t>(k) >= static_cast<std::uint32_t>(L::n)) return;
    double* const* rows = rows_.data();
    for (std::int32_t p = 0; p < k; ++p) {
      if (L::Coupled(k, p)) rows[p][k] = 0.0;
    }
    rows[k][k] = 1.0;
    for (std::int32_t c = k + 1; c < L::n; ++c) {
      if (L::Coupled(c, k)) rows[k][c] = 0.0;
    }
    rightSide_[static_cast<std::size_t>(k)] = 0.0;
  }

  void Clear() override {
    // Every store written out at a constant place: neighbouring ones merge
    // into wide stores.
    [&]<std::size_t... R>(std::index_sequence<R...>) {
      (ClearRun<R>(std::make_index_sequence<L::clearedRuns[R].length>{}), ...);
    }(std::make_index_sequence<L::clearedRuns.size()>{});
    [&]<std::size_t... K>(std::index_sequence<K...>) {
      ((rightSide_[K] = 0.0), ...);
    }(std::make_index_sequence<L::n>{});
  }

 private:
  using StepKind = typename L::StepKind;

  template <std::size_t R, std::size_t... K>
  static void ClearRun(std::index_sequence<K...>) {
    ((storage_[L::clearedRuns[R].first + K] = 0.0), ...);
  }

  // The sum of a step's products as SparseSymmetricSolver::SumOfTerms forms
  // it: term k in lane k % 4, the lanes added pairwise at the end. Only lane
  // 0 starts from +0.0. Since 0.0 + x is never -0.0 (rounding to nearest),
  // lane 0 and the sum of lanes 0 and 1 are never -0.0, and adding the
  // other lanes to them gives the same double whether those lanes started
  // from +0.0 or from their first term (the two differ at most in the sign
  // of a zero). An empty lane is left out for the same reason. term(k)
  // gives a double, or a DoublePair for two paired steps at once (each half
  // summed as its own step).
  template <typename Number, std::size_t... K, typename TermAt>
  [[gnu::always_inline]] static Number SumLanes([[maybe_unused]] TermAt term, std::index_sequence<K...>) {
    constexpr std::size_t count = sizeof...(K);
    const Number zero{};
    if constexpr (count == 0) {
      return zero;
    } else {
      Number lane[4];
      ((K == 0   ? void(lane[0] = zero + term(std::integral_constant<std::size_t, K>{}))
        : K < 4 ? void(lane[K] = term(std::integral_constant<std::size_t, K>{}))
                : void(lane[K % 4] += term(std::integral_constant<std::size_t, K>{}))),
       ...);
      if constexpr (count == 1) {
        return lane[0];
      } else if constexpr (count == 2) {
        return lane[0] + lane[1];
      } else if constexpr (count == 3) {
        return (lane[0] + lane[1]) + lane[2];
      } else {
        return (lane[0] + lane[1]) + (lane[2] + lane[3]);
      }
    }
  }

  // The sum of one step's terms: term k is a stored value times a stored
  // value, or times a value of the right side in the substitutions.
  template <std::int32_t First, std::size_t Count>
  [[gnu::always_inline]] static double SumTerms(const double* s, const double* right) {
    return SumLanes<double>(
        [s, right]<std::size_t k>(std::integral_constant<std::size_t, k>) {
          constexpr typename L::Term term = L::terms[First + k];
          return s[term.left] * right[term.right];
        },
        std::make_index_sequence<Count>{});
  }

  // The sums of two paired steps, from the terms of the second step.
  template <std::int32_t First, std::size_t Count>
  [[gnu::always_inline]] static DoublePair SumPairedTerms(const double* s) {
    return SumLanes<DoublePair>(
        [s]<std::size_t k>(std::integral_constant<std::size_t, k>) {
          constexpr typename L::Term t = L::terms[First + k];
          return DoublePair{s[t.left], s[t.left]} * LoadPair(s + t.right - 1);
        },
        std::make_index_sequence<Count>{});
  }

  // One step of the factorisation; false at a pivot that counts as zero.
  template <std::size_t S>
  static bool RunStep(double* s, double* b, double& d) {
    constexpr typename L::Step step = L::steps[S];
    if constexpr (L::pairing[S] == L::Pairing::kSecond) {
      return true;
    } else if constexpr (L::pairing[S] == L::Pairing::kFirst) {
      constexpr typename L::Step next = L::steps[S + 1];
      const DoublePair value =
          LoadPair(s + step.target) -
          SumPairedTerms<next.firstTerm, static_cast<std::size_t>(next.termCount)>(s);
      if constexpr (step.kind == StepKind::kPivot) {
        if (!SparseSymmetricSolver::IsUsablePivot(value[0], s[step.target])) return false;
        StorePair(s + step.target, value);
        d = 1.0 / value[0];
        s[next.factor] = d * value[1];
      } else {
        StorePair(s + step.target, value);
        s[step.factor] = d * value[0];
        s[next.factor] = d * value[1];
      }
      return true;
    } else {
      return RunSingleStep<S>(s, b, d);
    }
  }

  template <std::size_t S>
  [[gnu::always_inline]] static bool RunSingleStep(double* s, double* b, double& d) {
    constexpr typename L::Step step = L::steps[S];
    constexpr bool substitution = step.kind == StepKind::kForward || step.kind == StepKind::kBackward;
    const double sum = SumTerms<step.firstTerm, static_cast<std::size_t>(step.termCount)>(s, substitution ? b : s);
    if constexpr (step.kind == StepKind::kPivot) {
      const double original = s[step.target];
      const double pivot = original - sum;
      if (!SparseSymmetricSolver::IsUsablePivot(pivot, original)) return false;
      s[step.target] = pivot;
      d = 1.0 / pivot;
    } else if constexpr (step.kind == StepKind::kEntry) {
      const double value = s[step.target] - sum;
      s[step.target] = value;
      s[step.factor] = d * value;
    } else if constexpr (step.kind == StepKind::kForward) {
      b[step.unknown] = d * (b[step.unknown] - sum);
    } else {
      b[step.unknown] -= sum;
    }
    return true;
  }

  static inline std::array<double, L::storageSize> storage_{};
  static inline std::array<double, L::n> rightSide_{};
  static inline std::array<double*, L::n> rows_{};
};

// The sizes that the layout must come to for each pattern: a check that the
// patterns above are the vehicle structures.
static_assert(Layout<Pattern0>::pairCount == 330 && Layout<Pattern0>::storageSize == 1190 &&
              Layout<Pattern0>::runCount == 83 && Layout<Pattern0>::clearedCount == 370);
static_assert(Layout<Pattern1>::pairCount == 246 && Layout<Pattern1>::storageSize == 746 &&
              Layout<Pattern1>::runCount == 107 && Layout<Pattern1>::clearedCount == 280);
static_assert(Layout<Pattern2>::pairCount == 246 && Layout<Pattern2>::storageSize == 781 &&
              Layout<Pattern2>::runCount == 67 && Layout<Pattern2>::clearedCount == 280);

}  // namespace

class PrecomputedModel0 final : public PatternModel<Pattern0> {};
class PrecomputedModel1 final : public PatternModel<Pattern1> {};
class PrecomputedModel2 final : public PatternModel<Pattern2> {};

namespace {

// Constructed in this order before the program entry runs; never destroyed
// before the program ends.
PrecomputedModel0 precomputedModel0;
PrecomputedModel1 precomputedModel1;
PrecomputedModel2 precomputedModel2;

}  // namespace

PrecomputedModel* GetPrecomputedModel(std::int32_t index) {
  switch (index) {
    case 0:
      return &precomputedModel0;
    case 1:
      return &precomputedModel1;
    case 2:
      return &precomputedModel2;
    default:
      return nullptr;
  }
}
