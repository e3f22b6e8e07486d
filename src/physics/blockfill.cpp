#include "physics/blockfill.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "physics/doublepair.h"
#include "physics/rigidbody.h"

namespace {

double SideSign(std::uint8_t side) { return side != 0 ? 1.0 : -1.0; }

// How many entries of an attachment array are in use (never past its end).
template <typename Attachment>
std::size_t InUse(const std::vector<Attachment>& array, std::int32_t count) {
  return std::min(static_cast<std::size_t>(std::max(count, 0)), array.size());
}

// Calls row(g, h, unknown, sign) for every joint and hinge row of the body:
// joints (3 rows each: v + w x r), hinges (2: u1 . w and u2 . w).
template <typename Visit>
void ForEachJointOrHingeRow(const RigidBody& body, Visit&& row) {
  for (std::size_t k = 0; k < InUse(body.jointAttachments, body.jointAttachmentCount); ++k) {
    const JointAttachment& a = body.jointAttachments[k];
    const Vector3d& r = a.worldLeverArm;
    const double sign = SideSign(a.side);
    row(Vector3d{1, 0, 0}, Vector3d{0, r.z, -r.y}, a.firstUnknown, sign);
    row(Vector3d{0, 1, 0}, Vector3d{-r.z, 0, r.x}, a.firstUnknown + 1, sign);
    row(Vector3d{0, 0, 1}, Vector3d{r.y, -r.x, 0}, a.firstUnknown + 2, sign);
  }
  for (std::size_t k = 0; k < InUse(body.hingeAttachments, body.hingeAttachmentCount); ++k) {
    const HingeAttachment& a = body.hingeAttachments[k];
    const double sign = SideSign(a.side);
    row(Vector3d{}, a.worldCrossAxis1, a.firstUnknown, sign);
    row(Vector3d{}, a.worldCrossAxis2, a.firstUnknown + 1, sign);
  }
}

// The same for every row: then the bars (1 row each: n . v + (r x n) . w).
template <typename Visit>
void ForEachRow(const RigidBody& body, Visit&& row) {
  ForEachJointOrHingeRow(body, row);
  for (std::size_t k = 0; k < InUse(body.barAttachments, body.barAttachmentCount); ++k) {
    const BarAttachment& a = body.barAttachments[k];
    row(a.worldDirection, Cross(a.worldLeverArm, a.worldDirection), a.firstUnknown, SideSign(a.side));
  }
}

// The products of row i with a later row j, g_i . g_j / m + h_i W h_j, as
// (i.gm . j.g) + (i.wh . j.h) with each dot product summed from x to z. The
// shorter forms leave out terms that are a product with a zero: adding a
// zero does not change a sum, so they round as the full form does (at most
// the sign of a zero result differs, and a zero of either sign added to an
// entry of the matrix leaves the same entry). Row i comes as its six
// values gm and wh; the later rows as their components, row j at index j.
struct FirstRow {
  double gm[3];
  double wh[3];
};

struct LaterRows {
  const double* g[3];
  const double* h[3];
};

// Either row is a hinge row, whose g is zero.
double TurningOnly(const FirstRow& i, const LaterRows& rows, std::size_t j) {
  return i.wh[0] * rows.h[0][j] + i.wh[1] * rows.h[1][j] + i.wh[2] * rows.h[2][j];
}

// j is a joint row along axis k: its g is zero off k, its h zero on k.
double OntoJointRow(const FirstRow& i, const LaterRows& rows, std::size_t j, std::size_t k) {
  const std::size_t first = k == 0 ? 1 : 0;
  const std::size_t second = k == 2 ? 1 : 2;
  return i.gm[k] * rows.g[k][j] + (i.wh[first] * rows.h[first][j] + i.wh[second] * rows.h[second][j]);
}

// Adds the product of each later row j in [from, to) to its entry, two rows
// to an iteration; the products are read straight from the rows'
// components, with nothing kept in between. product(Number{}, j) gives row
// j's product as a double, or the products of rows j and j + 1 as a
// DoublePair: when the two entries lie side by side they are added to as a
// pair.
template <typename Product>
void AddRun(Product product, std::size_t from, std::size_t to, double* const*& entry) {
  std::size_t j = from;
  for (; j + 2 <= to; j += 2) {
    if (entry[1] == entry[0] + 1) {
      StorePair(entry[0], LoadPair(entry[0]) + product(DoublePair{}, j));
    } else {
      const double first = product(0.0, j);
      const double second = product(0.0, j + 1);
      *entry[0] += first;
      *entry[1] += second;
    }
    entry += 2;
  }
  if (j < to) **entry++ += product(0.0, j);
}

std::size_t CountRows(const RigidBody& body) {
  return 3 * InUse(body.jointAttachments, body.jointAttachmentCount) +
         2 * InUse(body.hingeAttachments, body.hingeAttachmentCount) +
         InUse(body.barAttachments, body.barAttachmentCount);
}

}  // namespace

