#include "physics/blockfill.h"

#include <algorithm>

#include "physics/rigidbody.h"

namespace {

using Row = BlockFill::Row;

double SideSign(std::uint8_t side) { return side != 0 ? 1.0 : -1.0; }

// How many entries of an attachment array are in use (never past its end).
template <typename Attachment>
std::size_t InUse(const std::vector<Attachment>& array, std::int32_t count) {
  return std::min(static_cast<std::size_t>(std::max(count, 0)), array.size());
}

// Calls row(g, h, unknown, sign) for every row of the body: joints (3 rows
// each: v + w x r), hinges (2: u1 . w and u2 . w), bars (1: n . v + (r x n) . w).
template <typename Visit>
void ForEachRow(const RigidBody& body, Visit&& row) {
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
// entry of the matrix leaves the same entry).

double Full(const Row& i, const Row& j) {
  return (i.gm[0] * j.g[0] + i.gm[1] * j.g[1] + i.gm[2] * j.g[2]) +
         (i.wh[0] * j.h[0] + i.wh[1] * j.h[1] + i.wh[2] * j.h[2]);
}

// Either row is a hinge row, whose g is zero.
double TurningOnly(const Row& i, const Row& j) { return i.wh[0] * j.h[0] + i.wh[1] * j.h[1] + i.wh[2] * j.h[2]; }

// j is a joint row along axis k: its g is zero off k, its h zero on k.
double OntoJointRow(const Row& i, const Row& j, std::size_t k) {
  const std::size_t first = k == 0 ? 1 : 0;
  const std::size_t second = k == 2 ? 1 : 2;
  return i.gm[k] * j.g[k] + (i.wh[first] * j.h[first] + i.wh[second] * j.h[second]);
}

// i is a joint row along axis k (its g, and so its g / m, zero off k).
double FromJointRow(const Row& i, const Row& j, std::size_t k) {
  return i.gm[k] * j.g[k] + (i.wh[0] * j.h[0] + i.wh[1] * j.h[1] + i.wh[2] * j.h[2]);
}

std::size_t CountRows(const RigidBody& body) {
  return 3 * InUse(body.jointAttachments, body.jointAttachmentCount) +
         2 * InUse(body.hingeAttachments, body.hingeAttachmentCount) +
         InUse(body.barAttachments, body.barAttachmentCount);
}

}  // namespace

void BlockFill::Fill(const RigidBody& body, double* const* rows) {
  if (rows != placedFor_ || CountRows(body) != rows_.size()) PlaceEntries(body, rows);
  MakeRows(body);
  const std::size_t n = rows_.size();
  const Row* const row = rows_.data();
  double* const* entry = entries_.data();
  for (std::size_t a = 0; a < n; ++a) {
    const Row& i = row[a];
    std::size_t b = a;
    for (; b < jointRows_; ++b) **entry++ += OntoJointRow(i, row[b], b % 3);
    for (; b < hingeEnd_; ++b) **entry++ += TurningOnly(i, row[b]);
    if (a < jointRows_) {
      for (; b < n; ++b) **entry++ += FromJointRow(i, row[b], a % 3);
    } else if (a < hingeEnd_) {
      for (; b < n; ++b) **entry++ += TurningOnly(i, row[b]);
    } else {
      for (; b < n; ++b) **entry++ += Full(i, row[b]);
    }
  }
}

void BlockFill::MakeRows(const RigidBody& body) {
  Row* out = rows_.data();
  // Copies that the stores into the rows cannot touch.
  const double inverseMass = body.inverseMass;
  const Matrix3d inverseInertia = body.worldInverseInertia;
  ForEachRow(body, [&](Vector3d g, Vector3d h, std::int32_t, double sign) {
    g *= sign;
    h *= sign;
    const Vector3d gm = inverseMass * g;
    const Vector3d wh = inverseInertia.Transform(h);
    *out++ = Row{{g.x, g.y, g.z}, {h.x, h.y, h.z}, {gm.x, gm.y, gm.z}, {wh.x, wh.y, wh.z}};
  });
}

void BlockFill::PlaceEntries(const RigidBody& body, double* const* rows) {
  std::vector<std::int32_t> unknowns;
  ForEachRow(body, [&](const Vector3d&, const Vector3d&, std::int32_t unknown, double) { unknowns.push_back(unknown); });
  const std::size_t n = unknowns.size();
  jointRows_ = 3 * InUse(body.jointAttachments, body.jointAttachmentCount);
  hingeEnd_ = jointRows_ + 2 * InUse(body.hingeAttachments, body.hingeAttachmentCount);
  rows_.assign(n, Row{});
  entries_.clear();
  entries_.reserve(n * (n + 1) / 2);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a; b < n; ++b) {
      entries_.push_back(&rows[std::max(unknowns[a], unknowns[b])][std::min(unknowns[a], unknowns[b])]);
    }
  }
  placedFor_ = rows;
}
