#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/console.h"
#include "model/interrupt.h"
#include "structure/level_graph.h"

// Wilson's walks on a level graph: the loop-erased random walks that draw a
// spanning tree of the selected levels, their step limit, and the checks
// that stop a walk that could not practically finish (walk_reach.cpp).

namespace {

// Position floor(n * u) of a uniform draw u in (0, 1), kept below n.
std::size_t uniform_position(std::size_t n, double u) {
  std::size_t k = static_cast<std::size_t>(std::floor(static_cast<double>(n) * u));
  return (k < n) ? k : n - 1;
}

// Fenwick tree over 0/1 flags, all set.
void fenwick_fill(std::vector<int>& f, int n) {
  f.assign(n + 1, 0);
  for (int i = 1; i <= n; ++i) {
    f[i] += 1;
    int j = i + (i & -i);
    if (j <= n) f[j] += f[i];
  }
}

void fenwick_clear(std::vector<int>& f, int pos) {
  const int n = static_cast<int>(f.size()) - 1;
  for (int i = pos + 1; i <= n; i += i & -i) --f[i];
}

// Position of the k-th set flag (k from 0).
int fenwick_select(const std::vector<int>& f, int k) {
  const int n = static_cast<int>(f.size()) - 1;
  int step = 1;
  while (step * 2 <= n) step *= 2;
  int pos = 0;
  for (; step > 0; step /= 2) {
    if (pos + step <= n && f[pos + step] <= k) {
      pos += step;
      k -= f[pos];
    }
  }
  return pos;
}

// Walk steps between two checks for a user interrupt.
const unsigned long steps_per_check = 1UL << 16;

// The most steps a walk takes, unless 10 n^3 is more: several seconds of
// walking (about 7 s on a 4-level path). Weights of a spread that would need
// more (a bridge of weight 1e-9 between levels of weight 1, say) stop the
// call.
const double walk_step_cap = 134217728.0;  // 2^27

// A walk that has taken this many steps has its expected length worked out
// (check_walk), and again each time it has doubled them. Walks that finish
// sooner are never checked, so their draws do not depend on the check.
const unsigned long long first_length_check = 1ULL << 20;

}  // namespace

// Wilson's algorithm on the selected subgraph. The root and each walk's
// start are drawn by rank among the selected vertices (outside the tree, for
// a start); each step draws an incident edge of the current vertex with
// probability proportional to its weight; a step onto the path erases the
// loop it closes. Draw for draw the same as walking the symmetric edge map.
bool level_graph::wilson_walks(RNG& gen) {
  const int n = static_cast<int>(selected_.size());
  drop_tree();
  tree_cleared_ = false;  // empty, not failed
  root_ = -1;
  if (n == 0) return false;
  for (int v : selected_) {
    in_tree_[v] = 0;
    path_pos_[v] = -1;
  }
  fenwick_fill(outside_count_, n);
  int root_pos = static_cast<int>(uniform_position(n, gen.uniform(0.0, 1.0)));
  root_ = selected_[root_pos];
  in_tree_[root_] = 1;
  fenwick_clear(outside_count_, root_pos);
  int in_tree = 1;
  if (in_tree == n) return true;

  const unsigned long long max_steps = step_limit();
  int walks = 0;
  while (true) {
    int start_pos = fenwick_select(outside_count_, static_cast<int>(uniform_position(n - in_tree, gen.uniform(0.0, 1.0))));
    loop_erased_walk(selected_[start_pos], max_steps, gen);
    ++walks;
    in_tree += add_path_to_tree();
    if (in_tree == n) return !tree_cleared_ && static_cast<int>(tree_source_.size()) == n - 1;
    if (walks > n) {
      console_line() << "[wilson]: unable to reach every vertex in the graph. returning an empty set of edges";
      drop_tree();
      return false;
    }
  }
}

void level_graph::drop_tree() {
  tree_source_.clear();
  tree_sink_.clear();
  tree_entry_.clear();
  tree_cleared_ = true;
}

level_graph::weight_range level_graph::selected_weights() const {
  weight_range r = {0.0, 0.0, 0.0};
  bool any = false;
  for (int v : selected_) {
    double at_v = 0.0;
    for (int k = first_[v]; k < first_[v + 1]; ++k) {
      if (!mask_[neighbour_[k]]) continue;
      const double w = weight_[k];
      at_v += w;
      if (!any || w < r.least) r.least = w;
      if (!any || w > r.most) r.most = w;
      any = true;
    }
    r.most_at_level = std::max(r.most_at_level, at_v);
  }
  return r;
}

