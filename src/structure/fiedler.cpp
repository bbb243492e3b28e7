#include <RcppArmadillo.h>

#include "structure/fiedler.h"

#include <algorithm>
#include <cmath>

#include "model/interrupt.h"

namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

void remove_mean(std::vector<double>& x) {
  double m = 0.0;
  for (double v : x) m += v;
  m /= static_cast<double>(x.size());
  for (double& v : x) v -= m;
}

bool usable_weight(double w) { return w > 0.0 && std::isfinite(w); }

// The dominant eigenvector of the pseudo-inverse of a connected graph's
// Laplacian, by Lanczos iterations with full reorthogonalisation in the space
// orthogonal to the constant vector. solve(b, x) sets x to a solution of
// L x = b for b of mean zero and returns false when it cannot.
template <class Solve>
bool lanczos_on_inverse(int n, Solve solve, std::vector<double>& x) {
  const int max_steps = std::min(n - 1, 300);
  const double tolerance = 1e-9;
  std::vector<std::vector<double> > q;
  q.reserve(max_steps + 1);
  // a fixed start with no special relation to any graph
  std::vector<double> start(n);
  for (int i = 0; i < n; ++i) {
    double f = std::fmod((i + 1) * 0.6180339887498949 + 0.1234, 1.0);
    start[i] = f - 0.5;
  }
  remove_mean(start);
  double norm = std::sqrt(dot(start, start));
  if (!(norm > 0.0)) return false;
  for (double& v : start) v /= norm;
  q.push_back(start);

  std::vector<double> alpha, beta;
  double scale = 0.0;
  std::vector<double> w(n);
  arma::vec ritz_values;
  arma::mat ritz_vectors;
  for (int j = 0; j < max_steps; ++j) {
    check_user_interrupt();
    if (!solve(q[j], w)) return false;
    remove_mean(w);
    double a = dot(q[j], w);
    alpha.push_back(a);
    // full reorthogonalisation, twice
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k <= j; ++k) {
        double c = dot(q[k], w);
        for (int i = 0; i < n; ++i) w[i] -= c * q[k][i];
      }
    }
    remove_mean(w);
    double b = std::sqrt(dot(w, w));
    if (!std::isfinite(b) || !std::isfinite(a)) return false;
    int m = j + 1;
    scale = std::max(scale, std::fabs(a));
    bool invariant = b <= 1e-12 * scale;
    if (invariant || m < 4 || m % 4 == 0 || m == max_steps) {
      arma::mat T(m, m, arma::fill::zeros);
      for (int k = 0; k < m; ++k) {
        T(k, k) = alpha[k];
        if (k + 1 < m) T(k, k + 1) = T(k + 1, k) = beta[k];
      }
      if (!arma::eig_sym(ritz_values, ritz_vectors, T)) return false;
      double theta = ritz_values(m - 1);
      double residual = b * std::fabs(ritz_vectors(m - 1, m - 1));
      if (invariant || residual <= tolerance * std::fabs(theta)) {
        x.assign(n, 0.0);
        for (int k = 0; k < m; ++k) {
          double c = ritz_vectors(k, m - 1);
          for (int i = 0; i < n; ++i) x[i] += c * q[k][i];
        }
        return true;
      }
    }
    beta.push_back(b);
    for (double& v : w) v /= b;
    q.push_back(w);
  }
  return false;
}

// Solves L x = b on a tree (b of mean zero) by eliminating leaves: the flow
// over the edge above v carries what the vertices below v inject,
// w (x_v - x_parent) = that sum. order lists every parent before its
// children; below is scratch.
void solve_on_tree(const std::vector<int>& parent, const std::vector<double>& parent_weight,
                   const std::vector<int>& order, const std::vector<double>& b, std::vector<double>& sol,
                   std::vector<double>& below) {
  const int n = static_cast<int>(parent.size());
  below = b;
  for (int k = n - 1; k > 0; --k) {
    int v = order[k];
    below[parent[v]] += below[v];
  }
  sol.assign(n, 0.0);
  for (int k = 1; k < n; ++k) {
    int v = order[k];
    sol[v] = sol[parent[v]] + below[v] / parent_weight[v];
  }
}

int find_root(std::vector<int>& up, int v) {
  while (up[v] != v) {
    up[v] = up[up[v]];
    v = up[v];
  }
  return v;
}

// The spanning tree of greatest total weight (Kruskal; ties keep the order
// of the entries), hung from vertex 0. False when the graph is not
// connected.
bool heaviest_spanning_tree(const sparse_laplacian& L, std::vector<int>& parent, std::vector<double>& parent_weight,
                            std::vector<int>& order) {
  const int n = L.n;
  std::vector<int> owner(L.neighbour.size()), entries;
  for (int i = 0; i < n; ++i)
    for (int k = L.first[i]; k < L.first[i + 1]; ++k) {
      owner[k] = i;
      if (L.neighbour[k] > i) entries.push_back(k);
    }
  std::stable_sort(entries.begin(), entries.end(), [&L](int a, int b) { return L.weight[a] > L.weight[b]; });
  std::vector<int> up(n);
  for (int v = 0; v < n; ++v) up[v] = v;
  // the tree's edges as entries, twice each, grouped by vertex afterwards
  std::vector<int> count(n + 1, 0), kept;
  for (int k : entries) {
    int a = find_root(up, owner[k]), b = find_root(up, L.neighbour[k]);
    if (a == b) continue;
    up[a] = b;
    kept.push_back(k);
    ++count[owner[k] + 1];
    ++count[L.neighbour[k] + 1];
    if (static_cast<int>(kept.size()) == n - 1) break;
  }
  if (static_cast<int>(kept.size()) != n - 1) return false;
  for (int v = 0; v < n; ++v) count[v + 1] += count[v];
  std::vector<int> fill(count.begin(), count.end() - 1), other(2 * (n - 1)), via(2 * (n - 1));
  for (int k : kept) {
    int a = owner[k], b = L.neighbour[k];
    other[fill[a]] = b;
    via[fill[a]++] = k;
    other[fill[b]] = a;
    via[fill[b]++] = k;
  }
  parent.assign(n, -1);
  parent_weight.assign(n, 0.0);
  order.assign(1, 0);
  std::vector<char> seen(n, 0);
  seen[0] = 1;
  for (std::size_t k = 0; k < order.size(); ++k) {
    int v = order[k];
    for (int c = count[v]; c < count[v + 1]; ++c) {
      if (seen[other[c]]) continue;
      seen[other[c]] = 1;
      parent[other[c]] = v;
      parent_weight[other[c]] = L.weight[via[c]];
      order.push_back(other[c]);
    }
  }
  return true;
}

}  // namespace

