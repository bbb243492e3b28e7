#ifndef QUORVANE_LEVEL_GRAPH_H
#define QUORVANE_LEVEL_GRAPH_H

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/rng.h"
#include "structure/walk_length.h"

// A level graph laid out once for a whole call: its vertices (level codes,
// ascending) numbered 0..n-1 and every vertex's incident edges in flat arrays,
// in the order of the symmetric edge map (an input edge {s, t, w} stands as
// s -> t under s and as t -> s under t, in input order; a self-loop twice
// under its vertex). A partition works on the subgraph that the selected
// levels induce, through a mask over the vertices, so that a draw neither
// copies the graph nor builds maps of it. The working arrays are kept between
// draws: a level graph serves one draw at a time.
class level_graph {
 public:
  level_graph() {}
  // The graph of `edges` over `vertices`. An edge with an end outside the
  // vertices is left out; with `report` set it is reported as
  // build_symmetric_edge_map reports it.
  level_graph(const std::vector<edge>& edges, const std::set<int>& vertices, bool report);

  int size() const { return static_cast<int>(code_.size()); }

  // The categorical predictor (counted from 0) whose levels these are, for
  // the messages about its walks; -1 when not known.
  void set_predictor(int j) { predictor_ = j; }

  // Selects the given levels; false, with nothing selected, when one of them
  // is not a vertex of the graph.
  bool select(const std::set<int>& levels);
  void select_all();

  // The connected components of the selected subgraph, ordered by their
  // smallest vertex, each in depth-first pre-order (neighbours in edge-map
  // order).
  void components(std::vector<std::vector<int> >& out);
  // Appends a random spanning tree of the selected subgraph drawn by
  // Wilson's loop-erased random walks.
  void spanning_tree(std::vector<edge>& tree_edges, RNG& gen);
  // Cuts the selected levels (`levels`, the same set) into l_vals and r_vals
  // along the graph: whole components when they are not connected, else by
  // `cut_type`. Spectral cuts of the whole selection are kept, so a set met
  // again costs a look-up.
  void partition(std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels, int cut_type, RNG& gen);

  // Spectral cuts of at most this many levels use the dense
  // eigendecomposition of the Laplacian; larger ones the sparse solvers, and
  // the dense one again when those do not settle and the cut has at most
  // dense_fallback_limit levels.
  static const int default_dense_limit = 32;
  static const int dense_fallback_limit = 2000;
  void set_dense_limit(int limit) { dense_limit_ = limit; }

 private:
  int label_components();
  // status of the walks: true when they left a spanning tree of the selection
  bool wilson_walks(RNG& gen);
  // The steps of wilson_walks: empty the tree and mark it failed; the
  // choices of a step at vertex cur (log-weights and, when not every vertex
  // is selected, their edge entries; returns their count); one loop-erased
  // walk from start until it meets the tree (or a vertex without edges,
  // which drops the tree; stops with an error after max_steps steps); the
  // walk's path added to the tree (returns the vertices it adds).
  void drop_tree();
  int step_choices(int cur, const double*& log_w, const int*& entries);
  void loop_erased_walk(int start, unsigned long long max_steps, RNG& gen);
  // The edge weights among the selected levels: the smallest, the largest
  // and the largest sum of them at one level (a self-loop counted twice);
  // all 0 without an edge.
  struct weight_range {
    double least, most, most_at_level;
  };
  weight_range selected_weights() const;
  // The walks' step limit on the selected subgraph (see wilson_walks).
  unsigned long long step_limit() const;
  // A walk standing at vertex cur after `steps` steps: its expected length
  // to the tree is worked out, and the call stopped, naming the levels that
  // hold it, when that is beyond what a walk may practically take
  // (walk_reach.cpp). At the step limit, explain_walk_limit puts the same
  // explanation on the console.
  void check_walk(int cur, unsigned long long steps, unsigned long long max_steps);
  void explain_walk_limit(int cur, unsigned long long max_steps);
  bool solve_walk_lengths(double budget);
  std::string walk_text_head() const;
  std::string held_walk_text(int cur, unsigned long long max_steps) const;
  std::string light_levels_text(unsigned long long max_steps) const;
  double log_total_weight(int v, int& degree) const;
  int add_path_to_tree();
  // The steps of partition: whole components to either side (several
  // components), a spectral cut (cut type 1, cached per selection), a cut of
  // a random spanning tree (cut types 2 to 4).
  void split_components(int count, std::set<int>& l_vals, std::set<int>& r_vals, RNG& gen);
  void spectral_cut(std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels);
  void tree_cut(std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels, int cut_type, RNG& gen);
  void tree_structure();
  void cut_tree_edge(int k, std::set<int>& l_vals, std::set<int>& r_vals);
  bool spectral_split(std::vector<char>& left, bool tree);
  void fiedler_cut(bool tree, bool sparse_ready, std::set<int>& l_vals, std::set<int>& r_vals, std::set<int>& levels);
  void fill_sides(const std::vector<char>& left, std::set<int>& l_vals, std::set<int>& r_vals) const;
  void tree_edges_as_codes(std::vector<edge>& out) const;
  void induced_edges(std::vector<edge>& out) const;
  void explain_weights() const;

