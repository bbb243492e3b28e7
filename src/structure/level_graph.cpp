/*
 * Lays out a level graph once as flat adjacency arrays over positions in the sorted level codes,
 * then cuts subsets of its levels into two sides. A caller first selects levels (select or
 * select_all), which sets a mask and maps each chosen vertex to its place in the selection.
 * partition then labels the components of the masked subgraph. When there are several, whole
 * components go to random sides; otherwise the single component is cut spectrally (cached per
 * selection) or along a random spanning tree left by wilson_walks. The working arrays live in the
 * object and each draw overwrites them, so a selection must come right before its partition.
 * prepare_level_graphs builds one such graph per categorical predictor.
 */
#include "structure/level_graph.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/console.h"
#include "model/interrupt.h"
#include "model/r_numbers.h"
#include "structure/fiedler.h"
#include "structure/graph.h"

namespace {

// Spectral cuts kept per graph, in bytes: the kept vertex lists and sides
// and, per kept cut, about what the map and the heap add to them.
const std::size_t split_cache_limit = std::size_t(32) << 20;
const std::size_t split_cache_entry_overhead = 160;

}  // namespace

// code_ is ascending because a std::set iterates in order, so lower_bound turns a code into its
// vertex number, and an edge is kept only when both ends are found. For example, with vertices {3,
// 7, 9}, edge 7 -> 9 gets a = 1 and b = 2.
level_graph::level_graph(const std::vector<edge>& edges, const std::set<int>& vertices, bool report)
    : code_(vertices.begin(), vertices.end()) {
  const int n = size();
  std::vector<int> degree(n, 0);
  for (const edge& e : edges) {
    std::vector<int>::const_iterator s = std::lower_bound(code_.begin(), code_.end(), e.source);
    std::vector<int>::const_iterator t = std::lower_bound(code_.begin(), code_.end(), e.sink);
    if (s == code_.end() || *s != e.source || t == code_.end() || *t != e.sink) {
      if (report) report_edge_outside(e, vertices);
      continue;
    }
    int a = static_cast<int>(s - code_.begin()), b = static_cast<int>(t - code_.begin());
    edges_.push_back(e);
    edge_ends_.push_back(a);
    edge_ends_.push_back(b);
    ++degree[a];
    ++degree[b];
  }
  // Prefix sums give each vertex its run of entries. Degrees {1, 2, 1} give first_ = {0, 1, 3, 4}.
  // A self-loop adds 2 to its vertex's degree and fills two entries under it.
  first_.assign(n + 1, 0);
  for (int v = 0; v < n; ++v) first_[v + 1] = first_[v] + degree[v];
  neighbour_.resize(first_[n]);
  weight_.resize(first_[n]);
  log_weight_.resize(first_[n]);
  // fill holds the next free entry of each vertex; visiting edges in input order keeps each
  // vertex's entries in edge-map order.
  std::vector<int> fill(first_.begin(), first_.end() - 1);
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    int a = edge_ends_[2 * i], b = edge_ends_[2 * i + 1];
    double w = edges_[i].weight;
    int ka = fill[a]++;
    neighbour_[ka] = b;
    weight_[ka] = w;
    int kb = fill[b]++;
    neighbour_[kb] = a;
    weight_[kb] = w;
  }
  for (std::size_t k = 0; k < weight_.size(); ++k) log_weight_[k] = std::log(weight_[k]);
  // A vertex with one entry or none keeps the flag 1. Writing the test as !(==) means a NaN log
  // weight, from a negative weight, clears the flag.
  equal_weights_.assign(n, 1);
  for (int v = 0; v < n; ++v)
    for (int k = first_[v] + 1; k < first_[v + 1]; ++k)
      if (!(log_weight_[k] == log_weight_[first_[v]])) equal_weights_[v] = 0;
  // Sized once for the whole graph, so later draws only reset the parts they touch.
  mask_.assign(n, 0);
  local_.assign(n, -1);
  component_.assign(n, -1);
  in_tree_.assign(n, 0);
  path_pos_.assign(n, -1);
}

