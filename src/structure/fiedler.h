#ifndef QUORVANE_FIEDLER_H
#define QUORVANE_FIEDLER_H

#include <vector>

// Fiedler vectors (eigenvector of the second-smallest Laplacian eigenvalue)
// of graphs too large for a dense eigendecomposition. Both solvers run
// Lanczos iterations on the Laplacian's pseudo-inverse (orthogonal to the
// constant vector), so that the wanted eigenvector is the dominant one; they
// differ in how they solve L x = b. Neither draws a random number; both check
// for a user interrupt as they go. The vector's sign is arbitrary.

// Laplacian of a weighted graph over vertices 0..n-1: the off-diagonal
// weights row by row (neighbours of vertex i at first[i]..first[i + 1] - 1,
// each neighbour once) and the weighted degrees.
struct sparse_laplacian {
  int n = 0;
  std::vector<int> first;
  std::vector<int> neighbour;
  std::vector<double> weight;
  std::vector<double> degree;
};

// What a graph solve took: linear solves and conjugate gradient iterations.
struct fiedler_work {
  long solves = 0;
  long iterations = 0;
};

// By conjugate gradients, preconditioned by the degrees when all weights are
// equal and the graph has a cycle, and by the heaviest spanning tree
// otherwise. False when a weight is not positive and finite or the
// iterations do not converge. work_done, when given, receives the work it
// took (the tests bound it).
bool fiedler_vector_graph(const sparse_laplacian& L, std::vector<double>& x, fiedler_work* work_done = 0);

// A tree over vertices 0..n-1: parent[v] (-1 for the root), the weight of the
// edge to the parent, and an order in which every parent comes before its
// children. Solves exactly by eliminating leaves. False when a weight is not
// positive and finite or the iterations do not converge.
bool fiedler_vector_tree(const std::vector<int>& parent, const std::vector<double>& parent_weight,
                         const std::vector<int>& order, std::vector<double>& x);

#endif
