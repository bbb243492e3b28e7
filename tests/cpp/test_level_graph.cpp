#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "structure/fiedler.h"
#include "structure/graph.h"
#include "structure/level_graph.h"

// The prepared level graphs against a plain reference that works as the
// partition was first written: ordered maps of the induced graph built at
// every draw, the loop erasure by searching the path, the components by the
// map-based depth-first search and the size weights by removing each tree
// edge in turn. Same seed, same draws: the two must agree exactly.

namespace {

typedef std::vector<edge> edges_t;

// ---------------------------------------------------------------------------
// Reference

void ref_components(std::vector<std::vector<int> >& comps, edges_t& edges, std::set<int>& vertices) {
  comps.clear();
  edge_map emap;
  build_symmetric_edge_map(emap, edges, vertices);
  std::map<int, bool> visited;
  for (int v : vertices) visited[v] = false;
  for (int v : vertices) {
    if (visited[v]) continue;
    std::vector<int> comp;
    dfs(v, visited, comp, emap);
    comps.push_back(comp);
  }
}

std::size_t ref_position(std::size_t n, double u) {
  std::size_t k = static_cast<std::size_t>(std::floor(static_cast<double>(n) * u));
  return k < n ? k : n - 1;
}

void ref_wilson(edges_t& tree, edges_t& edges, std::set<int>& vertices, RNG& gen) {
  const std::size_t n = vertices.size();
  edge_map emap;
  build_symmetric_edge_map(emap, edges, vertices);
  std::vector<int> vertex(vertices.begin(), vertices.end());
  std::set<int> in_tree;
  in_tree.insert(vertex[ref_position(n, gen.uniform(0.0, 1.0))]);
  while (in_tree.size() < n) {
    std::vector<int> outside;
    for (int v : vertex)
      if (!in_tree.count(v)) outside.push_back(v);
    std::vector<int> path(1, outside[ref_position(outside.size(), gen.uniform(0.0, 1.0))]);
    edges_t path_edges;
    while (!in_tree.count(path.back())) {
      std::vector<edge>& inc = emap[path.back()];
      std::vector<double> w;
      for (const edge& e : inc) w.push_back(e.weight);
      const edge chosen = inc[gen.categorical(w)];
      std::vector<int>::iterator at = std::find(path.begin(), path.end(), chosen.sink);
      if (at != path.end()) {
        std::size_t j = static_cast<std::size_t>(at - path.begin());
        path.resize(j + 1);
        path_edges.resize(j);
      } else {
        path.push_back(chosen.sink);
        path_edges.push_back(chosen);
      }
    }
    tree.insert(tree.end(), path_edges.begin(), path_edges.end());
    in_tree.insert(path.begin(), path.end());
  }
}

void ref_delete_edge(std::size_t k, std::set<int>& l, std::set<int>& r, const edges_t& tree, std::set<int>& vertices) {
  edges_t rest;
  for (std::size_t i = 0; i < tree.size(); ++i)
    if (i != k) rest.push_back(tree[i]);
  std::vector<std::vector<int> > comps;
  ref_components(comps, rest, vertices);
  ASSERT_EQ(comps.size(), 2u);
  l = std::set<int>(comps[0].begin(), comps[0].end());
  r = std::set<int>(comps[1].begin(), comps[1].end());
}

// graph_partition for cut types 2 and 3 (and any cut type on a disconnected
// set), as first written.
void ref_partition(std::set<int>& l, std::set<int>& r, edges_t& edges, std::set<int>& avail, int cut_type,
                   RNG& gen) {
  edges_t induced = get_induced_edges(edges, avail);
  std::vector<std::vector<int> > comps;
  ref_components(comps, induced, avail);
  if (comps.size() >= 2) {
    while (true) {
      l.clear();
      r.clear();
      for (const std::vector<int>& c : comps) (gen.uniform(0.0, 1.0) <= 0.5 ? l : r).insert(c.begin(), c.end());
      if (!l.empty() && !r.empty()) return;
    }
  }
  edges_t tree;
  ref_wilson(tree, induced, avail, gen);
  ASSERT_EQ(tree.size() + 1, avail.size());
  std::size_t k;
  if (cut_type == 2) {
    k = static_cast<std::size_t>(std::floor(tree.size() * gen.uniform(0.0, 1.0)));
  } else {
    std::vector<double> w;
    double total = 0.0;
    for (std::size_t i = 0; i < tree.size(); ++i) {
      std::set<int> a, b;
      ref_delete_edge(i, a, b, tree, avail);
      w.push_back(static_cast<double>(std::min(a.size(), b.size())));
      total += w.back();
    }
    for (double& x : w) x /= total;
    k = static_cast<std::size_t>(gen.categorical(w));
  }
  ref_delete_edge(k, l, r, tree, avail);
}

// ---------------------------------------------------------------------------
// Graphs

struct graph_case {
  std::string name;
  edges_t edges;
  std::set<int> levels;
};

// Vertex codes spaced by 3 from 5 (codes need not be consecutive).
int code(int i) { return 5 + 3 * i; }

std::set<int> codes(int n) {
  std::set<int> s;
  for (int i = 0; i < n; ++i) s.insert(code(i));
  return s;
}

// k-nearest-neighbour graph of n random points, symmetric, random weights.
graph_case knn_case(int n, int k, unsigned seed, bool unit) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = u(rng);
    y[i] = u(rng);
  }
  std::set<std::pair<int, int> > pairs;
  for (int i = 0; i < n; ++i) {
    std::vector<std::pair<double, int> > d;
    for (int j = 0; j < n; ++j)
      if (j != i) d.push_back(std::make_pair((x[i] - x[j]) * (x[i] - x[j]) + (y[i] - y[j]) * (y[i] - y[j]), j));
    std::partial_sort(d.begin(), d.begin() + k, d.end());
    for (int m = 0; m < k; ++m) pairs.insert(std::make_pair(std::min(i, d[m].second), std::max(i, d[m].second)));
  }
  graph_case g;
  g.name = "knn" + std::to_string(n) + (unit ? "" : "w");
  for (const std::pair<int, int>& p : pairs) {
    // either orientation, as users' edge matrices come
    bool flip = u(rng) < 0.5;
    g.edges.push_back(edge(code(flip ? p.second : p.first), code(flip ? p.first : p.second), unit ? 1.0 : 0.2 + 2 * u(rng)));
  }
  g.levels = codes(n);
  return g;
}

