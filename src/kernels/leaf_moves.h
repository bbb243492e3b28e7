#ifndef QUORVANE_LEAF_MOVES_H
#define QUORVANE_LEAF_MOVES_H

#include <vector>

#include "kernels/gaussian.h"
#include "kernels/leaf_split.h"
#include "kernels/move_terms.h"
#include "model/ensemble.h"
#include "model/records.h"
#include "model/tree.h"

// What a grow or prune proposal does to a tree's leaf maps and to its map of
// per-leaf posteriors (jump_post_map, laplace_map, ...), shared by every
// kernel family. A proposal first adds the would-be leaves' entries; the
// accept and reject steps then bring both maps back in step with the tree.

// Leaf nx can be split: it has an entry and its children have none.
template <class Map>
bool growable(const Map& m, int nx) {
  return m.count(nx) && !m.count(2 * nx) && !m.count(2 * nx + 1);
}

// nxl and nxr can be merged into nx: both have entries and nx has none.
template <class Map>
bool prunable(const Map& m, int nxl, int nxr, int nx) {
  return m.count(nxl) && m.count(nxr) && !m.count(nx);
}

// Creates entries 2nx and 2nx+1 of ss and routes nx's list into them, in
// list order. When an observation cannot be routed both new entries are
// removed again before the error propagates.
inline void split_entry(leaf_map& ss, int nx, const rule_t& rule, const data_info& di, const char* who) {
  const int nxl = 2 * nx, nxr = 2 * nx + 1;
  std::vector<int>& parent = ss[nx];
  std::vector<int>& left = ss[nxl];
  std::vector<int>& right = ss[nxr];
  left.reserve(parent.size());
  right.reserve(parent.size());
  try {
    split_leaf_list(parent, left, right, rule, di, who);
  } catch (...) {
    ss.erase(nxl);
    ss.erase(nxr);
    throw;
  }
}

// Creates entry nx of ss: nxl's list followed by nxr's.
inline void merge_entry(leaf_map& ss, int nxl, int nxr, int nx) {
  const std::vector<int>& l = ss[nxl];
  const std::vector<int>& r = ss[nxr];
  std::vector<int>& merged = ss[nx];
  merged.reserve(l.size() + r.size());
  merged.insert(merged.end(), l.begin(), l.end());
  merged.insert(merged.end(), r.begin(), r.end());
}

// Accepted grow of leaf nx: counts the split, drops nx's entries, splits
// nx's test entry (when there are test data) and grows the tree.
template <class PostMap>
void accept_grow(tree& t, leaf_map& ss_train, leaf_map& ss_test, PostMap& post, int nx, rule_t& rule,
                 data_info& di_train, data_info& di_test, tree_prior_info& tpi) {
  ++tpi.var_count->at(var_count_index(rule, di_train.p_cont));
  ss_train.erase(nx);
  post.erase(nx);
  if (di_test.n > 0) {
    compute_ss_grow(ss_test, nx, rule, di_test);
    ss_test.erase(nx);
  }
  t.birth(nx, rule);
}

// Rejected grow of leaf nx: drops the would-be children's entries.
template <class PostMap>
void reject_grow(leaf_map& ss_train, PostMap& post, int nx) {
  ss_train.erase(2 * nx);
  ss_train.erase(2 * nx + 1);
  post.erase(2 * nx);
  post.erase(2 * nx + 1);
}

// Accepted prune of nog pp.nx: uncounts its rule, drops the children's
// entries, merges their test entries (when there are test data) and prunes
// the tree.
template <class PostMap>
void accept_prune(tree& t, leaf_map& ss_train, leaf_map& ss_test, PostMap& post, prune_proposal& pp,
                  data_info& di_train, data_info& di_test, tree_prior_info& tpi) {
  tree::tree_p node = t.get_ptr(pp.nx);
  --tpi.var_count->at(var_count_index(node->rule, di_train.p_cont));
  ss_train.erase(pp.nxl);
  ss_train.erase(pp.nxr);
  post.erase(pp.nxl);
  post.erase(pp.nxr);
  if (di_test.n > 0) {
    compute_ss_prune(ss_test, pp.nxl, pp.nxr, pp.nx);
    ss_test.erase(pp.nxl);
    ss_test.erase(pp.nxr);
  }
  t.death(pp.nx);
}

// Rejected prune: drops the would-be merged leaf's entries.
template <class PostMap>
void reject_prune(leaf_map& ss_train, PostMap& post, prune_proposal& pp) {
  ss_train.erase(pp.nx);
  post.erase(pp.nx);
}

#endif
