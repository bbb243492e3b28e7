#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <R_ext/Random.h>

#include "harness.h"
#include "structure/walk_length.h"

// Expected walk lengths against closed forms and against walks simulated
// with R's generator.

namespace {

// A graph as the level graphs hold it: each undirected edge {a, b, w}
// stands under both ends, in input order (a self-loop twice under its
// vertex).
struct flat_graph {
  std::vector<int> first, neighbour;
  std::vector<double> weight;
  std::vector<char> walked, target;
  std::vector<int> vertices;

  flat_graph(int n, const std::vector<std::vector<double> >& edges) : walked(n, 1), target(n, 0) {
    std::vector<std::vector<std::pair<int, double> > > at(n);
    for (const std::vector<double>& e : edges) {
      const int a = static_cast<int>(e[0]), b = static_cast<int>(e[1]);
      at[a].push_back(std::make_pair(b, e[2]));
      at[b].push_back(std::make_pair(a, e[2]));
    }
    first.assign(1, 0);
    for (int v = 0; v < n; ++v) {
      for (const std::pair<int, double>& p : at[v]) {
        neighbour.push_back(p.first);
        weight.push_back(p.second);
      }
      first.push_back(static_cast<int>(neighbour.size()));
      vertices.push_back(v);
    }
  }

  walk_length solve(double budget = 1e18) const {
    walk_length w;
    EXPECT_TRUE(w.solve(first, neighbour, weight, walked, target, vertices, budget, 0));
    return w;
  }
};

std::vector<std::vector<double> > path(const std::vector<double>& w) {
  std::vector<std::vector<double> > e;
  for (std::size_t k = 0; k < w.size(); ++k) e.push_back({double(k), double(k + 1), w[k]});
  return e;
}

}  // namespace

TEST(WalkLength, MatchesClosedForms) {
  // unit path 0..m, target 0: h(k) = k (2m - k)
  {
    const int m = 40;
    flat_graph g(m + 1, path(std::vector<double>(m, 1.0)));
    g.target[0] = 1;
    walk_length w = g.solve();
    EXPECT_EQ(w.steps(0), 0.0L);
    for (int k = 1; k <= m; ++k) EXPECT_NEAR(double(w.steps(k)), k * (2.0 * m - k), 1e-9 * m * m) << k;
  }
  // complete graph on n vertices, target one vertex: n - 1 from any other
  {
    const int n = 12;
    std::vector<std::vector<double> > e;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) e.push_back({double(a), double(b), 2.5});
    flat_graph g(n, e);
    g.target[5] = 1;
    walk_length w = g.solve();
    for (int v = 0; v < n; ++v) EXPECT_NEAR(double(w.steps(v)), v == 5 ? 0.0 : n - 1.0, 1e-10) << v;
  }
  // a self-loop of weight s beside an edge of weight w to the target:
  // (w + 2s) / w; two parallel edges add up
  {
    flat_graph g(2, {{0, 1, 3.0}, {0, 0, 1.5}});
    g.target[1] = 1;
    EXPECT_NEAR(double(g.solve().steps(0)), (3.0 + 3.0) / 3.0, 1e-12);
    flat_graph p(3, {{0, 1, 1.0}, {0, 1, 2.0}, {1, 2, 3.0}});
    flat_graph q(3, {{0, 1, 3.0}, {1, 2, 3.0}});
    p.target[2] = q.target[2] = 1;
    EXPECT_NEAR(double(p.solve().steps(0)), double(q.solve().steps(0)), 1e-12);
    EXPECT_NEAR(double(q.solve().steps(0)), 4.0, 1e-12);
  }
}