graph_case grid_case(int rows, int cols) {
  graph_case g;
  g.name = "grid" + std::to_string(rows) + "x" + std::to_string(cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) g.edges.push_back(edge(code(r * cols + c), code(r * cols + c + 1), 1.0));
      if (r + 1 < rows) g.edges.push_back(edge(code((r + 1) * cols + c), code(r * cols + c), 1.0));
    }
  g.levels = codes(rows * cols);
  return g;
}

graph_case path_case(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  graph_case g;
  g.name = "path" + std::to_string(n);
  for (int i = 0; i + 1 < n; ++i) g.edges.push_back(edge(code(i), code(i + 1), u(rng)));
  g.levels = codes(n);
  return g;
}

// Random tree with extra edges, some repeated, and self-loops.
graph_case messy_case(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  graph_case g;
  g.name = "messy" + std::to_string(n);
  for (int i = 1; i < n; ++i) g.edges.push_back(edge(code(i), code(static_cast<int>(u(rng) * i)), 0.1 + u(rng)));
  for (int k = 0; k < n / 2; ++k) {
    int a = static_cast<int>(u(rng) * n), b = static_cast<int>(u(rng) * n);
    g.edges.push_back(edge(code(a), code(b), 0.1 + 3 * u(rng)));
    if (k % 3 == 0) g.edges.push_back(g.edges[static_cast<std::size_t>(u(rng) * g.edges.size())]);
  }
  g.levels = codes(n);
  return g;
}

std::vector<graph_case> graph_table() {
  return {knn_case(12, 3, 1, true), knn_case(60, 4, 2, false), knn_case(300, 4, 3, true), grid_case(7, 9),
          path_case(40, 4),         messy_case(50, 5),         messy_case(150, 6)};
}