// A walk on n levels with positive weights, started anywhere, meets the tree
// (which holds the root) after at most n (n - 1) D / w steps on average, D
// being the largest sum of the weights of a level's edges and w the smallest
// edge weight among the selected levels. The limit, 10 n^3 times D / w (and
// never below 10 n^3), is at least 10 n times that mean, which a walk
// outlasts with a probability below 2^-(5 n). Weights of a wide spread would
// make that centuries of walking: the limit is at most walk_step_cap, or
// 10 n^3 where that is more.
unsigned long long level_graph::step_limit() const {
  const double n = static_cast<double>(selected_.size());
  const weight_range w = selected_weights();
  const double least = w.least, most = w.most_at_level;
  const double spread = (least > 0.0 && most / least > 1.0) ? most / least : 1.0;
  const double base = 10.0 * std::pow(n, 3.0);
  double limit = base * spread;
  if (!(limit <= walk_step_cap)) limit = std::max(base, walk_step_cap);
  const double most_steps = 18446744073709549568.0;  // the largest double below 2^64
  if (!(limit < most_steps)) return ~0ULL;
  return static_cast<unsigned long long>(std::ceil(limit));
}

int level_graph::step_choices(int cur, const double*& log_w, const int*& entries) {
  entries = 0;
  if (all_selected_) {
    log_w = &log_weight_[first_[cur]];
    return first_[cur + 1] - first_[cur];
  }
  step_log_weight_.clear();
  step_entry_.clear();
  for (int k = first_[cur]; k < first_[cur + 1]; ++k) {
    if (!mask_[neighbour_[k]]) continue;
    step_log_weight_.push_back(log_weight_[k]);
    step_entry_.push_back(k);
  }
  log_w = step_log_weight_.data();
  entries = step_entry_.data();
  return static_cast<int>(step_entry_.size());
}

void level_graph::loop_erased_walk(int start, unsigned long long max_steps, RNG& gen) {
  path_.assign(1, start);
  path_entries_.clear();
  path_pos_[start] = 0;
  unsigned long long steps = 0;
  unsigned long long length_check = first_length_check;
  while (true) {
    int cur = path_.back();
    if (in_tree_[cur]) return;
    if (!(steps < max_steps)) break;
    if (steps == length_check) {
      length_check *= 2;
      check_walk(cur, steps, max_steps);
    }
    const double* log_w;
    const int* entries;
    const int degree = step_choices(cur, log_w, entries);
    if (degree == 0) {
      drop_tree();
      return;
    }
    // no floor: tiny weights are drawn as the same weights scaled up
    const double no_floor = -HUGE_VAL;
    int pick = equal_weights_[cur] ? gen.categorical_equal(log_w[0], degree, step_draws_, no_floor)
                                   : gen.categorical_log(log_w, degree, no_floor);
    int entry = entries ? entries[pick] : first_[cur] + pick;
    int next = neighbour_[entry];
    int at = path_pos_[next];
    if (at >= 0) {
      for (std::size_t i = at + 1; i < path_.size(); ++i) path_pos_[path_[i]] = -1;
      path_.resize(at + 1);
      path_entries_.resize(at);
    } else {
      path_pos_[next] = static_cast<int>(path_.size());
      path_.push_back(next);
      path_entries_.push_back(entry);
    }
    ++steps;
    if (++steps_since_check_ == steps_per_check) {
      steps_since_check_ = 0;
      check_user_interrupt();
    }
  }
  console_line() << "[wilson]: inner loop did not hit tree in " << static_cast<double>(max_steps)
                 << " steps. stopping now";
  {
    console_line line;
    line << "  LERW currently contains :";
    for (int v : path_) line << " " << code_[v];
  }
  const int cur = path_.back();
  for (int v : path_) path_pos_[v] = -1;
  explain_walk_limit(cur, max_steps);
  throw std::runtime_error("may need to increase number of steps allowed for inner loop!");
}

int level_graph::add_path_to_tree() {
  for (std::size_t i = 0; i < path_entries_.size(); ++i) {
    tree_source_.push_back(path_[i]);
    tree_sink_.push_back(path_[i + 1]);
    tree_entry_.push_back(path_entries_[i]);
  }
  int added = 0;
  for (int v : path_) {
    path_pos_[v] = -1;
    if (!in_tree_[v]) {
      in_tree_[v] = 1;
      ++added;
      fenwick_clear(outside_count_, local_[v]);
    }
  }
  return added;
}

void level_graph::spanning_tree(std::vector<edge>& tree_edges, RNG& gen) {
  wilson_walks(gen);
  if (tree_cleared_) tree_edges.clear();
  tree_edges_as_codes(tree_edges);
}

// The spanning tree hung from the walks' root, by selected positions: each
