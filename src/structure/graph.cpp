/*
 * Graph helpers over integer levels, each given as a list of edges plus a vertex set. Symmetric or
 * in/out edge maps index the edges by vertex, and an iterative depth-first search walks a
 * symmetric map. Spanning trees, components and partitions come from a level_graph built over the
 * vertices. Tree edges get component-size weights, and deleting one tree edge splits the vertices
 * in two. Dense helpers give an adjacency matrix, all-pairs shortest paths and a Fiedler-vector
 * split.
 */
#include <RcppArmadillo.h>

#include "structure/graph.h"

#include <cmath>
#include <stdexcept>

#include "model/console.h"
#include "structure/level_graph.h"

namespace {

// std::set yields the vertices in ascending order.
void print_vertices(const char* label, const std::set<int>& vertices) {
  console_line line;
  line << label;
  for (int v : vertices) line << " " << v;
}

// The edges of tree_edges other than the one at position skip.
std::vector<edge> edges_without(const std::vector<edge>& tree_edges, std::size_t skip) {
  // Keeps the order of the remaining edges. A skip at or beyond the size keeps every edge, which
  // delete_edge relies on for a negative index.
  std::vector<edge> rest;
  rest.reserve(tree_edges.size());
  for (std::size_t i = 0; i < tree_edges.size(); ++i)
    if (i != skip) rest.push_back(tree_edges[i]);
  return rest;
}

}  // namespace

// Keeps only edges with both ends in vertices, in their order, including duplicates.
std::vector<edge> get_induced_edges(std::vector<edge>& edges, std::set<int>& vertices) {
  std::vector<edge> induced;
  for (const edge& e : edges)
    if (vertices.count(e.source) && vertices.count(e.sink)) induced.push_back(e);
  return induced;
}

// Treats edges as unordered pairs and keeps the first of each. For example (2,5,w=1) followed by
// (5,2,w=3) leaves only the first and its weight.
void get_unique_edges(std::vector<edge>& edges) {
  std::set<std::pair<int, int> > seen;
  std::vector<edge> kept;
  kept.reserve(edges.size());
  for (const edge& e : edges) {
    std::pair<int, int> key(std::min(e.source, e.sink), std::max(e.source, e.sink));
    if (seen.insert(key).second) kept.push_back(e);
  }
  edges.swap(kept);
}

// Depth-first search from v: vertices in pre-order, neighbours taken in
// edge-map order. The recursion is kept on an explicit stack so that long
// paths of levels cannot exhaust the C stack.
void dfs(int v, std::map<int, bool>& visited, std::vector<int>& component, edge_map& emap) {
  // (vertex, its incident edges, position of the next edge to follow)
  struct frame {
    int vertex;
    const std::vector<edge>* incident;
    std::size_t next;
  };
  // Each frame's incident pointer stays valid because emap is never modified during the search.
  std::vector<frame> stack;
  int enter = v;
  while (true) {
    // A vertex is marked before its edges are scanned, so a later edge back to it is not followed.
    visited[enter] = true;
    component.push_back(enter);
    // Every vertex reached must be a key of emap, even with no edges, or the search throws.
    edge_map::iterator it = emap.find(enter);
    if (it == emap.end()) {
      console_line() << "[dfs]: at vertex" << enter;
      std::ostringstream keys;
      keys << "keys in emap are:";
      for (edge_map::const_iterator k = emap.begin(); k != emap.end(); ++k) keys << " " << k->first << "\n";
      if (emap.empty()) keys << "\n";
      console_write(keys.str());
      throw std::runtime_error("something is wrong with our edge map");
    }
    stack.push_back(frame{enter, &it->second, 0});
    bool descended = false;
    while (!stack.empty() && !descended) {
      frame& top = stack.back();
      // A vertex whose edges are exhausted is popped, and the scan resumes at its parent's next
      // edge.
      if (top.next == top.incident->size()) {
        stack.pop_back();
        continue;
      }
      const edge& e = (*top.incident)[top.next++];
      // visited must already hold an entry for every sink, normally filled with false by the
      // caller. A missing entry throws rather than being created.
      std::map<int, bool>::iterator w = visited.find(e.sink);
      if (w == visited.end()) {
        console_line() << "[dfs]: Traversing edges from " << top.vertex << " to " << e.sink;
        console_line() << "  did not find entry for " << e.sink << " in visited";
        {
          console_line line;
          line << "  keys of visited:";
          for (std::map<int, bool>::const_iterator k = visited.begin(); k != visited.end(); ++k) line << " " << k->first;
        }
        throw std::runtime_error("something is wrong with our edge map or visited!");
      }
      // The first unvisited neighbour ends the scan; the outer loop then marks it and pushes its
      // frame.
      if (!w->second) {
        enter = e.sink;
        descended = true;
      }
    }
    // The stack emptied without finding a new vertex, so the whole component has been listed.
    if (!descended) return;
  }
}