// Available levels: all of them, a random half, or a contiguous run of codes.
std::vector<std::set<int> > avail_table(const std::set<int>& levels, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> all(levels.begin(), levels.end());
  std::set<int> half, run;
  for (int v : all)
    if (rng() % 2) half.insert(v);
  for (std::size_t i = all.size() / 4; i < all.size() / 2 + 2 && i < all.size(); ++i) run.insert(all[i]);
  std::vector<std::set<int> > out = {levels};
  if (half.size() >= 3) out.push_back(half);
  if (run.size() >= 3) out.push_back(run);
  return out;
}

level_graph prepared_for(const graph_case& g) {
  std::vector<level_graph> graphs;
  prepare_level_graphs(graphs, std::vector<edges_t>(1, g.edges), std::vector<std::set<int> >(1, g.levels));
  return graphs[0];
}

}  // namespace

TEST(LevelGraph, ComponentsMatchTheDepthFirstReference) {
  for (graph_case& g : graph_table()) {
    level_graph prepared = prepared_for(g);
    for (std::set<int>& avail : avail_table(g.levels, 17)) {
      edges_t induced = get_induced_edges(g.edges, avail);
      std::vector<std::vector<int> > expected, got, public_got;
      ref_components(expected, induced, avail);
      ASSERT_TRUE(prepared.select(avail));
      prepared.components(got);
      EXPECT_EQ(got, expected) << g.name << " on " << avail.size() << " levels";
      find_components(public_got, induced, avail);
      EXPECT_EQ(public_got, expected) << g.name;
    }
  }
}

TEST(LevelGraph, SpanningTreesMatchTheReferenceDrawForDraw) {
  for (graph_case& g : graph_table()) {
    level_graph prepared = prepared_for(g);
    std::set<int> avail = g.levels;
    edges_t induced = get_induced_edges(g.edges, avail);
    for (int seed = 1; seed <= 3; ++seed) {
      edges_t expected, got, public_got;
      double next_expected, next_got, next_public;
      {
        seeded_rng scope(seed);
        RNG gen;
        ref_wilson(expected, induced, avail, gen);
        next_expected = gen.uniform(0.0, 1.0);
      }
      {
        seeded_rng scope(seed);
        RNG gen;
        ASSERT_TRUE(prepared.select(avail));
        prepared.spanning_tree(got, gen);
        next_got = gen.uniform(0.0, 1.0);
      }
      {
        seeded_rng scope(seed);
        RNG gen;
        wilson(public_got, induced, avail, gen);
        next_public = gen.uniform(0.0, 1.0);
      }
      ASSERT_EQ(got.size(), expected.size()) << g.name;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].source, expected[i].source);
        EXPECT_EQ(got[i].sink, expected[i].sink);
        EXPECT_EQ(got[i].weight, expected[i].weight);
        EXPECT_EQ(public_got[i].source, expected[i].source);
      }
      EXPECT_EQ(next_got, next_expected) << g.name << " seed " << seed;
      EXPECT_EQ(next_public, next_expected);
    }
  }
}

// Cut types 2 and 3 through the prepared graph (one graph serving every
// draw, with changing available levels) give the reference's partitions and
// leave R's generator where the reference leaves it; so do the cuts of a
// disconnected selection under any cut type.
TEST(LevelGraph, WalkCutsMatchTheReferenceDrawForDraw) {
  for (graph_case& g : graph_table()) {
    level_graph prepared = prepared_for(g);
    std::vector<std::set<int> > avails = avail_table(g.levels, 23);
    for (int cut_type : {2, 3}) {
      for (int seed = 1; seed <= 4; ++seed) {
        for (std::set<int>& avail : avails) {
          std::set<int> l_ref, r_ref, l, r;
          double next_ref, next;
          {
            seeded_rng scope(seed);
            RNG gen;
            ref_partition(l_ref, r_ref, g.edges, avail, cut_type, gen);
            next_ref = gen.uniform(0.0, 1.0);
          }
          {
            seeded_rng scope(seed);
            RNG gen;
            int ct = cut_type;
            graph_partition(l, r, &prepared, g.edges, avail, ct, gen);
            next = gen.uniform(0.0, 1.0);
          }
          EXPECT_EQ(l, l_ref) << g.name << " cut " << cut_type << " seed " << seed << " levels " << avail.size();
          EXPECT_EQ(r, r_ref);
          EXPECT_EQ(next, next_ref);
        }
      }
    }
  }
}

