#ifndef QUORVANE_MOVE_TERMS_H
#define QUORVANE_MOVE_TERMS_H

#include "model/ensemble.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"

// What every kernel family shares about a grow or prune proposal: the choice
// of the leaf or nog, and the tree-prior plus transition terms of the log
// acceptance ratio.
struct grow_proposal {
  int nx;                // leaf to split
  double log_prior_trans;  // tree-prior term + transition term
};

struct prune_proposal {
  int nx, nxl, nxr;      // nog and its two leaf children
  double log_prior_trans;
};

// Draws the leaf uniformly among the keys of ss_train (one uniform draw) and
// computes the terms from the tree before the move.
grow_proposal propose_grow(tree& t, leaf_map& ss_train, tree_prior_info& tpi, RNG& gen);
// The first draws of every grow: the leaf (propose_grow), then its rule
// (cleared, then draw_rule on the leaf).
grow_proposal propose_grow_with_rule(tree& t, leaf_map& ss_train, rule_t& rule, data_info& di, tree_prior_info& tpi,
                                     RNG& gen);
// Draws the nog uniformly among tree::get_nogs (one uniform draw).
prune_proposal propose_prune(tree& t, tree_prior_info& tpi, RNG& gen);

// Metropolis-Hastings test: a = log_uniform(), accept when a <= min(0, ratio);
// a ratio that is not a number rejects.
bool mh_accept(double log_ratio, RNG& gen);

// The split count index of a rule: v_aa, or p_cont + v_cat.
int var_count_index(const rule_t& rule, int p_cont);

// False for a leaf so deep that its children's ids 2 nid and 2 nid + 1 would
// overflow an int: a grow there is rejected outright (after the same draws as
// any rejected grow).
inline bool can_split(int nid) { return nid <= (2147483647 - 1) / 2; }

#endif