// Unmasking only the previous selection keeps the reset proportional to that selection, not to the
// graph. Because levels iterate ascending, each lower_bound starts where the last one stopped, and
// selected_ comes out ascending.
bool level_graph::select(const std::set<int>& levels) {
  for (int v : selected_) mask_[v] = 0;
  selected_.clear();
  all_selected_ = false;
  std::vector<int>::iterator from = code_.begin();
  for (int lv : levels) {
    from = std::lower_bound(from, code_.end(), lv);
    if (from == code_.end() || *from != lv) {
      for (int v : selected_) mask_[v] = 0;
      selected_.clear();
      return false;
    }
    int v = static_cast<int>(from - code_.begin());
    local_[v] = static_cast<int>(selected_.size());
    mask_[v] = 1;
    selected_.push_back(v);
  }
  all_selected_ = static_cast<int>(selected_.size()) == size();
  return true;
}

void level_graph::select_all() {
  const int n = size();
  selected_.resize(n);
  for (int v = 0; v < n; ++v) {
    selected_[v] = v;
    local_[v] = v;
    mask_[v] = 1;
  }
  all_selected_ = true;
}

// Depth-first search from each selected vertex in ascending order that no
// earlier search reached; an explicit stack stands in for the recursion.
int level_graph::label_components() {
  // Only selected vertices are reset. Unselected ones may hold stale labels, but the mask test
  // below skips them before their label is read.
  for (int v : selected_) component_[v] = -1;
  preorder_.clear();
  component_start_.clear();
  int count = 0;
  for (int s : selected_) {
    if (component_[s] >= 0) continue;
    component_start_.push_back(static_cast<int>(preorder_.size()));
    component_[s] = count;
    preorder_.push_back(s);
    stack_.assign(1, std::make_pair(s, first_[s]));
    while (!stack_.empty()) {
      std::pair<int, int>& top = stack_.back();
      if (top.second == first_[top.first + 1]) {
        stack_.pop_back();
        continue;
      }
      // The entry index advances through `top` before push_back, because push_back may reallocate
      // stack_ and leave `top` dangling.
      int u = neighbour_[top.second++];
      if (!mask_[u] || component_[u] >= 0) continue;
      component_[u] = count;
      preorder_.push_back(u);
      stack_.push_back(std::make_pair(u, first_[u]));
    }
    ++count;
  }
  // The closing sentinel lets component c span component_start_[c] up to component_start_[c + 1].
  component_start_.push_back(static_cast<int>(preorder_.size()));
  return count;
}

void level_graph::components(std::vector<std::vector<int> >& out) {
  out.clear();
  int count = label_components();
  for (int c = 0; c < count; ++c) {
    std::vector<int> comp;
    comp.reserve(component_start_[c + 1] - component_start_[c]);
    for (int k = component_start_[c]; k < component_start_[c + 1]; ++k) comp.push_back(code_[preorder_[k]]);
    out.push_back(comp);
  }
}

// Tree vertices are graph vertex numbers, and tree_entry_ indexes weight_. The edges are appended
// in code form, and `out` is not cleared.
void level_graph::tree_edges_as_codes(std::vector<edge>& out) const {
  for (std::size_t i = 0; i < tree_source_.size(); ++i)
    out.push_back(edge(code_[tree_source_[i]], code_[tree_sink_[i]], weight_[tree_entry_[i]]));
}