// Levels the prepared graph does not hold (a level code outside the level
// set and the edges) fall back to the graph of the edges themselves.
TEST(LevelGraph, LevelsOutsideThePreparedGraphGiveTheSameCut) {
  graph_case g = path_case(10, 9);
  level_graph prepared = prepared_for(g);
  std::set<int> avail = {code(2), code(3), code(4), 1000};
  for (int cut_type : {1, 2, 3, 4}) {
    std::set<int> l1, r1, l2, r2;
    double next1, next2;
    {
      seeded_rng scope(3);
      RNG gen;
      int ct = cut_type;
      graph_partition(l1, r1, &prepared, g.edges, avail, ct, gen);
      next1 = gen.uniform(0.0, 1.0);
    }
    {
      seeded_rng scope(3);
      RNG gen;
      int ct = cut_type;
      graph_partition(l2, r2, g.edges, avail, ct, gen);
      next2 = gen.uniform(0.0, 1.0);
    }
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(next1, next2);
    // level 1000 has no edge: it is a component of its own
    EXPECT_TRUE((l1 == std::set<int>({1000})) != (r1 == std::set<int>({1000})));
  }
}

namespace {

// Dense Laplacian of edges over vertices (last weight of a repeated pair,
// self-loops cancel), as the dense split builds it.
arma::mat dense_laplacian(edges_t& edges, std::set<int>& vertices) {
  edge_map emap;
  build_symmetric_edge_map(emap, edges, vertices);
  arma::mat A = get_adjacency_matrix(emap);
  return arma::diagmat(arma::sum(A, 1)) - A;
}

// Whether the dense split is well defined: a simple Fiedler value and no
// entry of the Fiedler vector so close to zero that rounding picks its side.
bool split_well_defined(edges_t& edges, std::set<int>& vertices) {
  arma::vec val;
  arma::mat vec;
  arma::eig_sym(val, vec, dense_laplacian(edges, vertices));
  double gap = (val(2) - val(1)) / val(2);
  double smallest = arma::min(arma::abs(vec.col(1)));
  return gap > 1e-6 && smallest > 1e-7;
}

bool same_up_to_sides(const std::set<int>& l1, const std::set<int>& r1, const std::set<int>& l2,
                      const std::set<int>& r2) {
  return (l1 == l2 && r1 == r2) || (l1 == r2 && r1 == l2);
}

}  // namespace

// Above the dense limit the spectral cuts come from the sparse solvers; on
// graphs where the dense solver still runs and its split is well defined,
// the two splits agree up to exchanging the sides.
TEST(LevelGraph, SparseFiedlerSplitsEqualTheDenseOnesUpToSides) {
  std::vector<graph_case> table = graph_table();
  table.push_back(knn_case(400, 4, 31, false));
  table.push_back(grid_case(5, 40));
  table.push_back(path_case(120, 12));
  int compared_graphs = 0, compared_trees = 0;
  const double first_uniform = r_double("set.seed(5); runif(1)");
  for (graph_case& g : table) {
    level_graph sparse = prepared_for(g), dense = prepared_for(g);
    sparse.set_dense_limit(0);
    dense.set_dense_limit(1 << 30);
    for (std::set<int>& avail : avail_table(g.levels, 41)) {
      edges_t induced = get_induced_edges(g.edges, avail);
      std::vector<std::vector<int> > comps;
      find_components(comps, induced, avail);
      if (comps.size() != 1) continue;
      // cut type 1: the graph itself; draws nothing, and a second call is
      // answered from the kept splits
      if (split_well_defined(induced, avail)) {
        std::set<int> l1, r1, l2, r2, l3, r3;
        seeded_rng scope(5);
        RNG gen;
        int ct = 1;
        graph_partition(l1, r1, &sparse, g.edges, avail, ct, gen);
        graph_partition(l2, r2, &dense, g.edges, avail, ct, gen);
        graph_partition(l3, r3, &sparse, g.edges, avail, ct, gen);
        EXPECT_TRUE(same_up_to_sides(l1, r1, l2, r2)) << g.name << " on " << avail.size() << " levels";
        EXPECT_EQ(l3, l1);
        EXPECT_EQ(gen.uniform(0.0, 1.0), first_uniform);
        ++compared_graphs;
      }
      // cut type 4: the same Wilson tree from the same seed, split both ways
      for (int seed = 1; seed <= 3; ++seed) {
        edges_t tree;
        {
          seeded_rng scope(seed);
          RNG gen;
          wilson(tree, induced, avail, gen);
        }
        if (!split_well_defined(tree, avail)) continue;
        std::set<int> l1, r1, l2, r2;
        double next1, next2;
        int ct = 4;
        {
          seeded_rng scope(seed);
          RNG gen;
          graph_partition(l1, r1, &sparse, g.edges, avail, ct, gen);
          next1 = gen.uniform(0.0, 1.0);
        }
        {
          seeded_rng scope(seed);
          RNG gen;
          graph_partition(l2, r2, &dense, g.edges, avail, ct, gen);
          next2 = gen.uniform(0.0, 1.0);
        }
        EXPECT_TRUE(same_up_to_sides(l1, r1, l2, r2)) << g.name << " tree, seed " << seed;
        EXPECT_EQ(next1, next2);
        ++compared_trees;
      }
    }
  }
  // most of the table is compared, not skipped
  RecordProperty("compared_graphs", compared_graphs);
  RecordProperty("compared_trees", compared_trees);
  EXPECT_GE(compared_graphs, 12);
  EXPECT_GE(compared_trees, 40);
}