void BlockFill::Fill(const RigidBody& body, double* const* rows, bool upper) {
  if (rows != placedFor_ || upper != placedUpper_ || CountRows(body) != rowCount_) PlaceEntries(body, rows, upper);
  MakeRows(body);
  const std::size_t n = rowCount_;
  const LaterRows later{{Values(kGX), Values(kGY), Values(kGZ)}, {Values(kHX), Values(kHY), Values(kHZ)}};
  const double *g0 = later.g[0], *g1 = later.g[1], *g2 = later.g[2];
  const double *h0 = later.h[0], *h1 = later.h[1], *h2 = later.h[2];
  double* const* entry = entries_.data();
  for (std::size_t a = 0; a < n; ++a) {
    const FirstRow i{{Values(kGMX)[a], Values(kGMY)[a], Values(kGMZ)[a]},
                     {Values(kWHX)[a], Values(kWHY)[a], Values(kWHZ)[a]}};
    std::size_t b = a;
    // The later joint rows' axes go round x, y, z from row a's own.
    for (std::size_t axis = a % 3; b < jointRows_; ++b) {
      **entry++ += OntoJointRow(i, later, b, axis);
      axis = axis == 2 ? 0 : axis + 1;
    }
    for (; b < hingeEnd_; ++b) **entry++ += TurningOnly(i, later, b);
    // The bar rows after them, by the kind of row a.
    const double m0 = i.gm[0], m1 = i.gm[1], m2 = i.gm[2];
    const double w0 = i.wh[0], w1 = i.wh[1], w2 = i.wh[2];
    // The turning part of a product, and its moving part along g.
    const auto turning = [&]<typename N>(N, std::size_t j) {
      return w0 * LoadNumber<N>(h0, j) + w1 * LoadNumber<N>(h1, j) + w2 * LoadNumber<N>(h2, j);
    };
    if (a < jointRows_) {
      // Row a along axis k: its g, and so its g / m, zero off k.
      const double gm = i.gm[a % 3];
      const double* g = later.g[a % 3];
      AddRun([&]<typename N>(N number, std::size_t j) { return gm * LoadNumber<N>(g, j) + turning(number, j); }, b, n,
             entry);
    } else if (a < hingeEnd_) {
      AddRun(turning, b, n, entry);
    } else {
      AddRun(
          [&]<typename N>(N number, std::size_t j) {
            return (m0 * LoadNumber<N>(g0, j) + m1 * LoadNumber<N>(g1, j) + m2 * LoadNumber<N>(g2, j)) +
                   turning(number, j);
          },
          b, n, entry);
    }
  }
}