// vertex's parent is the end of the tree edge that leaves it (every vertex
// but the root leaves the tree by exactly one edge); order_ lists parents
// before their children.
void level_graph::tree_structure() {
  // Works in selected positions through local_, so it needs the current selection and a spanning
  // tree over all of it.
  const int n = static_cast<int>(selected_.size());
  parent_.assign(n, -1);
  parent_weight_.assign(n, 0.0);
  // subtree_size_ serves here as scratch for the child counts (count[t + 1] counts the children of
  // t) and is overwritten once the sizes are summed.
  std::vector<int>& count = subtree_size_;
  count.assign(n + 1, 0);
  for (std::size_t i = 0; i < tree_source_.size(); ++i) {
    int s = local_[tree_source_[i]], t = local_[tree_sink_[i]];
    parent_[s] = t;
    parent_weight_[s] = weight_[tree_entry_[i]];
    ++count[t + 1];
  }
  child_first_.assign(n + 1, 0);
  for (int v = 0; v < n; ++v) child_first_[v + 1] = child_first_[v] + count[v + 1];
  // A spanning tree of n vertices has n - 1 edges, so there are n - 1 child slots.
  child_.resize(n > 0 ? n - 1 : 0);
  std::vector<int> fill(child_first_.begin(), child_first_.end() - 1);
  for (int v = 0; v < n; ++v)
    if (parent_[v] >= 0) child_[fill[parent_[v]]++] = v;
  // Children are appended while order_ is read by index, which gives a breadth-first order from
  // the root, parents first.
  order_.assign(1, local_[root_]);
  for (std::size_t k = 0; k < order_.size(); ++k) {
    int v = order_[k];
    for (int c = child_first_[v]; c < child_first_[v + 1]; ++c) order_.push_back(child_[c]);
  }
  subtree_size_.assign(n, 1);
  // Walking order_ backwards finishes every child before its parent. k > 0 leaves out the root at
  // order_[0], which has no parent.
  for (int k = n - 1; k > 0; --k) subtree_size_[parent_[order_[k]]] += subtree_size_[order_[k]];
}

// left is indexed by selected position. Codes arrive ascending, so inserting with the end() hint
// appends cheaply.
void level_graph::fill_sides(const std::vector<char>& left, std::set<int>& l_vals, std::set<int>& r_vals) const {
  l_vals.clear();
  r_vals.clear();
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    std::set<int>& side = left[i] ? l_vals : r_vals;
    side.insert(side.end(), code_[selected_[i]]);
  }
}

// Removing tree edge k leaves the vertices below its source and the rest;
// l_vals is the part that holds the smallest selected level.
void level_graph::cut_tree_edge(int k, std::set<int>& l_vals, std::set<int>& r_vals) {
  const int n = static_cast<int>(selected_.size());
  int top = local_[tree_source_[k]];
  std::vector<char>& below = side_;
  below.assign(n, 0);
  // order_ puts parents first, so a vertex is below the cut when it is the edge's source or its
  // parent already is.
  for (int v : order_) below[v] = (v == top) || (parent_[v] >= 0 && below[parent_[v]]);
  // Position 0 holds the smallest selected level. For example, with levels {2, 5, 8}, root 2 and
  // tree edges 5 -> 2 and 8 -> 5, cutting 8 -> 5 gives below = {0, 0, 1}, which is flipped so that
  // l_vals = {2, 5} and r_vals = {8}.
  if (below[0]) {
    fill_sides(below, l_vals, r_vals);
  } else {
    for (char& b : below) b = !b;
    fill_sides(below, l_vals, r_vals);
  }
}

void level_graph::induced_edges(std::vector<edge>& out) const {
  for (std::size_t i = 0; i < edges_.size(); ++i)
    if (mask_[edge_ends_[2 * i]] && mask_[edge_ends_[2 * i + 1]]) out.push_back(edges_[i]);
}