// Below the dense limit the split is the dense one itself, sides included.
TEST(LevelGraph, SmallSpectralCutsAreTheDenseSplit) {
  graph_case g = knn_case(40, 4, 8, false);
  level_graph prepared = prepared_for(g);
  std::set<int> l1, r1, l2, r2;
  fiedler_split(l1, r1, g.edges, g.levels);
  RNG gen;
  int ct = 1;
  graph_partition(l2, r2, &prepared, g.edges, g.levels, ct, gen);
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(r1, r2);
}

TEST(LevelGraph, SparseSplitOfWeightsItCannotUseFailsAsTheDenseOneDoes) {
  graph_case g = path_case(30, 2);
  g.edges[7].weight = std::nan("");
  level_graph prepared = prepared_for(g);
  prepared.set_dense_limit(0);
  {
    int ct = 1;
    std::set<int> l, r;
    std::string out = expect_error(
        [&] {
          seeded_rng scope(1);
          RNG gen;
          graph_partition(l, r, &prepared, g.edges, g.levels, ct, gen);
        },
        "could not generate nontrivial graph partition!");
    EXPECT_NE(out.find("[fiedler_split]: Eigendecomposition failed. Returning empty l_vals and r_vals\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[graph_partition]: the edge between levels 26 and 29 has weight nan"), std::string::npos)
        << out;
  }
}

namespace {

// Weights 10^-3..10^3 on every edge of g.
graph_case spread_weights(graph_case g, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (edge& e : g.edges) e.weight = std::pow(10.0, u(rng));
  g.name += " spread";
  return g;
}

// The Laplacian of a graph over levels code(0)..code(n - 1).
sparse_laplacian laplacian_of(const graph_case& g) {
  const int n = static_cast<int>(g.levels.size());
  std::vector<std::map<int, double> > row(n);
  for (const edge& e : g.edges) {
    int a = (e.source - 5) / 3, b = (e.sink - 5) / 3;
    if (a == b) continue;
    row[a][b] = row[b][a] = e.weight;
  }
  sparse_laplacian L;
  L.n = n;
  L.first.assign(1, 0);
  L.degree.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (const std::pair<const int, double>& c : row[i]) {
      L.neighbour.push_back(c.first);
      L.weight.push_back(c.second);
      L.degree[i] += c.second;
    }
    L.first.push_back(static_cast<int>(L.neighbour.size()));
  }
  return L;
}

}  // namespace