  // the graph
  std::vector<int> code_;       // vertex -> level code, ascending
  std::vector<int> first_;      // incident entries of vertex v: first_[v] .. first_[v + 1] - 1
  std::vector<int> neighbour_;  // per entry
  std::vector<double> weight_;
  std::vector<double> log_weight_;
  std::vector<char> equal_weights_;  // whether all of a vertex's entries have one weight
  std::vector<edge> edges_;       // the kept input edges, in input order
  std::vector<int> edge_ends_;    // their ends as vertices, two per edge
  int dense_limit_ = default_dense_limit;
  int predictor_ = -1;

  // the selection
  std::vector<char> mask_;
  std::vector<int> selected_;  // ascending
  std::vector<int> local_;     // vertex -> position in selected_
  bool all_selected_ = false;

  // components
  std::vector<int> component_;  // vertex -> component
  std::vector<int> preorder_;
  std::vector<int> component_start_;
  std::vector<std::pair<int, int> > stack_;  // (vertex, next entry)

  // Wilson's walks and the tree they leave (vertices)
  std::vector<char> in_tree_;
  std::vector<int> path_pos_;  // vertex -> position on the current path, -1 off it
  std::vector<int> path_;
  std::vector<int> path_entries_;
  std::vector<int> outside_count_;  // Fenwick tree over selected positions outside the tree
  std::vector<double> step_log_weight_;
  std::vector<double> step_draws_;
  std::vector<int> step_entry_;
  std::vector<int> tree_source_, tree_sink_, tree_entry_;
  bool tree_cleared_ = false;
  int root_ = -1;
  unsigned long steps_since_check_ = 0;
  walk_length lengths_;  // expected walk lengths to the tree, when last worked out

  // the tree hung from the root, by selected positions
  std::vector<int> parent_;
  std::vector<double> parent_weight_;
  std::vector<int> order_;
  std::vector<int> subtree_size_;
  std::vector<int> child_first_, child_;
  std::vector<char> side_;  // per selected position: on the left of a cut

  // spectral cuts of whole selections: selected vertices -> left flags
  std::map<std::vector<int>, std::vector<char> > split_cache_;
  std::size_t cache_bytes_ = 0;
};

// One prepared graph per categorical predictor (over its levels and the ends
// of its edges); an empty edge list gives an empty graph.
void prepare_level_graphs(std::vector<level_graph>& graphs, const std::vector<std::vector<edge> >& edges,
                          const std::vector<std::set<int> >& cat_levels);

// Weights of the tree edges for cut type 3 from the number of vertices below
// each edge: min(below, n - below), divided by their sum.
std::vector<double> csize_weights(const std::vector<std::size_t>& below, std::size_t n);

#endif