void report_edge_outside(const edge& e, const std::set<int>& vertices) {
  console_line() << "[build_symmetric_edge_map]: Supplied set includes an edge with one vertex outside set of "
                    "supplied vertices!";
  console_line() << "  edge is from " << e.source << " to " << e.sink;
  print_vertices("  Supplied vertices:", vertices);
}

// Every vertex gets an entry, isolated ones included. An edge 3–7 of weight 2 is stored as 3→7
// under 3 and 7→3 under 7. Edges with an end outside vertices are reported and skipped, and
// parallel edges are not merged.
void build_symmetric_edge_map(edge_map& emap, std::vector<edge>& edges, std::set<int>& vertices) {
  emap.clear();
  for (int v : vertices) emap.insert(std::make_pair(v, std::vector<edge>()));
  for (const edge& e : edges) {
    edge_map::iterator s = emap.find(e.source);
    edge_map::iterator t = emap.find(e.sink);
    if (s == emap.end() || t == emap.end()) {
      report_edge_outside(e, vertices);
      continue;
    }
    s->second.push_back(edge(e.source, e.sink, e.weight));
    t->second.push_back(edge(e.sink, e.source, e.weight));
  }
}

// The two ends are handled separately, so an edge with only one end in vertices still lands in
// that end's list.
void build_in_out_edge_map(edge_map& in_map, edge_map& out_map, std::vector<edge>& edges, std::set<int>& vertices) {
  in_map.clear();
  out_map.clear();
  for (int v : vertices) {
    in_map.insert(std::make_pair(v, std::vector<edge>()));
    out_map.insert(std::make_pair(v, std::vector<edge>()));
  }
  for (const edge& e : edges) {
    edge_map::iterator t = in_map.find(e.sink);
    if (t != in_map.end()) {
      t->second.push_back(e);
    } else {
      console_line() << "[build_in_out_edge_map]: Supplied set includes an edge with one vertex outside set of "
                        "supplied vertices!";
      console_line() << "  edge's sink is " << e.sink;
      print_vertices("  Supplied vertices:", vertices);
    }
    edge_map::iterator s = out_map.find(e.source);
    if (s != out_map.end()) {
      s->second.push_back(e);
    } else {
      console_line() << "[build_in_out_edge_map]: Supplied set includes an edge with one vertex outside set of "
                        "supplied vertices!";
      console_line() << "  edge's source is " << e.source;
      print_vertices("  Supplied vertices:", vertices);
    }
  }
}

// Random spanning tree by loop-erased random walks (see level_graph).
void wilson(std::vector<edge>& tree_edges, std::vector<edge>& edges, std::set<int>& vertices, RNG& gen) {
  // With no vertices tree_edges is left as it was.
  if (vertices.empty()) return;
  level_graph graph(edges, vertices, true);
  graph.select_all();
  graph.spanning_tree(tree_edges, gen);
}

void find_components(std::vector<std::vector<int> >& components, std::vector<edge>& edges, std::set<int>& vertices) {
  components.clear();
  // With no edges every vertex is its own component, and no level_graph is built.
  if (edges.empty()) {
    for (int v : vertices) components.push_back(std::vector<int>(1, v));
    return;
  }
  level_graph graph(edges, vertices, true);
  graph.select_all();
  graph.components(components);
}