// Edge weights many orders of magnitude apart make the Laplacian badly
// conditioned along chains of light edges; the sparse split still equals the
// dense one up to sides, and the preconditioned gradients take a few dozen
// steps per solve, one on a graph that is a tree.
TEST(LevelGraph, SparseSplitsOfWidelySpreadWeightsEqualTheDenseOnes) {
  struct spread_case {
    graph_case g;
    long steps_per_solve;
  };
  std::vector<spread_case> table = {{spread_weights(path_case(300, 1), 1), 1},
                                    {spread_weights(grid_case(20, 30), 2), 60},
                                    {spread_weights(knn_case(400, 4, 31, false), 3), 60}};
  for (spread_case& c : table) {
    graph_case& g = c.g;
    level_graph sparse = prepared_for(g), dense = prepared_for(g);
    sparse.set_dense_limit(0);
    dense.set_dense_limit(1 << 30);
    std::set<int> l1, r1, l2, r2;
    RNG gen;
    int ct = 1;
    graph_partition(l1, r1, &sparse, g.edges, g.levels, ct, gen);
    graph_partition(l2, r2, &dense, g.edges, g.levels, ct, gen);
    edges_t induced = get_induced_edges(g.edges, g.levels);
    ASSERT_TRUE(split_well_defined(induced, g.levels)) << g.name;
    EXPECT_TRUE(same_up_to_sides(l1, r1, l2, r2)) << g.name;
    EXPECT_FALSE(l1.empty()) << g.name;
    EXPECT_FALSE(r1.empty()) << g.name;
    std::vector<double> x;
    fiedler_work work;
    ASSERT_TRUE(fiedler_vector_graph(laplacian_of(g), x, &work)) << g.name;
    EXPECT_GT(work.solves, 0);
    EXPECT_LE(work.iterations, c.steps_per_solve * work.solves) << g.name;
  }
}

// Above the dense fallback a path of 3,000 levels with such weights is cut
// by the sparse solver alone: the Fiedler vector of a path is monotone, so
// the split is a prefix of the path and its rest.
TEST(LevelGraph, LongPathsOfWidelySpreadWeightsAreCutIntoTwoRuns) {
  const int n = 3000;
  graph_case g = spread_weights(path_case(n, 1), 4);
  level_graph prepared = prepared_for(g);
  std::set<int> l, r;
  RNG gen;
  int ct = 1;
  graph_partition(l, r, &prepared, g.edges, g.levels, ct, gen);
  ASSERT_FALSE(l.empty());
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(l.size() + r.size(), static_cast<std::size_t>(n));
  // l holds level code(0) exactly when the vector's first entry is negative:
  // either way, one side is code(0)..code(k - 1)
  const std::set<int>& head = l.count(code(0)) ? l : r;
  for (int i = 0; i < static_cast<int>(head.size()); ++i) EXPECT_TRUE(head.count(code(i))) << i;
  std::vector<double> x;
  fiedler_work work;
  ASSERT_TRUE(fiedler_vector_graph(laplacian_of(g), x, &work));
  EXPECT_EQ(work.iterations, work.solves);
}

namespace {

// The spanning tree that a prepared graph draws for a seed, or the message
// of the error that stopped it.
std::string tree_or_error(level_graph& prepared, const std::set<int>& avail, int seed, edges_t& tree) {
  seeded_rng scope(seed);
  RNG gen;
  tree.clear();
  if (!prepared.select(avail)) return "not selected";
  try {
    prepared.spanning_tree(tree, gen);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

graph_case weighted_path(const std::vector<double>& w) {
  graph_case g;
  g.name = "path";
  for (std::size_t i = 0; i < w.size(); ++i) g.edges.push_back(edge(code(i), code(i + 1), w[i]));
  g.levels = codes(static_cast<int>(w.size()) + 1);
  return g;
}

}  // namespace

// A walk over weights of very different size needs far more steps than one
// over equal weights (a 3-level path with weights 1 and 0.01: about 200 on
// average, beyond 10 n^3 = 270 a quarter of the time); the step limit grows
// with the spread, so the walks finish, draw for draw as the reference's
// unlimited walks. A walk that needs a light edge it still takes now and
// then (1e-6 beside 1, some 2 10^6 steps, well within its limit) walks past
// the checks of its expected length (at 2^20 steps and each doubling),
// which draw nothing.
TEST(LevelGraph, WalksOverWidelySpreadWeightsFinishAsTheUnlimitedWalk) {
  graph_case path3;
  path3.name = "path3 (1, 0.01)";
  path3.edges = {edge(code(0), code(1), 1.0), edge(code(1), code(2), 0.01)};
  path3.levels = codes(3);
  const std::vector<std::pair<graph_case, int> > cases = {
      {path3, 200}, {spread_weights(knn_case(30, 4, 2, true), 9), 4}, {weighted_path({1, 1e-6, 1}), 2}};
  for (const std::pair<graph_case, int>& c : cases) {
    graph_case g = c.first;
    level_graph prepared = prepared_for(g);
    std::set<int> avail = g.levels;
    for (int seed = 1; seed <= c.second; ++seed) {
      edges_t expected, got;
      double next_expected, next_got;
      {
        seeded_rng scope(seed);
        RNG gen;
        ref_wilson(expected, g.edges, avail, gen);
        next_expected = gen.uniform(0.0, 1.0);
      }
      {
        seeded_rng scope(seed);
        RNG gen;
        ASSERT_TRUE(prepared.select(avail));
        prepared.spanning_tree(got, gen);
        next_got = gen.uniform(0.0, 1.0);
      }
      ASSERT_EQ(got.size() + 1, avail.size()) << g.name << " seed " << seed;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].source, expected[i].source);
        EXPECT_EQ(got[i].sink, expected[i].sink);
      }
      EXPECT_EQ(next_got, next_expected) << g.name << " seed " << seed;
    }
  }
}