// Fiedler split of the selection's graph (or of its spanning tree): entries
// below zero go left. False when the solver failed.
bool level_graph::spectral_split(std::vector<char>& left, bool tree) {
  const int n = static_cast<int>(selected_.size());
  std::vector<double> x;
  bool ok;
  if (tree) {
    // The tree form reads parent_, parent_weight_ and order_, so tree_structure must have run for
    // the current tree.
    ok = fiedler_vector_tree(parent_, parent_weight_, order_, x);
  } else {
    // a pair of levels joined more than once keeps the last edge's weight;
    // self-loops leave the Laplacian as it is
    std::vector<std::pair<std::pair<int, int>, int> > pairs;
    for (std::size_t i = 0; i < edges_.size(); ++i) {
      int a = edge_ends_[2 * i], b = edge_ends_[2 * i + 1];
      if (!mask_[a] || !mask_[b] || a == b) continue;
      int la = local_[a], lb = local_[b];
      pairs.push_back(std::make_pair(std::make_pair(std::min(la, lb), std::max(la, lb)), static_cast<int>(i)));
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const std::pair<std::pair<int, int>, int>& p, const std::pair<std::pair<int, int>, int>& q) {
                       return p.first < q.first;
                     });
    sparse_laplacian L;
    L.n = n;
    L.degree.assign(n, 0.0);
    std::vector<int> count(n + 1, 0);
    std::vector<std::pair<std::pair<int, int>, double> > kept;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (k + 1 < pairs.size() && pairs[k + 1].first == pairs[k].first) continue;
      double w = edges_[pairs[k].second].weight;
      kept.push_back(std::make_pair(pairs[k].first, w));
      ++count[pairs[k].first.first + 1];
      ++count[pairs[k].first.second + 1];
    }
    L.first.assign(n + 1, 0);
    // The Laplacian's neighbour lists are laid out by prefix sums like first_. Each vertex's
    // degree is the sum of its kept edge weights.
    for (int v = 0; v < n; ++v) L.first[v + 1] = L.first[v] + count[v + 1];
    L.neighbour.resize(L.first[n]);
    L.weight.resize(L.first[n]);
    std::vector<int> fill(L.first.begin(), L.first.end() - 1);
    for (const std::pair<std::pair<int, int>, double>& e : kept) {
      int a = e.first.first, b = e.first.second;
      L.neighbour[fill[a]] = b;
      L.weight[fill[a]++] = e.second;
      L.neighbour[fill[b]] = a;
      L.weight[fill[b]++] = e.second;
      L.degree[a] += e.second;
      L.degree[b] += e.second;
    }
    ok = fiedler_vector_graph(L, x);
  }
  if (!ok) return false;
  left.assign(n, 0);
  // An entry of exactly zero goes to the right.
  for (int i = 0; i < n; ++i) left[i] = x[i] < 0;
  return true;
}

namespace {
// Clearing both sides makes partition see an empty side, report it and throw.
void report_failed_split(std::set<int>& l_vals, std::set<int>& r_vals) {
  console_line() << "[fiedler_split]: Eigendecomposition failed. Returning empty l_vals and r_vals";
  l_vals.clear();
  r_vals.clear();
}
}  // namespace

// Why a cut failed, on the console. Cuts move along positive finite
// weights: a zero, negative, NaN or infinite weight can leave the Laplacian
// without eigenvectors, and the first such edge is named. A spectral cut
// works with the sums of the weights at each level and with differences
// between them: weights more than 2^52 apart (the digits of a double) or
// sums beyond the largest double leave it nothing to cut by.
void level_graph::explain_weights() const {
  // Only edges with both ends selected are checked, and the report stops at the first bad weight
  // before the range check runs.
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    if (!mask_[edge_ends_[2 * i]] || !mask_[edge_ends_[2 * i + 1]]) continue;
    const edge& e = edges_[i];
    if (e.weight > 0 && std::isfinite(e.weight)) continue;
    console_line() << "[graph_partition]: the edge between levels " << e.source << " and " << e.sink << " has weight "
                   << e.weight << "; cuts of a level graph need positive finite edge weights (see edge_mat_list)";
    return;
  }
  const weight_range w = selected_weights();
  // most > 0 guards the division. For example, weights from 1 to 1e16 exceed 2^52, which is about
  // 4.5e15, and are reported.
  if (w.most > 0 && (w.most / w.least > 4503599627370496.0 || !std::isfinite(w.most_at_level))) {
    console_line() << "[graph_partition]: the edge weights among these levels range from " << number_text(w.least, 7)
                   << " to " << number_text(w.most, 7) << " (the largest sum at a level: "
                   << number_text(w.most_at_level, 7)
                   << "): weights so far apart are beyond what the cuts of a level graph resolve; give the edges "
                      "weights of a narrower range (see edge_mat_list)";
  }
}