namespace {

// For a spanning tree of the vertices (n - 1 edges with both ends among them,
// all joined up), the number of vertices below each edge when the tree hangs
// from its smallest vertex; false when the edges are not such a tree.
bool subtree_sizes(const std::vector<edge>& tree_edges, const std::set<int>& vertices, std::vector<std::size_t>& below) {
  // Root is rank 0, the smallest vertex. Exactly n - 1 edges reaching all n vertices by
  // breadth-first search means the edges form a tree. Parallel edges or edges to outside vertices
  // return false.
  const std::size_t n = vertices.size();
  if (n == 0 || tree_edges.size() + 1 != n) return false;
  std::map<int, std::size_t> rank;
  std::size_t r = 0;
  for (int v : vertices) rank[v] = r++;
  std::vector<std::vector<std::pair<std::size_t, std::size_t> > > adj(n);  // (neighbour, edge index)
  for (std::size_t i = 0; i < tree_edges.size(); ++i) {
    std::map<int, std::size_t>::const_iterator s = rank.find(tree_edges[i].source);
    std::map<int, std::size_t>::const_iterator t = rank.find(tree_edges[i].sink);
    if (s == rank.end() || t == rank.end()) return false;
    adj[s->second].push_back(std::make_pair(t->second, i));
    adj[t->second].push_back(std::make_pair(s->second, i));
  }
  // parent_edge starts at tree_edges.size() as a sentinel; only the root keeps it.
  std::vector<std::size_t> order, parent_edge(n, tree_edges.size());
  std::vector<char> seen(n, 0);
  order.reserve(n);
  order.push_back(0);
  seen[0] = 1;
  for (std::size_t k = 0; k < order.size(); ++k) {
    for (const std::pair<std::size_t, std::size_t>& nb : adj[order[k]]) {
      if (seen[nb.first]) continue;
      seen[nb.first] = 1;
      parent_edge[nb.first] = nb.second;
      order.push_back(nb.first);
    }
  }
  if (order.size() != n) return false;
  std::vector<std::size_t> size(n, 1);
  below.assign(tree_edges.size(), 0);
  // Reverse breadth-first order finishes every child before its parent. On the path 1–2–3, vertex
  // 3 gives below 1 to edge (2,3) and size 2 to vertex 2, which then gives below 2 to edge (1,2).
  for (std::size_t k = n; k-- > 1;) {
    std::size_t v = order[k];
    below[parent_edge[v]] = size[v];
    // the parent is the other end of the edge above v
    const edge& e = tree_edges[parent_edge[v]];
    std::size_t a = rank[e.source], b = rank[e.sink];
    size[a == v ? b : a] += size[v];
  }
  return true;
}

}  // namespace

std::vector<double> get_csize_weights(std::vector<edge>& tree_edges, std::set<int>& vertices) {
  const std::size_t n = vertices.size();
  std::vector<std::size_t> below;
  // removing an edge of a spanning tree leaves the part below it and the rest
  if (subtree_sizes(tree_edges, vertices, below)) return csize_weights(below, n);
  // Slow path: each edge is removed in turn and the components are counted. A removal that leaves
  // other than two components throws. below[i] is then the size of the first component returned,
  // not necessarily the part under the edge.
  below.assign(tree_edges.size(), 0);
  for (std::size_t i = 0; i < tree_edges.size(); ++i) {
    std::vector<edge> rest = edges_without(tree_edges, i);
    std::vector<std::vector<int> > components;
    find_components(components, rest, vertices);
    if (components.size() != 2) throw std::runtime_error("Graph wasn't a spanning tree");
    below[i] = components[0].size();
  }
  return csize_weights(below, n);
}

void delete_edge(int edge_index, std::set<int>& l_vals, std::set<int>& r_vals, std::vector<edge>& tree_edges,
                 std::set<int>& vertices) {
  // A position outside the tree removes nothing.
  std::size_t skip = (edge_index < 0) ? tree_edges.size() : static_cast<std::size_t>(edge_index);
  // A negative or out-of-range index removes no edge, so a tree stays one component and both sets
  // come back empty.
  std::vector<edge> rest = edges_without(tree_edges, skip);
  std::vector<std::vector<int> > components;
  find_components(components, rest, vertices);
  l_vals.clear();
  r_vals.clear();
  if (components.size() != 2) {
    console_line() << "[delete_edge]: Attempted to partition connected subgraph by deleting an edge";
    console_line() << "   Resulting graph does not have 2 components. supplied graph might not have been a tree";
    console_line() << "  Returning empty l_vals and r_vals!";
    return;
  }
  // The first component becomes l_vals and the second r_vals.
  l_vals.insert(components[0].begin(), components[0].end());
  r_vals.insert(components[1].begin(), components[1].end());
}

// Rows and columns follow ascending vertex keys. Each edge must be listed under its own source, or
// the function throws. A later parallel edge overwrites the weight of an earlier one, and a
// symmetric map gives a symmetric matrix.
arma::mat get_adjacency_matrix(edge_map emap) {
  std::map<int, arma::uword> pos;
  arma::uword n = 0;
  for (edge_map::const_iterator it = emap.begin(); it != emap.end(); ++it) pos[it->first] = n++;
  arma::mat A(n, n, arma::fill::zeros);
  for (edge_map::const_iterator it = emap.begin(); it != emap.end(); ++it) {
    for (const edge& e : it->second) {
      std::map<int, arma::uword>::const_iterator s = pos.find(e.source);
      std::map<int, arma::uword>::const_iterator t = pos.find(e.sink);
      if (s == pos.end() || t == pos.end() || s->second != pos[it->first])
        throw std::runtime_error("Something wrong with edge indexing!");
      A(s->second, t->second) = e.weight;
    }
  }
  return A;
}