// A path with weights (1, e), target at its far end: from the near end
// 1 + (2 + e) / e steps, from the middle (2 + e) / e. Weights beyond the
// range of a double's products keep their relative accuracy.
TEST(WalkLength, KeepsItsAccuracyOverAnySpreadOfWeights) {
  for (double e : {1e-3, 1e-9, 1e-150, 1e-300, 5e-324}) {
    flat_graph g(3, path({1.0, e}));
    g.target[2] = 1;
    walk_length w = g.solve();
    const long double middle = (2.0L + e) / e;
    EXPECT_NEAR(double(w.steps(1) / middle), 1.0, 1e-15) << e;
    EXPECT_NEAR(double(w.steps(0) / (1.0L + middle)), 1.0, 1e-15) << e;
  }
  // 1e-300 beside 1e300 to the target: about 2e600 steps, beyond a double
  flat_graph g(4, path({1e-300, 1.0, 1e300}));
  g.target[0] = 1;
  const long double far = g.solve().steps(3);
  EXPECT_NEAR(double(std::log10(far)), 600.0 + std::log10(2.0), 1e-6);
}

TEST(WalkLength, WalksOnlyOverTheWalkedVerticesAndStopsOverBudget) {
  // 0 - 1 - 2 and 0 - 3 - 2 with 3 not walked: the path alone
  flat_graph g(4, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 3, 1.0}, {3, 2, 1.0}});
  g.target[0] = 1;
  g.walked[3] = 0;
  walk_length w = g.solve();
  EXPECT_NEAR(double(w.steps(2)), 4.0, 1e-12);
  EXPECT_NEAR(double(w.steps(1)), 3.0, 1e-12);
  // no target within reach: infinite
  flat_graph d(4, {{0, 1, 1.0}, {2, 3, 1.0}});
  d.target[0] = 1;
  walk_length wd = d.solve();
  EXPECT_NEAR(double(wd.steps(1)), 1.0, 1e-12);
  EXPECT_TRUE(std::isinf(double(wd.steps(2))) && std::isinf(double(wd.steps(3))));
  // a budget smaller than the elimination needs
  walk_length small;
  const flat_graph big(200, path(std::vector<double>(199, 1.0)));
  flat_graph big_target = big;
  big_target.target[0] = 1;
  EXPECT_FALSE(small.solve(big_target.first, big_target.neighbour, big_target.weight, big_target.walked,
                           big_target.target, big_target.vertices, 50.0, 0));
  EXPECT_TRUE(small.solve(big_target.first, big_target.neighbour, big_target.weight, big_target.walked,
                          big_target.target, big_target.vertices, 1e6, 0));
  EXPECT_NEAR(double(small.steps(199)), 199.0 * 199.0, 1e-6);
}

// The mean length of walks drawn with R's generator, a step to a neighbour
// with probability proportional to the weight, on a small graph with
// unequal weights, a self-loop and a repeated edge.
TEST(WalkLength, AgreesWithTheMeanOfSimulatedWalks) {
  flat_graph g(6, {{0, 1, 0.5}, {1, 2, 3.0}, {2, 3, 0.2}, {3, 4, 1.0}, {4, 0, 2.0}, {1, 4, 0.7}, {2, 2, 1.0},
                   {3, 4, 0.4}, {5, 3, 1.0}});
  g.target[0] = 1;
  walk_length w = g.solve();
  seeded_rng rng(17);
  const int walks = 20000;
  for (int start : {2, 5}) {
    double sum = 0.0, sum2 = 0.0;
    for (int i = 0; i < walks; ++i) {
      int v = start;
      double steps = 0.0;
      while (!g.target[v]) {
        double total = 0.0;
        for (int k = g.first[v]; k < g.first[v + 1]; ++k) total += g.weight[k];
        double u = unif_rand() * total;
        int k = g.first[v];
        for (; k < g.first[v + 1] - 1 && u >= g.weight[k]; ++k) u -= g.weight[k];
        v = g.neighbour[k];
        ++steps;
      }
      sum += steps;
      sum2 += steps * steps;
    }
    const double mean = sum / walks, se = std::sqrt((sum2 / walks - mean * mean) / walks);
    EXPECT_NEAR(mean, double(w.steps(start)), 4 * se) << start;
  }
}