// The Fiedler split of the selection's graph, or of its spanning tree (hung
// from the root when sparse_ready): dense up to dense_limit_ levels, sparse
// above. Should the conjugate gradients not settle, the dense split still
// serves cuts of up to dense_fallback_limit levels.
void level_graph::fiedler_cut(bool tree, bool sparse_ready, std::set<int>& l_vals, std::set<int>& r_vals,
                              std::set<int>& levels) {
  // The sparse solvers run only when sparse_ready is set and the selection exceeds dense_limit_.
  // If they fail and the selection has at most 2000 levels, control falls through to the dense
  // fiedler_split on the same edges in code form.
  const int n = static_cast<int>(selected_.size());
  if (sparse_ready && n > dense_limit_) {
    std::vector<char> left;
    if (spectral_split(left, tree)) {
      fill_sides(left, l_vals, r_vals);
      return;
    }
    if (n > dense_fallback_limit) {
      report_failed_split(l_vals, r_vals);
      return;
    }
  }
  std::vector<edge> edges;
  if (tree) {
    tree_edges_as_codes(edges);
  } else {
    induced_edges(edges);
  }
  fiedler_split(l_vals, r_vals, edges, levels);
}

void level_graph::split_components(int count, std::set<int>& l_vals, std::set<int>& r_vals, RNG& gen) {
  const int n = static_cast<int>(selected_.size());
  // whole components to either side: one uniform per component per attempt
  l_vals.clear();
  r_vals.clear();
  std::vector<char> side(count);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The user interrupt is checked every 64 attempts.
    if ((attempt & 63) == 63) check_user_interrupt();
    bool any_left = false, any_right = false;
    for (int c = 0; c < count; ++c) {
      // Each component goes left with probability one half. With count components, an attempt puts
      // all of them on one side with probability 2^(1 - count), at most one half.
      side[c] = gen.uniform(0.0, 1.0) <= 0.5;
      (side[c] ? any_left : any_right) = true;
    }
    if (any_left && any_right) {
      std::vector<char> left(n);
      // component_ comes from the label_components call in partition, so no other call may relabel
      // in between.
      for (int i = 0; i < n; ++i) left[i] = side[component_[selected_[i]]];
      fill_sides(left, l_vals, r_vals);
      return;
    }
  }
  throw std::runtime_error(
      "[graph partition]: graph disconnected. failed to generate a non-trivial partiton of components in 1000 "
      "attempts!");
}

void level_graph::spectral_cut(std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels) {
  const int n = static_cast<int>(selected_.size());
  // The key is the selected vertex list itself, so only the same set of levels hits.
  std::map<std::vector<int>, std::vector<char> >::const_iterator hit = split_cache_.find(selected_);
  if (hit != split_cache_.end()) {
    fill_sides(hit->second, l_vals, r_vals);
  } else {
    fiedler_cut(false, true, l_vals, r_vals, levels);
  }
  // Only cuts with two non-empty sides are stored, so a failed cut is worked out again next time.
  if (hit == split_cache_.end() && !l_vals.empty() && !r_vals.empty()) {
    // For example, 1000 selected levels with 4-byte ints count as 1000 * 5 + 160 = 5160 bytes.
    // Going past 32 MiB drops the whole cache first, and an entry larger than the limit on its own
    // is not stored.
    std::size_t bytes = selected_.size() * (sizeof(int) + sizeof(char)) + split_cache_entry_overhead;
    if (cache_bytes_ + bytes > split_cache_limit) {
      split_cache_.clear();
      cache_bytes_ = 0;
    }
    if (bytes <= split_cache_limit) {
      std::vector<char> left(n);
      // The flags are rebuilt from l_vals because the dense route fills the sets without a left
      // vector.
      for (int i = 0; i < n; ++i) left[i] = l_vals.count(code_[selected_[i]]) > 0;
      split_cache_[selected_] = left;
      cache_bytes_ += bytes;
    }
  }
}

