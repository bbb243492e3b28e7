#ifndef QUORVANE_FLAT_TREE_H
#define QUORVANE_FLAT_TREE_H

#include <cstddef>
#include <vector>

#include "model/records.h"
#include "model/tree.h"

// One node of a tree stored in a block of nodes in pre-order: an internal
// node's left child is the next node, its right child lies `right` nodes on.
struct flat_node {
  double value;     // leaf: mu; continuous rule: cutpoint c
  std::size_t lev;  // categorical rule: first entry of its level table
  int kind;         // flat_leaf, flat_cont or flat_cat
  int var;          // v_aa (continuous) or v_cat (categorical)
  int right;        // internal nodes: offset of the right child
  int nid;
  unsigned nlev;    // categorical rule: length of its level table
};

enum : int { flat_leaf = 0, flat_cont = 1, flat_cat = 2 };

// Entries of a level table, indexed by level code: the sides a level goes to.
const unsigned char level_left = 1;
const unsigned char level_right = 2;

// The trees of one ensemble: their nodes one after the other, the level
// tables of their categorical rules, and where each tree starts.
struct flat_forest {
  std::vector<flat_node> nodes;
  std::vector<unsigned char> levels;
  std::vector<std::size_t> roots;
  void clear() {
    nodes.clear();
    levels.clear();
    roots.clear();
  }
};

// Rebuilds tree `which` of the forest as a tree of nodes in t (a single leaf
// on entry).
void flat_to_tree(const flat_forest& forest, std::size_t which, tree& t);

// fit_ensemble over a flat forest: the same sums in the same order, NaN for
// an observation that a tree cannot route, and the same routing lines in the
// same order (observation by observation, tree by tree). Trees are taken one
// at a time over all observations.
void fit_flat_ensemble(std::vector<double>& fit, const flat_forest& forest, data_info& di);

#endif