// Weights so small that no term of the categorical draw clears its floor
// (1e-50: log 1e-50 = -115) stood a walk on one edge until the step limit;
// they now cut as the same weights scaled up, draw for draw.
TEST(LevelGraph, TinyWeightsCutAsTheSameWeightsScaledUp) {
  const std::vector<std::vector<double> > weight_sets = {{1, 1, 1, 1}, {1, 2, 3, 4}, {0.5, 1, 4, 0.25}};
  for (const std::vector<double>& w : weight_sets) {
    edges_t ordinary, tiny;
    for (int i = 0; i < 4; ++i) {
      ordinary.push_back(edge(code(i), code((i + 1) % 4), w[i]));
      tiny.push_back(edge(code(i), code((i + 1) % 4), 1e-50 * w[i]));
    }
    std::set<int> avail = codes(4);
    for (int cut_type : {2, 3, 4}) {
      for (int seed = 1; seed <= 30; ++seed) {
        std::set<int> l_ord, r_ord, l_tiny, r_tiny;
        double next_ord, next_tiny;
        {
          seeded_rng scope(seed);
          RNG gen;
          int ct = cut_type;
          graph_partition(l_ord, r_ord, ordinary, avail, ct, gen);
          next_ord = gen.uniform(0.0, 1.0);
        }
        {
          seeded_rng scope(seed);
          RNG gen;
          int ct = cut_type;
          graph_partition(l_tiny, r_tiny, tiny, avail, ct, gen);
          next_tiny = gen.uniform(0.0, 1.0);
        }
        ASSERT_FALSE(l_tiny.empty() || r_tiny.empty());
        // the spectral cut of a spanning tree may come with its sides exchanged
        const bool same = (l_tiny == l_ord && r_tiny == r_ord) || (cut_type == 4 && l_tiny == r_ord && r_tiny == l_ord);
        EXPECT_TRUE(same) << "weights " << w[1] << " cut " << cut_type << " seed " << seed;
        EXPECT_EQ(next_tiny, next_ord);
      }
    }
  }
}


