#pragma once
// Eigenvalues and eigenvectors of a symmetric 3x3 matrix by the cyclic Jacobi
// method; the scene engine fits oriented bounding boxes with it.

// a: the symmetric matrix; it is overwritten (its off-diagonal elements are
// driven to zero). values receive the eigenvalues and the columns of vectors
// the matching unit eigenvectors. A diagonal matrix returns its diagonal and
// the identity at once. At most 50 sweeps.
void SymmetricEigen3(double (&a)[3][3], double (&values)[3], double (&vectors)[3][3]);
