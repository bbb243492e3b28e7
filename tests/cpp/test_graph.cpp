/*
 * Tests the graph routines: induced and de-duplicated edge lists, symmetric and in/out edge maps,
 * connected components, per-edge cut weights of spanning trees, edge deletion, adjacency and
 * shortest-path matrices, the Fiedler split, Wilson's spanning-tree sampler and graph_partition.
 * Random routines are checked against R reference code run on R's generator with the same seed.
 * After each C++ call the test also compares the next uniform draw with R's next runif. A match
 * means both sides used the same number of draws, not only that they gave the same answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "harness.h"
#include "structure/graph.h"

namespace {

typedef std::vector<edge> edges_t;

// A path 0-1-2-3 with unit weights. Each edge removal leaves sides of sizes 1 and 3, 2 and 2, or 3
// and 1.
edges_t path4() { return {edge(0, 1, 1.0), edge(1, 2, 1.0), edge(2, 3, 1.0)}; }
edges_t path3() { return {edge(0, 1, 1.0), edge(1, 2, 1.0)}; }
// A star centred at vertex 0. Any edge removal cuts off exactly one leaf.
edges_t star() { return {edge(0, 1, 1.0), edge(0, 2, 1.0), edge(0, 3, 1.0)}; }
// A 4-cycle 0-1-2-3 with the chord 0-2. The weights differ so that a wrong weight or a wrong edge
// shows up in comparisons. Of its 10 three-edge subsets, 8 are spanning trees.
edges_t cycle_chord() {
  return {edge(0, 1, 1.0), edge(1, 2, 2.0), edge(2, 3, 3.0), edge(3, 0, 1.5), edge(0, 2, 0.5)};
}

std::set<int> range_set(int n) {
  std::set<int> s;
  for (int i = 0; i < n; ++i) s.insert(i);
  return s;
}

// Writes the edges as an R literal of a three-column matrix, one row per edge. For example,
// {edge(0,1,1.0)} gives "matrix(c(0, 1, 1), ncol = 3, byrow = TRUE)". This is the edge format the
// qv_ functions read.
std::string edge_matrix(const edges_t& e) {
  std::ostringstream os;
  os << "matrix(c(";
  for (std::size_t i = 0; i < e.size(); ++i)
    os << (i ? ", " : "") << e[i].source << ", " << e[i].sink << ", " << e[i].weight;
  os << "), ncol = 3, byrow = TRUE)";
  return os.str();
}

// Writes a set as an R vector literal in ascending order, e.g. {0, 2} gives "c(0, 2)".
std::string r_int_set(const std::set<int>& s) {
  std::ostringstream os;
  os << "c(";
  bool first = true;
  for (int v : s) {
    os << (first ? "" : ", ") << v;
    first = false;
  }
  os << ")";
  return os.str();
}

// Reference versions in R, drawing from R's own generator: the categorical
// draw (Gumbel-max), Wilson's loop-erased random walks and the cuts of a
// connected graph's spanning tree (cut types 2 and 3). Each returns what it
// computed; the caller then compares R's next uniform with ours.
void load_reference() {
  // The qv_ definitions stay in R's global environment once evaluated. Every test that calls them
  // runs this first, and the flag keeps them from being redefined.
  static bool loaded = false;
  if (loaded) return;
  // qv_cat draws an index by the Gumbel-max method, using one rexp per weight and none when there
  // is at most one weight. qv_wilson uses 1-based positions in the sorted vertex list. It picks
  // the root with floor(runif*n) and starts each walk at a uniformly chosen vertex outside the
  // tree. Loops are erased by cutting the path back at the first revisit. Edges go into the tree
  // in walk order, oriented from the walk vertex to its successor. A self-loop enters its vertex's
  // neighbour list twice.
  r_eval(R"(
qv_cat <- function(w) {
  n <- length(w); if (n <= 1) return(0L)
  best <- -100; res <- 0L
  for (i in seq_len(n)) { v <- log(w[i]) - log(rexp(1)); if (v > best) { res <- i - 1L; best <- v } }
  res
}
qv_wilson <- function(edges, vertices) {
  vertices <- sort(vertices); n <- length(vertices)
  nb <- lapply(seq_len(n), function(i) matrix(numeric(0), 0, 3))
  for (k in seq_len(nrow(edges))) {
    s <- match(edges[k, 1], vertices); t <- match(edges[k, 2], vertices)
    if (is.na(s) || is.na(t)) next
    nb[[s]] <- rbind(nb[[s]], edges[k, c(1, 2, 3)]); nb[[t]] <- rbind(nb[[t]], edges[k, c(2, 1, 3)])
  }
  in_tree <- rep(FALSE, n)
  in_tree[floor(runif(1) * n) + 1] <- TRUE
  tree <- matrix(numeric(0), 0, 3)
  while (!all(in_tree)) {
    outside <- which(!in_tree)
    path <- outside[floor(runif(1) * length(outside)) + 1]
    pe <- matrix(numeric(0), 0, 3)
    while (!in_tree[path[length(path)]]) {
      cur <- path[length(path)]
      e <- nb[[cur]][qv_cat(nb[[cur]][, 3]) + 1, ]
      nxt <- match(e[2], vertices); j <- match(nxt, path)
      if (!is.na(j)) { path <- path[1:j]; pe <- pe[seq_len(j - 1), , drop = FALSE] }
      else { path <- c(path, nxt); pe <- rbind(pe, e) }
    }
    tree <- rbind(tree, pe); in_tree[path] <- TRUE
  }
  tree
}
qv_side <- function(tree, vertices, skip) {
  keep <- tree[-skip, , drop = FALSE]; reach <- min(vertices)
  repeat {
    grow <- unique(c(reach, keep[keep[, 1] %in% reach, 2], keep[keep[, 2] %in% reach, 1]))
    if (length(grow) == length(reach)) break
    reach <- grow
  }
  sort(reach)
}
qv_cut <- function(edges, vertices, cut_type) {
  tree <- qv_wilson(edges, vertices); m <- nrow(tree)
  if (cut_type == 2) {
    k <- floor(m * runif(1))
  } else {
    w <- sapply(seq_len(m), function(i) { s <- length(qv_side(tree, vertices, i)); min(s, length(vertices) - s) })
    k <- qv_cat(w / sum(w))
  }
  qv_side(tree, vertices, k + 1)
}
)");
  loaded = true;
}

// next_uniform is the generator's first draw after graph_partition returns. It shows how many
// draws the partition consumed.
struct cut_result {
  std::set<int> l_vals;
  std::set<int> r_vals;
  double next_uniform;
};

// The edges and levels are passed by value, so each call starts from the caller's unchanged
// values. The generator is created inside the seeded scope so that its stream starts from seed.
cut_result run_partition(edges_t edges, std::set<int> avail, int cut_type, int seed) {
  seeded_rng scope(seed);
  RNG gen;
  cut_result res;
  graph_partition(res.l_vals, res.r_vals, edges, avail, cut_type, gen);
  res.next_uniform = gen.uniform(0.0, 1.0);
  return res;
}

}  // namespace

// Edges 1-5 and 7-8 each have an end outside v and are dropped. The kept edges stay in input order
// with their original direction and weight (2 to 1 is not flipped).
TEST(Graph, InducedEdgesKeepOrderAndDropOutsideEnds) {
  edges_t e = {edge(0, 1, 1.0), edge(1, 5, 2.0), edge(2, 1, 3.0), edge(7, 8, 1.0)};
  std::set<int> v = {0, 1, 2};
  edges_t induced = get_induced_edges(e, v);
  ASSERT_EQ(induced.size(), 2u);
  EXPECT_EQ(induced[0].source, 0);
  EXPECT_EQ(induced[1].source, 2);
  EXPECT_EQ(induced[1].sink, 1);
  EXPECT_EQ(induced[1].weight, 3.0);
}

// Pairs count as unordered: (1,0) duplicates (0,1). The first occurrence keeps its weight, so
// weights 1, 3 and 5 survive. Repeated self-loops collapse too.
TEST(Graph, UniqueEdgesKeepFirstOccurrenceOfEachPair) {
  edges_t e = {edge(0, 1, 1.0), edge(1, 0, 2.0), edge(1, 2, 3.0), edge(0, 1, 4.0), edge(2, 2, 5.0), edge(2, 2, 6.0)};
  get_unique_edges(e);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].weight, 1.0);
  EXPECT_EQ(e[1].weight, 3.0);
  EXPECT_EQ(e[2].weight, 5.0);
}

// Every supplied vertex gets a key, even vertex 3 with no edges, which gives 4 keys. The edge to 9
// is reported and left out. The self-loop 2-2 is stored twice under key 2.
TEST(Graph, SymmetricEdgeMapStoresBothDirectionsAndSelfLoopsTwice) {
  edges_t e = {edge(0, 1, 2.0), edge(2, 2, 3.0), edge(1, 9, 1.0)};
  std::set<int> v = {0, 1, 2, 3};
  edge_map emap;
  std::string out = capture_console([&] { build_symmetric_edge_map(emap, e, v); });
  EXPECT_EQ(out,
            "[build_symmetric_edge_map]: Supplied set includes an edge with one vertex outside set of supplied "
            "vertices!\n"
            "  edge is from 1 to 9\n"
            "  Supplied vertices: 0 1 2 3\n");
  ASSERT_EQ(emap.size(), 4u);
  ASSERT_EQ(emap[0].size(), 1u);
  EXPECT_EQ(emap[0][0].sink, 1);
  ASSERT_EQ(emap[1].size(), 1u);
  // The reverse copy swaps source and sink but keeps the weight.
  EXPECT_EQ(emap[1][0].source, 1);
  EXPECT_EQ(emap[1][0].sink, 0);
  EXPECT_EQ(emap[1][0].weight, 2.0);
  EXPECT_EQ(emap[2].size(), 2u);
  EXPECT_TRUE(emap[3].empty());
}

// Each end is filed on its own. An edge whose sink is outside still lands in its source's out
// list, and the message names the end that is outside.
TEST(Graph, InOutEdgeMapFilesEachEndOnItsOwn) {
  edges_t e = {edge(0, 1, 1.0), edge(2, 1, 1.0), edge(1, 7, 1.0)};
  std::set<int> v = {0, 1, 2};
  edge_map in_map, out_map;
  std::string out = capture_console([&] { build_in_out_edge_map(in_map, out_map, e, v); });
  EXPECT_EQ(out,
            "[build_in_out_edge_map]: Supplied set includes an edge with one vertex outside set of supplied vertices!\n"
            "  edge's sink is 7\n"
            "  Supplied vertices: 0 1 2\n");
  EXPECT_EQ(in_map[1].size(), 2u);
  EXPECT_TRUE(in_map[0].empty());
  EXPECT_EQ(out_map[0].size(), 1u);
  EXPECT_EQ(out_map[1].size(), 1u);  // the edge to 7 still leaves from 1
  EXPECT_EQ(out_map[2].size(), 1u);

  edges_t from_outside = {edge(8, 0, 1.0)};
  // The maps are reused here. out_map[0] loses the entry it held after the first call, so building
  // clears both maps rather than appending. The edge from 8 is still filed under its sink 0.
  out = capture_console([&] { build_in_out_edge_map(in_map, out_map, from_outside, v); });
  EXPECT_EQ(out,
            "[build_in_out_edge_map]: Supplied set includes an edge with one vertex outside set of supplied vertices!\n"
            "  edge's source is 8\n"
            "  Supplied vertices: 0 1 2\n");
  EXPECT_EQ(in_map[0].size(), 1u);
  EXPECT_TRUE(out_map[0].empty() && out_map[1].empty());
}

// Components come out ordered by smallest vertex. Within a component, vertices are listed in
// depth-first visiting order from that vertex, following edge-list order: from 2, vertex 4 (edge
// 4-2 listed first) comes before 5.
TEST(Graph, ComponentsOrderedBySmallestVertexInDepthFirstOrder) {
  std::vector<std::vector<int> > comps;
  edges_t e = {edge(4, 2, 1.0), edge(0, 3, 1.0), edge(2, 5, 1.0)};
  std::set<int> v = {0, 1, 2, 3, 4, 5};
  find_components(comps, e, v);
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(comps[0], std::vector<int>({0, 3}));
  EXPECT_EQ(comps[1], std::vector<int>({1}));
  EXPECT_EQ(comps[2], std::vector<int>({2, 4, 5}));
  edges_t none;
  // The same vector is reused. With no edges each of the 6 vertices is its own component, and the
  // vector is replaced rather than appended to (6, not 9).
  find_components(comps, none, v);
  EXPECT_EQ(comps.size(), 6u);
  // depth first: 1's subtree before 0's next neighbour
  edges_t branching = {edge(0, 1, 1.0), edge(0, 2, 1.0), edge(3, 1, 1.0)};
  std::set<int> four = range_set(4);
  find_components(comps, branching, four);
  ASSERT_EQ(comps.size(), 1u);
  EXPECT_EQ(comps[0], std::vector<int>({0, 1, 3, 2}));
}

// The search from vertex 0 walks the whole path, so it reaches depth n. The test needs that to
// succeed, and the last vertex visited is n-1. Edges are written high-to-low so that both
// directions of the edge map are exercised.
TEST(Graph, ComponentsOfAVeryLongPath) {
  const int n = 300000;
  edges_t path;
  std::set<int> v;
  for (int i = 0; i < n; ++i) {
    v.insert(i);
    if (i + 1 < n) path.push_back(edge(i + 1, i, 1.0));
  }
  std::vector<std::vector<int> > comps;
  find_components(comps, path, v);
  ASSERT_EQ(comps.size(), 1u);
  ASSERT_EQ(comps[0].size(), static_cast<std::size_t>(n));
  EXPECT_EQ(comps[0][n - 1], n - 1);
}

// The start vertex 0 has no key in the edge map. The message lists the keys that exist, in the
// exact layout shown.
TEST(Graph, DfsReportsBrokenMaps) {
  std::map<int, bool> visited = {{0, false}, {1, false}};
  std::vector<int> comp;
  edge_map emap;
  emap[1];
  emap[2];
  std::string out = expect_error([&] { dfs(0, visited, comp, emap); }, "something is wrong with our edge map");
  EXPECT_EQ(out, "[dfs]: at vertex0\nkeys in emap are: 1\n 2\n");

  edge_map emap2;
  // Vertex 0 has an edge to 5, but 5 has no entry in visited. The message lists the keys visited
  // does have.
  emap2[0].push_back(edge(0, 5, 1.0));
  visited = {{0, false}, {1, false}};
  comp.clear();
  out = expect_error([&] { dfs(0, visited, comp, emap2); }, "something is wrong with our edge map or visited!");
  EXPECT_EQ(out, "[dfs]: Traversing edges from 0 to 5\n  did not find entry for 5 in visited\n  keys of visited: 0 1\n");
}

// Removing each path edge in turn leaves smaller sides of 1, 2 and 1 vertices, which total 4. The
// weights are 1/4, 2/4 and 1/4.
TEST(Graph, CsizeWeightsOnPath) {
  edges_t tree = path4();
  std::set<int> v = range_set(4);
  std::vector<double> w = get_csize_weights(tree, v);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_DOUBLE_EQ(w[0], 0.25);
  EXPECT_DOUBLE_EQ(w[1], 0.5);
  EXPECT_DOUBLE_EQ(w[2], 0.25);

  // In a cycle, removing one edge leaves a single component, so the input is rejected as not a
  // spanning tree. An empty edge list yields an empty weight vector without error.
  edges_t cycle = {edge(0, 1, 1.0), edge(1, 2, 1.0), edge(2, 0, 1.0)};
  std::set<int> v3 = range_set(3);
  expect_error([&] { get_csize_weights(cycle, v3); }, "Graph wasn't a spanning tree");
  edges_t empty;
  EXPECT_TRUE(get_csize_weights(empty, v3).empty());
}

TEST(Graph, CsizeWeightsOfRandomSpanningTrees) {
  // 4 x 5 grid; every Wilson tree's weights against removing each edge in turn
  edges_t grid;
  // 20 vertices coded 10*i+j, with 16 horizontal and 15 vertical edges. Every spanning tree drawn
  // has 19 edges.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) {
      int v = 10 * i + j;  // level codes need not be consecutive
      if (j + 1 < 5) grid.push_back(edge(v, v + 1, 1.0));
      if (i + 1 < 4) grid.push_back(edge(v + 10, v, 1.0));
    }
  std::set<int> v;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) v.insert(10 * i + j);
  seeded_rng scope(3);
  RNG gen;
  for (int rep = 0; rep < 20; ++rep) {
    edges_t tree;
    wilson(tree, grid, v, gen);
    std::vector<double> w = get_csize_weights(tree, v);
    ASSERT_EQ(w.size(), tree.size());
    std::vector<double> raw;
    double total = 0.0;
    for (std::size_t i = 0; i < tree.size(); ++i) {
      edges_t rest;
      for (std::size_t k = 0; k < tree.size(); ++k)
        if (k != i) rest.push_back(tree[k]);
      std::vector<std::vector<int> > comps;
      find_components(comps, rest, v);
      ASSERT_EQ(comps.size(), 2u);
      raw.push_back(static_cast<double>(std::min(comps[0].size(), comps[1].size())));
      total += raw.back();
    }
    // Exact equality: the expected value is built the same way, smaller side size over the sum of
    // smaller side sizes.
    for (std::size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(w[i], raw[i] / total);
  }
  // edges that are not a spanning tree but whose removals each leave two
  // components are weighted all the same
  edges_t triangle = {edge(0, 1, 1.0), edge(1, 2, 1.0), edge(2, 0, 1.0)};
  std::set<int> four = range_set(4);
  std::vector<double> w = get_csize_weights(triangle, four);
  ASSERT_EQ(w.size(), 3u);
  for (double x : w) EXPECT_DOUBLE_EQ(x, 1.0 / 3.0);
}

TEST(Graph, DeleteEdgeSplitsTreeAndReportsNonTrees) {
  edges_t tree = path4();
  std::set<int> v = range_set(4);
  // Both outputs start non-empty to show that delete_edge replaces their contents. Deleting
  // position 1 (edge 1-2) leaves {0,1} and {2,3}.
  std::set<int> l = {9}, r = {9};
  delete_edge(1, l, r, tree, v);
  EXPECT_EQ(l, std::set<int>({0, 1}));
  EXPECT_EQ(r, std::set<int>({2, 3}));

  const std::string lines =
      "[delete_edge]: Attempted to partition connected subgraph by deleting an edge\n"
      "   Resulting graph does not have 2 components. supplied graph might not have been a tree\n"
      "  Returning empty l_vals and r_vals!\n";
  edges_t cycle = {edge(0, 1, 1.0), edge(1, 2, 1.0), edge(2, 3, 1.0), edge(3, 0, 1.0)};
  EXPECT_EQ(capture_console([&] { delete_edge(0, l, r, cycle, v); }), lines);
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(r.empty());
  // a position outside the tree removes nothing: never read past the edge list
  for (int k : {-1, 3, 100}) {
    EXPECT_EQ(capture_console([&] { delete_edge(k, l, r, tree, v); }), lines);
    EXPECT_TRUE(l.empty() && r.empty());
  }
}

// Both directions of each pair write one cell pair, so later entries overwrite earlier ones. (1,0)
// with weight 5 replaces (0,1) with weight 2, and the self-loop puts 3 on the diagonal.
TEST(Graph, AdjacencyMatrixAssignsLastWeightAndSelfLoops) {
  edges_t e = {edge(0, 1, 2.0), edge(1, 0, 5.0), edge(2, 2, 3.0), edge(1, 2, 4.0)};
  std::set<int> v = {0, 1, 2};
  edge_map emap;
  build_symmetric_edge_map(emap, e, v);
  arma::mat A = get_adjacency_matrix(emap);
  arma::mat expected = {{0, 5, 0}, {5, 0, 4}, {0, 4, 3}};
  EXPECT_TRUE(arma::approx_equal(A, expected, "absdiff", 0.0));

  edge_map bad;
  // Key 0 holds an edge whose source is 1. An edge stored under a key that is not its source is
  // rejected.
  bad[0].push_back(edge(1, 0, 1.0));
  bad[1];
  expect_error([&] { get_adjacency_matrix(bad); }, "Something wrong with edge indexing!");
  edge_map dangling;
  // The sink 4 is not a key of the map, so it has no row or column.
  dangling[0].push_back(edge(0, 4, 1.0));
  expect_error([&] { get_adjacency_matrix(dangling); }, "Something wrong with edge indexing!");
}

// The path 0-1-2 costs 3, which beats the direct edge of 5. Distances are symmetric. Vertex 3 has
// no edges, and the expected entry for it is 16.
TEST(Graph, FloydWarshallShortestPaths) {
  edges_t e = {edge(0, 1, 1.0), edge(1, 2, 2.0), edge(0, 2, 5.0)};
  std::set<int> v = {0, 1, 2, 3};
  arma::mat d = floydwarshall(e, v);
  EXPECT_EQ(d(0, 2), 3.0);
  EXPECT_EQ(d(2, 0), 3.0);
  EXPECT_EQ(d(1, 1), 0.0);
  EXPECT_EQ(d(0, 3), 16.0);
}

TEST(Graph, FiedlerSplitOfPath) {
  edges_t e = path4();
  std::set<int> v = range_set(4);
  std::set<int> l, r;
  fiedler_split(l, r, e, v);
  std::set<int> a = {0, 1}, b = {2, 3};
  // Eigenvectors are defined only up to sign, so either side may come out as l.
  EXPECT_TRUE((l == a && r == b) || (l == b && r == a));

  std::set<int> one = {0};
  edges_t none;
  // A single vertex with no edges throws std::out_of_range rather than returning a split.
  EXPECT_THROW(fiedler_split(l, r, none, one), std::out_of_range);
}

TEST(Graph, FiedlerSplitReportsFailedEigendecomposition) {
  // The NaN weight makes the eigendecomposition fail. fiedler_split reports this and empties both
  // outputs, including their prior contents.
  edges_t e = {edge(0, 1, 1.0), edge(1, 2, std::nan(""))};
  std::set<int> v = range_set(3);
  std::set<int> l = {7}, r = {7};
  std::string out = capture_console([&] { fiedler_split(l, r, e, v); });
  EXPECT_NE(out.find("[fiedler_split]: Eigendecomposition failed. Returning empty l_vals and r_vals\n"),
            std::string::npos);
  EXPECT_TRUE(l.empty() && r.empty());
  // graph_partition then refuses the empty side
  int cut_type = 1;
  out = expect_error(
      [&] {
        RNG gen;
        graph_partition(l, r, e, v, cut_type, gen);
      },
      "could not generate nontrivial graph partition!");
  EXPECT_NE(out.find("[graph_partition]: one of l_vals or r_vals contains no elements. something is wrong\n"),
            std::string::npos);
}

// One vertex needs no edges. The tree stays empty.
TEST(Graph, WilsonOnSingleVertexLeavesTreeEmpty) {
  seeded_rng scope(1);
  RNG gen;
  edges_t tree, none;
  std::set<int> one = {4};
  wilson(tree, none, one, gen);
  EXPECT_TRUE(tree.empty());
}

// Tree edges must match R's order, orientation and weight exactly, and the next uniform must match
// too. The fourth graph checks that a self-loop and a pair given in both directions are walked
// just as in R.
TEST(Graph, WilsonMatchesReferenceDrawForDraw) {
  load_reference();
  // the last graph has a self-loop and a repeated edge
  std::vector<edges_t> graphs = {path4(), star(), cycle_chord(),
                                 {edge(0, 1, 1.0), edge(1, 1, 4.0), edge(1, 2, 0.5), edge(2, 1, 0.5), edge(0, 2, 2.0)}};
  std::vector<std::set<int> > vertex_sets = {range_set(4), range_set(4), range_set(4), range_set(3)};
  for (std::size_t g = 0; g < graphs.size(); ++g) {
    std::set<int>& v = vertex_sets[g];
    for (int seed = 1; seed <= 20; ++seed) {
      edges_t tree;
      double next;
      {
        seeded_rng scope(seed);
        RNG gen;
        wilson(tree, graphs[g], v, gen);
        next = gen.uniform(0.0, 1.0);
      }
      r_eval("set.seed(" + std::to_string(seed) + "); qv_t <- qv_wilson(" + edge_matrix(graphs[g]) + ", " +
             r_int_set(v) + "); qv_next <- runif(1)");
      std::vector<double> ref = r_doubles("as.vector(t(qv_t))");
      ASSERT_EQ(tree.size() * 3, ref.size()) << "graph " << g << " seed " << seed;
      ASSERT_EQ(tree.size(), v.size() - 1);
      for (std::size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].source, ref[3 * i]);
        EXPECT_EQ(tree[i].sink, ref[3 * i + 1]);
        EXPECT_EQ(tree[i].weight, ref[3 * i + 2]);
      }
      EXPECT_EQ(next, r_double("qv_next"));
    }
  }
}

// Spanning trees of a 4-cycle with a chord, drawn many times: their
// frequencies against the exact probabilities (product of the edge weights,
// normalised over all spanning trees). The second graph repeats an edge (its
// weights add up in the walk) and carries a self-loop (which changes nothing).
TEST(Graph, WilsonDrawsSpanningTreesProportionalToWeightProducts) {
  struct pair_weight {
    int a, b;
    double w;
  };
  // The five unordered pairs of cycle_chord, with their weights.
  std::vector<pair_weight> pairs = {{0, 1, 1.0}, {1, 2, 2.0}, {2, 3, 3.0}, {0, 3, 1.5}, {0, 2, 0.5}};
  // In the second graph the weights of 1-2 and 2-1 add to 2.0, which matches the pair weight. The
  // self-loop at 3 sends the walk back to 3 without changing the tree. Both graphs therefore have
  // the same tree probabilities.
  std::vector<edges_t> graphs = {
      cycle_chord(),
      {edge(0, 1, 1.0), edge(1, 2, 1.5), edge(2, 3, 3.0), edge(3, 3, 5.0), edge(3, 0, 1.5), edge(2, 1, 0.5),
       edge(0, 2, 0.5)}};
  // spanning trees: 3 of the 5 pairs without a cycle
  std::vector<int> tree_masks;
  std::vector<double> tree_prob;
  // Of the C(5,3)=10 three-pair subsets, {0-1,1-2,0-2} and {0-2,2-3,0-3} close triangles. That
  // leaves the 8 spanning trees asserted below.
  for (int mask = 0; mask < 32; ++mask) {
    if (__builtin_popcount(mask) != 3) continue;
    int parent[4] = {0, 1, 2, 3};
    // Union-find with path compression over the four vertices. Two ends with the same root mean
    // the subset has a cycle.
    std::function<int(int)> find = [&](int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); };
    bool acyclic = true;
    double prob = 1.0;
    for (int k = 0; k < 5; ++k) {
      if (!(mask & (1 << k))) continue;
      int ra = find(pairs[k].a), rb = find(pairs[k].b);
      if (ra == rb) acyclic = false;
      parent[ra] = rb;
      prob *= pairs[k].w;
    }
    if (!acyclic) continue;
    tree_masks.push_back(mask);
    tree_prob.push_back(prob);
  }
  ASSERT_EQ(tree_masks.size(), 8u);
  double total = 0.0;
  for (double p : tree_prob) total += p;

  // Eight categories give 7 degrees of freedom. Each graph uses its own seed.
  const int draws = 20000;
  std::set<int> v = range_set(4);
  for (std::size_t g = 0; g < graphs.size(); ++g) {
    std::map<int, int> counts;
    {
      seeded_rng scope(2024 + static_cast<int>(g));
      RNG gen;
      for (int d = 0; d < draws; ++d) {
        edges_t tree;
        wilson(tree, graphs[g], v, gen);
        ASSERT_EQ(tree.size(), 3u);
        int mask = 0;
        // Each drawn edge is matched to its pair regardless of direction, so the mask identifies
        // the tree.
        for (const edge& e : tree)
          for (int k = 0; k < 5; ++k)
            if (std::min(e.source, e.sink) == std::min(pairs[k].a, pairs[k].b) &&
                std::max(e.source, e.sink) == std::max(pairs[k].a, pairs[k].b))
              mask |= 1 << k;
        ++counts[mask];
      }
    }
    double chisq = 0.0;
    int seen = 0;
    for (std::size_t t = 0; t < tree_masks.size(); ++t) {
      double expected = draws * tree_prob[t] / total;
      double observed = counts[tree_masks[t]];
      seen += counts[tree_masks[t]];
      chisq += (observed - expected) * (observed - expected) / expected;
    }
    EXPECT_EQ(seen, draws) << "every draw is one of the spanning trees";
    double p_value = r_double("pchisq(" + std::to_string(chisq) + ", df = 7, lower.tail = FALSE)");
    EXPECT_GT(p_value, 0.001) << "graph " << g << " chi-square " << chisq;
  }
}

// With vertices 0 to 2, the root is floor(u*3), so it is vertex 0 when R's first uniform is below
// 1/3. The loop searches for such a seed. A walk from 1 or 2 can then never reach the tree and
// hits the step limit named in the message.
TEST(Graph, WilsonStepLimitOnUnreachableRoot) {
  // vertices {0, 1, 2}, the only edge joins 1 and 2: a root at 0 is never reached
  int seed = 0;
  for (int s = 1; s < 1000 && !seed; ++s)
    if (r_double("set.seed(" + std::to_string(s) + "); runif(1)") < 1.0 / 3.0) seed = s;
  ASSERT_GT(seed, 0);
  edges_t e = {edge(1, 2, 1.0)};
  std::set<int> v = range_set(3);
  seeded_rng scope(seed);
  RNG gen;
  edges_t tree;
  std::string out =
      expect_error([&] { wilson(tree, e, v, gen); }, "may need to increase number of steps allowed for inner loop!");
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "[wilson]: inner loop did not hit tree in 270 steps. stopping now\n");
  std::string second = out.substr(out.find('\n') + 1);
  EXPECT_EQ(second.substr(0, 27), "  LERW currently contains :");
}

// With more than one component, each component goes to a side by its own uniform, and the draw
// repeats until both sides are non-empty. cut_type is not consulted here: even 7 produces no
// message.
TEST(Graph, PartitionOfDisconnectedSetNeverSplitsAComponent) {
  // level 2 is not available, so the available levels form {0, 1} and {3, 4}
  edges_t e = {edge(0, 1, 1.0), edge(1, 2, 1.0), edge(2, 3, 1.0), edge(3, 4, 1.0)};
  std::set<int> avail = {0, 1, 3, 4};
  std::set<int> a = {0, 1}, b = {3, 4};
  for (int cut_type : {1, 2, 3, 4, 7}) {
    for (int seed = 1; seed <= 30; ++seed) {
      std::string out;
      cut_result res;
      out = capture_console([&] { res = run_partition(e, avail, cut_type, seed); });
      EXPECT_EQ(out, "");
      EXPECT_TRUE((res.l_vals == a && res.r_vals == b) || (res.l_vals == b && res.r_vals == a));
      // one uniform per component per attempt, from R's own generator
      r_eval("set.seed(" + std::to_string(seed) +
             "); repeat { qv_u <- runif(2); if (any(qv_u <= 0.5) && any(qv_u > 0.5)) break }; qv_next <- runif(1)");
      std::vector<double> u = r_doubles("qv_u");
      // The first component, {0, 1}, joins l_vals exactly when its uniform is at most 0.5.
      EXPECT_EQ(res.l_vals.count(0) == 1, u[0] <= 0.5);
      EXPECT_EQ(res.next_uniform, r_double("qv_next"));
    }
  }
}

// No edge joins two available levels, so each of 0, 1 and 2 is its own component and gets its own
// uniform.
TEST(Graph, PartitionOfLevelsWithoutEdgesAmongThem) {
  edges_t e = {edge(3, 4, 1.0), edge(0, 5, 1.0)};
  std::set<int> avail = {0, 1, 2};
  for (int seed = 1; seed <= 20; ++seed) {
    cut_result res;
    EXPECT_EQ(capture_console([&] { res = run_partition(e, avail, 2, seed); }), "");
    EXPECT_FALSE(res.l_vals.empty());
    EXPECT_FALSE(res.r_vals.empty());
    r_eval("set.seed(" + std::to_string(seed) +
           "); repeat { qv_u <- runif(3); if (any(qv_u <= 0.5) && any(qv_u > 0.5)) break }; qv_next <- runif(1)");
    std::vector<double> u = r_doubles("qv_u");
    for (int lv = 0; lv < 3; ++lv) EXPECT_EQ(res.l_vals.count(lv) == 1, u[lv] <= 0.5);
    EXPECT_EQ(res.next_uniform, r_double("qv_next"));
  }
}

// Cut type 1 splits by the Fiedler vector and draws nothing, so the next uniform is R's first
// after set.seed(5).
TEST(Graph, PartitionCutType1OnPathDrawsNothing) {
  std::set<int> a = {0, 1}, b = {2, 3};
  cut_result res = run_partition(path4(), range_set(4), 1, 5);
  EXPECT_TRUE((res.l_vals == a && res.r_vals == b) || (res.l_vals == b && res.r_vals == a));
  EXPECT_EQ(res.next_uniform, r_double("set.seed(5); runif(1)"));
}

// qv_cut draws a Wilson tree, then picks the tree edge to cut. Type 2 uses floor(m*runif). Type 3
// uses qv_cat over each edge's smaller-side size, normalised. It returns the side that holds the
// smallest vertex, found by growing reachability from that vertex without the cut edge.
TEST(Graph, PartitionCutTypes2And3MatchReference) {
  load_reference();
  struct graph_case {
    edges_t edges;
    std::set<int> avail;
  };
  std::vector<graph_case> cases = {{path3(), range_set(3)}, {path4(), range_set(4)}, {star(), range_set(4)},
                                   {cycle_chord(), range_set(4)}};
  for (const graph_case& c : cases) {
    for (int cut_type : {2, 3}) {
      for (int seed = 1; seed <= 25; ++seed) {
        cut_result res = run_partition(c.edges, c.avail, cut_type, seed);
        r_eval("set.seed(" + std::to_string(seed) + "); qv_l <- qv_cut(" + edge_matrix(c.edges) + ", " +
               r_int_set(c.avail) + ", " + std::to_string(cut_type) + "); qv_next <- runif(1)");
        std::vector<double> ref_l = r_doubles("qv_l");
        std::set<int> l(ref_l.begin(), ref_l.end());
        EXPECT_EQ(res.l_vals, l);
        EXPECT_TRUE(res.l_vals.count(0)) << "the side holding the smallest level is l_vals";
        std::set<int> all = res.l_vals;
        all.insert(res.r_vals.begin(), res.r_vals.end());
        EXPECT_EQ(all, c.avail);
        EXPECT_EQ(res.next_uniform, r_double("qv_next"));
      }
    }
  }
}

// The path 0-1-2 has one spanning tree with two edges. A uniform cut gives l_vals {0} or {0,1},
// each expected about 100 times in 200.
TEST(Graph, PartitionOfPathByCutType2) {
  std::set<int> a = {0}, b = {0, 1};
  std::map<int, int> seen;
  for (int seed = 1; seed <= 200; ++seed) {
    cut_result res = run_partition(path3(), range_set(3), 2, seed);
    ASSERT_TRUE(res.l_vals == a || res.l_vals == b);
    ++seen[static_cast<int>(res.l_vals.size())];
  }
  EXPECT_GT(seen[1], 60);
  EXPECT_GT(seen[2], 60);
}

// A star's only spanning tree is itself, and every cut separates one leaf of size 1, so type 3
// weights the edges 1/3 each. The centre 0 stays in l, and the leaf counts are tested with 2
// degrees of freedom.
TEST(Graph, PartitionOfStarByCutType3SplitsOffOneLeafUniformly) {
  std::map<int, int> split_off;
  const int runs = 3000;
  {
    seeded_rng scope(11);
    RNG gen;
    edges_t e = star();
    std::set<int> avail = range_set(4);
    int cut_type = 3;
    for (int i = 0; i < runs; ++i) {
      std::set<int> l, r;
      graph_partition(l, r, e, avail, cut_type, gen);
      ASSERT_EQ(r.size(), 1u);
      ASSERT_TRUE(l.count(0));
      ++split_off[*r.begin()];
    }
  }
  double chisq = 0.0;
  for (int leaf = 1; leaf <= 3; ++leaf) {
    double d = split_off[leaf] - runs / 3.0;
    chisq += d * d / (runs / 3.0);
  }
  EXPECT_GT(r_double("pchisq(" + std::to_string(chisq) + ", df = 2, lower.tail = FALSE)"), 0.001);
}

// Only the shape of the result is checked: both sides non-empty and together covering every level.
TEST(Graph, PartitionCutType4OnStarUsesTheSpanningTree) {
  for (int seed = 1; seed <= 10; ++seed) {
    cut_result res = run_partition(star(), range_set(4), 4, seed);
    EXPECT_FALSE(res.l_vals.empty());
    EXPECT_FALSE(res.r_vals.empty());
    std::set<int> all = res.l_vals;
    all.insert(res.r_vals.begin(), res.r_vals.end());
    EXPECT_EQ(all, range_set(4));
  }
}

// The Wilson tree is drawn before cut_type is checked. The generator therefore ends where
// qv_wilson leaves R's, and the error message puts the bad value on a line of its own.
TEST(Graph, UnknownCutTypeFailsAfterTheWilsonDraws) {
  load_reference();
  for (int seed = 1; seed <= 10; ++seed) {
    double next;
    {
      seeded_rng scope(seed);
      RNG gen;
      edges_t e = cycle_chord();
      std::set<int> avail = range_set(4), l, r;
      int cut_type = 7;
      std::string out = expect_error([&] { graph_partition(l, r, e, avail, cut_type, gen); },
                                     "[graph_partition]: cut_type must be in 1, 2, 3, or 4");
      EXPECT_EQ(out, "[graph_partition]: cut_type = 7\n") << "the value on a line of its own";
      next = gen.uniform(0.0, 1.0);
    }
    r_eval("set.seed(" + std::to_string(seed) + "); qv_t <- qv_wilson(" + edge_matrix(cycle_chord()) +
           ", 0:3); qv_next <- runif(1)");
    EXPECT_EQ(next, r_double("qv_next"));
  }
}

// No available levels means no components, and graph_partition fails before anything else.
TEST(Graph, PartitionWithoutLevelsFails) {
  edges_t e = path3();
  std::set<int> none, l, r;
  int cut_type = 2;
  RNG gen;
  expect_error([&] { graph_partition(l, r, e, none, cut_type, gen); }, "[graph_partition]: graph has no components...");
}