void level_graph::tree_cut(std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels, int cut_type,
                          RNG& gen) {
  const int n = static_cast<int>(selected_.size());
  // a walk that could not finish explains itself (walk_reach.cpp)
  const bool spanning = wilson_walks(gen);
  // The hung tree is built only from a spanning tree; otherwise the code-form fallbacks below are
  // used.
  if (spanning && (cut_type == 2 || cut_type == 3 || cut_type == 4)) tree_structure();
  const int m = static_cast<int>(tree_source_.size());
  if (cut_type == 2) {
    double u = gen.uniform(0.0, 1.0);
    // For example, m = 5 and u = 0.43 give k = 2. k is checked against m before it is used as a
    // tree edge here.
    int k = static_cast<int>(std::floor(static_cast<double>(m) * u));
    if (spanning && k >= 0 && k < m) {
      cut_tree_edge(k, l_vals, r_vals);
    } else {
      std::vector<edge> tree;
      tree_edges_as_codes(tree);
      delete_edge(k, l_vals, r_vals, tree, levels);
    }
  } else if (cut_type == 3) {
    std::vector<double> w;
    std::vector<edge> tree;
    if (spanning) {
      std::vector<std::size_t> below(m);
      // Each edge weighs by the subtree under its source, which is the side that cutting it splits
      // off.
      for (int i = 0; i < m; ++i) below[i] = subtree_size_[local_[tree_source_[i]]];
      w = csize_weights(below, n);
    } else {
      tree_edges_as_codes(tree);
      w = get_csize_weights(tree, levels);
    }
    int k = gen.categorical(w);
    if (spanning && k >= 0 && k < m) {
      cut_tree_edge(k, l_vals, r_vals);
    } else {
      // The code-form tree was filled only in the non-spanning branch, so the spanning case fills
      // it here.
      if (spanning) tree_edges_as_codes(tree);
      delete_edge(k, l_vals, r_vals, tree, levels);
    }
  } else if (cut_type == 4) {
    // spanning doubles as sparse_ready, since the sparse tree solver needs the structure built
    // above.
    fiedler_cut(true, spanning, l_vals, r_vals, levels);
  } else {
    console_line() << "[graph_partition]: cut_type = " << whole_number_text(cut_type);
    throw std::runtime_error("[graph_partition]: cut_type must be in 1, 2, 3, or 4");
  }

}

void level_graph::partition(std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels, int cut_type,
                            RNG& gen) {
  // This needs a selection made just before; an empty selection gives no components and throws.
  int count = label_components();
  if (count == 0) throw std::runtime_error("[graph_partition]: graph has no components...");
  if (count >= 2) {
    split_components(count, l_vals, r_vals, gen);
    return;
  }
  if (cut_type == 1) {
    spectral_cut(l_vals, r_vals, levels);
  } else {
    tree_cut(l_vals, r_vals, levels, cut_type, gen);
  }
  // Covers the spectral and tree routes; on an empty side the weights are explained and the call
  // throws.
  if (l_vals.empty() || r_vals.empty()) {
    console_line() << "[graph_partition]: one of l_vals or r_vals contains no elements. something is wrong";
    explain_weights();
    throw std::runtime_error("could not generate nontrivial graph partition!");
  }
}

void prepare_level_graphs(std::vector<level_graph>& graphs, const std::vector<std::vector<edge> >& edges,
                          const std::vector<std::set<int> >& cat_levels) {
  graphs.clear();
  // A predictor whose edge list is empty keeps a default graph with no vertices.
  graphs.resize(edges.size());
  for (std::size_t j = 0; j < edges.size(); ++j) {
    if (edges[j].empty()) continue;
    std::set<int> vertices;
    // The ends of the edges are added to the predictor's levels, so no edge falls outside and
    // report can stay off.
    if (j < cat_levels.size()) vertices = cat_levels[j];
    for (const edge& e : edges[j]) {
      vertices.insert(e.source);
      vertices.insert(e.sink);
    }
    graphs[j] = level_graph(edges[j], vertices, false);
    graphs[j].set_predictor(static_cast<int>(j));
  }
}

std::vector<double> csize_weights(const std::vector<std::size_t>& below, std::size_t n) {
  std::vector<double> weights(below.size());
  // For example, below = {1, 3, 2} with n = 4 gives {1, 1, 2} and then {0.25, 0.25, 0.5}. Edges
  // that split the tree more evenly weigh more.
  for (std::size_t i = 0; i < below.size(); ++i) weights[i] = static_cast<double>(std::min(below[i], n - below[i]));
  double total = 0.0;
  for (double w : weights) total += w;
  for (double& w : weights) w /= total;
  return weights;
}