bool fiedler_vector_graph(const sparse_laplacian& L, std::vector<double>& x, fiedler_work* work_done) {
  const int n = L.n;
  if (n < 2) return false;
  for (double w : L.weight)
    if (!usable_weight(w)) return false;
  // Equal weights on a graph with cycles: the degrees precondition well.
  // Unequal weights make the Laplacian badly conditioned along chains of
  // light edges, which the degrees do not see; the heaviest spanning tree,
  // solved exactly by eliminating leaves, carries those chains (and a graph
  // that is a tree is solved in one step).
  bool by_degrees = static_cast<long>(L.neighbour.size()) > 2L * (n - 1);
  for (double w : L.weight) by_degrees = by_degrees && w == L.weight[0];
  std::vector<int> parent, order;
  std::vector<double> parent_weight, below;
  if (!by_degrees && !heaviest_spanning_tree(L, parent, parent_weight, order)) return false;
  auto precondition = [&](const std::vector<double>& r, std::vector<double>& z) {
    if (by_degrees) {
      for (int i = 0; i < n; ++i) z[i] = r[i] / L.degree[i];
    } else {
      solve_on_tree(parent, parent_weight, order, r, z, below);
      remove_mean(z);
    }
  };
  std::vector<double> r(n), z(n), p(n), Ap(n);
  auto apply = [&L, n](const std::vector<double>& v, std::vector<double>& out) {
    for (int i = 0; i < n; ++i) {
      double s = L.degree[i] * v[i];
      for (int k = L.first[i]; k < L.first[i + 1]; ++k) s -= L.weight[k] * v[L.neighbour[k]];
      out[i] = s;
    }
  };
  // A residual of 1e-11 relative to b, or one within a hundred unit
  // roundoffs of |L| |x|: on a badly conditioned Laplacian the residual of
  // even the exact solution is about the unit roundoff times |L| |x|, far
  // above 1e-11 |b|. A looser bound lets the Lanczos steps run on rougher
  // solves and take more of them.
  double norm_L = 0.0;
  for (double d : L.degree) norm_L = std::max(norm_L, 2.0 * d);
  const long max_iterations = 20L * n + 200;
  // an iteration touches every vertex and every entry; the interrupt checks
  // come after a fixed amount of such work, so that they stay a second or
  // less apart on graphs of any size
  const long work_per_iteration = static_cast<long>(n) + static_cast<long>(L.neighbour.size());
  const long work_per_check = 1L << 22;
  long work = 0;
  fiedler_work count;
  auto solve = [&](const std::vector<double>& b, std::vector<double>& sol) {
    ++count.solves;
    sol.assign(n, 0.0);
    r = b;
    double b_norm = std::sqrt(dot(b, b));
    if (!(b_norm > 0.0)) return true;
    precondition(r, z);
    p = z;
    double rz = dot(r, z);
    for (long it = 0; it < max_iterations; ++it) {
      ++count.iterations;
      work += work_per_iteration;
      if (work >= work_per_check) {
        work = 0;
        check_user_interrupt();
      }
      apply(p, Ap);
      double pAp = dot(p, Ap);
      if (!(pAp > 0.0)) return false;
      double step = rz / pAp;
      for (int i = 0; i < n; ++i) {
        sol[i] += step * p[i];
        r[i] -= step * Ap[i];
      }
      double r_norm = std::sqrt(dot(r, r));
      if (r_norm <= 1e-11 * b_norm || r_norm <= 1e-14 * norm_L * std::sqrt(dot(sol, sol))) return true;
      precondition(r, z);
      double rz_next = dot(r, z);
      double ratio = rz_next / rz;
      rz = rz_next;
      for (int i = 0; i < n; ++i) p[i] = z[i] + ratio * p[i];
    }
    return false;
  };
  bool found = lanczos_on_inverse(n, solve, x);
  if (work_done) *work_done = count;
  return found;
}

bool fiedler_vector_tree(const std::vector<int>& parent, const std::vector<double>& parent_weight,
                         const std::vector<int>& order, std::vector<double>& x) {
  const int n = static_cast<int>(parent.size());
  if (n < 2) return false;
  for (int v = 0; v < n; ++v)
    if (parent[v] >= 0 && !usable_weight(parent_weight[v])) return false;
  std::vector<double> below;
  auto solve = [&](const std::vector<double>& b, std::vector<double>& sol) {
    solve_on_tree(parent, parent_weight, order, b, sol, below);
    return true;
  };
  return lanczos_on_inverse(n, solve, x);
}