namespace {

// Three numbers, or three pairs of them (the same component of two rows),
// with the arithmetic of Vector3d and Matrix3d written once for both.
template <typename N>
struct Triple {
  N x, y, z;
};

template <typename N>
Triple<N> CrossOf(const Triple<N>& a, const Triple<N>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Triple<double> TripleOf(const Vector3d& v) { return {v.x, v.y, v.z}; }

// The stored components of one row at place b, or of two rows at b and
// b + 1: g and h signed, g / m and W h.
template <typename N>
[[gnu::always_inline]] inline void StoreRow(double* values, std::size_t n, std::size_t b, Triple<N> g, Triple<N> h,
                                            N sign, double inverseMass, const Matrix3d& w) {
  g = {g.x * sign, g.y * sign, g.z * sign};
  h = {h.x * sign, h.y * sign, h.z * sign};
  const Triple<N> gm{g.x * inverseMass, g.y * inverseMass, g.z * inverseMass};
  const Triple<N> wh{w.m00 * h.x + w.m01 * h.y + w.m02 * h.z, w.m10 * h.x + w.m11 * h.y + w.m12 * h.z,
                     w.m20 * h.x + w.m21 * h.y + w.m22 * h.z};
  const N row[] = {g.x, g.y, g.z, h.x, h.y, h.z, gm.x, gm.y, gm.z, wh.x, wh.y, wh.z};
  for (std::size_t c = 0; c < std::size(row); ++c) StoreNumber(values + c * n + b, row[c]);
}

// A bar's g (its direction) and h (lever arm cross direction), for bar k or
// for bars k and k + 1.
template <typename N>
std::pair<Triple<N>, Triple<N>> BarRow(const std::vector<BarAttachment>& bars, std::size_t k) {
  const auto component = [&](auto part) {
    if constexpr (sizeof(N) == sizeof(double)) {
      return part(bars[k]);
    } else {
      return N{part(bars[k]), part(bars[k + 1])};
    }
  };
  const Triple<N> d{component([](const BarAttachment& a) { return a.worldDirection.x; }),
                    component([](const BarAttachment& a) { return a.worldDirection.y; }),
                    component([](const BarAttachment& a) { return a.worldDirection.z; })};
  const Triple<N> r{component([](const BarAttachment& a) { return a.worldLeverArm.x; }),
                    component([](const BarAttachment& a) { return a.worldLeverArm.y; }),
                    component([](const BarAttachment& a) { return a.worldLeverArm.z; })};
  return {d, CrossOf(r, d)};
}

}  // namespace

void BlockFill::MakeRows(const RigidBody& body) {
  double* const values = rows_.data();
  const std::size_t n = rowCount_;
  std::size_t b = 0;
  // Copies that the stores into the rows cannot touch.
  const double inverseMass = body.inverseMass;
  const Matrix3d inverseInertia = body.worldInverseInertia;
  ForEachJointOrHingeRow(body, [&](const Vector3d& g, const Vector3d& h, std::int32_t, double sign) {
    StoreRow(values, n, b++, TripleOf(g), TripleOf(h), sign, inverseMass, inverseInertia);
  });
  // The bars two at a time: their components lie side by side.
  const std::vector<BarAttachment>& bars = body.barAttachments;
  const std::size_t barCount = InUse(bars, body.barAttachmentCount);
  std::size_t k = 0;
  for (; k + 2 <= barCount; k += 2, b += 2) {
    const auto [g, h] = BarRow<DoublePair>(bars, k);
    StoreRow(values, n, b, g, h, DoublePair{SideSign(bars[k].side), SideSign(bars[k + 1].side)}, inverseMass,
             inverseInertia);
  }
  if (k < barCount) {
    const auto [g, h] = BarRow<double>(bars, k);
    StoreRow(values, n, b, g, h, SideSign(bars[k].side), inverseMass, inverseInertia);
  }
}

void BlockFill::PlaceEntries(const RigidBody& body, double* const* rows, bool upper) {
  std::vector<std::int32_t> unknowns;
  ForEachRow(body, [&](const Vector3d&, const Vector3d&, std::int32_t unknown, double) { unknowns.push_back(unknown); });
  const std::size_t n = unknowns.size();
  jointRows_ = 3 * InUse(body.jointAttachments, body.jointAttachmentCount);
  hingeEnd_ = jointRows_ + 2 * InUse(body.hingeAttachments, body.hingeAttachmentCount);
  rowCount_ = n;
  rows_.assign(kComponents * n, 0.0);
  entries_.clear();
  entries_.reserve(n * (n + 1) / 2);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a; b < n; ++b) {
      const std::int32_t low = std::min(unknowns[a], unknowns[b]);
      const std::int32_t high = std::max(unknowns[a], unknowns[b]);
      entries_.push_back(upper ? &rows[low][high] : &rows[high][low]);
    }
  }
  placedFor_ = rows;
  placedUpper_ = upper;
}