// A walk that has run 2^20 steps, and again at every doubling, has its
// expected length to the tree worked out. When that is beyond its step
// limit, or when the weights leave levels so light that a walk would take
// longer than the limit to reach one of them (as it must when the tree is
// begun there), the call stops at once, naming the levels that hold the
// walk, or the light ones. Seeds whose walks finish draw their trees.
TEST(LevelGraph, WalksThatCouldNotFinishStopAtOnceNamingTheLevelsThatHoldThem) {
  struct held_case {
    graph_case g;
    int seed;
    std::string message;
  };
  std::vector<double> rising, steep;
  for (int k = 0; k < 59; ++k) rising.push_back(std::ldexp(1.0, k));
  for (int k = 0; k < 999; ++k) steep.push_back(std::pow(1.05, k));
  const std::string head =
      "edge_mat_list: the edge weights of the level graph of categorical predictor 1 are too far apart for its random "
      "walks (cut types 2 to 4): ";
  const std::string todo = "; use cut_type = 1 (spectral cuts, which need no walks), or edge weights of a narrower "
                           "spread, such as their logarithms or ranks";
  const std::string small_limit = " steps on average to reach the spanning tree drawn so far, against its limit of "
                                  "134217728 steps; it is held among levels ";
  const std::vector<held_case> table = {
      {weighted_path({1e-300, 1, 1e300}), 1,
       head + "a walk from level 11 would take about 2e+300" + small_limit + "11, 14, whose likeliest way out is the "
              "edge between levels 11 and 8 (weight 1 beside a total weight of 1e+300 at level 11)" + todo},
      {weighted_path({1e-300, 1, 1e300}), 2,
       head + "a walk from level 14 would take about 10^600" + small_limit + "8, 11, 14, whose likeliest way out is "
              "the edge between levels 8 and 5 (weight 1e-300 beside a total weight of 1 at level 8)" + todo},
      {weighted_path({5e-324, 1, 1}), 3,
       head + "a walk from level 8 would take about 10^324" + small_limit + "8, 11, 14, whose likeliest way out is "
              "the edge between levels 8 and 5 (weight 4.940656e-324 beside a total weight of 1 at level 8)" + todo},
      {weighted_path({1, 1e-15, 1}), 4,
       head + "a walk from level 5 would take about 2e+15" + small_limit + "5, 8, whose likeliest way out is the edge "
              "between levels 8 and 11 (weight 1e-15 beside a total weight of 1 at level 8)" + todo},
      {weighted_path({1, 1e-9}), 7,
       head + "a walk from level 5 would take about 2e+09" + small_limit + "5, 8, whose likeliest way out is the edge "
              "between levels 8 and 11 (weight 1e-09 beside a total weight of 1 at level 8)" + todo},
      {weighted_path(rising), 4,
       head + "levels 5, 8, 11, 14, 17, 20, 23, 26, ... (33 of the 60 levels walked) carry so little of the total "
              "edge weight (level 5: 1 of 1.152922e+18) that a walk would take more than its limit of 134217728 "
              "steps on average to reach one of them, as it must when a spanning tree is begun there" + todo},
      {weighted_path(steep), 4,
       head + "a walk from level 2870 would take about 4.973351e+11 steps on average to reach the spanning tree drawn "
              "so far, against its limit of 10000000000 steps; it is held among levels 1763, 1766, 1769, 1772, 1775, "
              "1778, 1781, 1784, ... (414 levels), whose likeliest way out is the edge between levels 1763 and 1760 "
              "(weight 2.487368e+12 beside a total weight of 5.099103e+12 at level 1763)" + todo}};
  for (const held_case& c : table) {
    level_graph prepared = prepared_for(c.g);
    edges_t tree;
    EXPECT_EQ(tree_or_error(prepared, c.g.levels, c.seed, tree), c.message) << c.seed;
  }
  // the same graphs draw whole trees from other seeds
  const std::vector<std::pair<graph_case, int> > drawn = {{weighted_path({1e-300, 1, 1e300}), 4},
                                                          {weighted_path({5e-324, 1, 1}), 1},
                                                          {weighted_path({1, 1e-9}), 1},
                                                          {weighted_path(rising), 7},
                                                          {weighted_path(steep), 7}};
  for (const std::pair<graph_case, int>& d : drawn) {
    level_graph prepared = prepared_for(d.first);
    edges_t tree;
    EXPECT_EQ(tree_or_error(prepared, d.first.levels, d.second, tree), "") << d.second;
    EXPECT_EQ(tree.size() + 1, d.first.levels.size());
  }
}

// On a graph of more than 237 levels the limit stays 10 n^3 (here 270
// million steps for 300 levels), above the cap of 2^27 steps that holds for
// small graphs: a bridge of weight 1e-300 in a 300-level path names it.
TEST(LevelGraph, LargeGraphsKeepTheirWalkLimitOfTenNCubed) {
  std::vector<double> w(299, 1.0);
  w[149] = 1e-300;
  graph_case g = weighted_path(w);
  level_graph prepared = prepared_for(g);
  edges_t tree;
  const std::string got = tree_or_error(prepared, g.levels, 1, tree);
  EXPECT_NE(got.find("(weight 1e-300 beside a total weight of 1 at level "), std::string::npos) << got;
  EXPECT_NE(got.find("steps on average to reach the spanning tree drawn so far, against its limit of 270000000 steps"),
            std::string::npos)
      << got;
}