// Shortest path lengths between all pairs of vertices (a vertex is at
// distance 0 from itself; of parallel edges the lightest counts; vertices
// not joined by an edge start at distance n * n).
arma::mat floydwarshall(std::vector<edge>& edges, std::set<int>& vertices) {
  edge_map emap;
  build_symmetric_edge_map(emap, edges, vertices);
  const arma::uword n = vertices.size();
  std::map<int, arma::uword> pos;
  arma::uword i = 0;
  for (int v : vertices) pos[v] = i++;
  arma::mat dist(n, n);
  dist.fill(static_cast<double>(n) * static_cast<double>(n));
  dist.diag().zeros();
  for (edge_map::const_iterator it = emap.begin(); it != emap.end(); ++it) {
    for (const edge& e : it->second) {
      arma::uword s = pos[e.source];
      arma::uword t = pos[e.sink];
      if (s != t && e.weight < dist(s, t)) dist(s, t) = e.weight;
    }
  }
  for (arma::uword k = 0; k < n; ++k)
    for (arma::uword a = 0; a < n; ++a)
      for (arma::uword b = 0; b < n; ++b)
        if (dist(a, k) + dist(k, b) < dist(a, b)) dist(a, b) = dist(a, k) + dist(k, b);
  return dist;
}

void fiedler_split(std::set<int>& l_vals, std::set<int>& r_vals, std::vector<edge>& edges, std::set<int>& vertices) {
  edge_map emap;
  build_symmetric_edge_map(emap, edges, vertices);
  arma::mat A = get_adjacency_matrix(emap);
  // Graph Laplacian: weighted degrees on the diagonal minus the adjacency.
  arma::mat L = arma::diagmat(arma::sum(A, 1)) - A;
  arma::vec eigval;
  arma::mat eigvec;
  // divide and conquer; Armadillo falls back to the standard method itself
  bool ok = arma::eig_sym(eigval, eigvec, L, "dc");
  if (!ok) {
    console_line() << "[fiedler_split]: Eigendecomposition failed. Returning empty l_vals and r_vals";
    l_vals.clear();
    r_vals.clear();
    return;
  }
  // With fewer than two vertices there is no second eigenvector, so the function throws.
  if (eigvec.n_cols < 2) throw std::out_of_range("Mat::col(): index out of bounds");
  // eig_sym returns eigenvalues in ascending order, so column 1 belongs to the second-smallest
  // eigenvalue.
  arma::vec fiedler = eigvec.col(1);
  l_vals.clear();
  arma::uword i = 0;
  // Matrix rows follow ascending emap keys, and those keys are exactly vertices, so position i
  // matches the i-th vertex. Negative entries go left and zero or positive ones go right; the
  // vector's sign is arbitrary, so either side may be left.
  for (int v : vertices) {
    if (fiedler(i) < 0) {
      l_vals.insert(v);
    } else {
      r_vals.insert(v);
    }
    ++i;
  }
}

void graph_partition(std::set<int>& l_vals, std::set<int>& r_vals, std::vector<edge>& edges,
                     std::set<int>& avail_levels, int& cut_type, RNG& gen) {
  // the graph that the available levels induce
  level_graph graph(edges, avail_levels, false);
  graph.select_all();
  graph.partition(l_vals, r_vals, avail_levels, cut_type, gen);
}

void graph_partition(std::set<int>& l_vals, std::set<int>& r_vals, level_graph* prepared, std::vector<edge>& edges,
                     std::set<int>& avail_levels, int& cut_type, RNG& gen) {
  // Uses the prepared graph only when it exists and accepts the selection of avail_levels.
  // Otherwise it rebuilds one from the edges.
  if (prepared && prepared->select(avail_levels)) {
    prepared->partition(l_vals, r_vals, avail_levels, cut_type, gen);
  } else {
    graph_partition(l_vals, r_vals, edges, avail_levels, cut_type, gen);
  }
}

void partition_on_graph(std::set<int>& l_vals, std::set<int>& r_vals, int v, std::set<int>& avail_levels,
                        tree_prior_info& tpi, RNG& gen) {
  // The prepared graph for variable v is used only when tpi holds level graphs. Both .at calls
  // throw std::out_of_range for a v outside their vectors.
  level_graph* prepared = tpi.level_graphs ? &tpi.level_graphs->at(v) : 0;
  graph_partition(l_vals, r_vals, prepared, tpi.edges->at(v), avail_levels, tpi.cut_type, gen);
}
