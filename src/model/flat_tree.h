#ifndef QUORVANE_FLAT_TREE_H
#define QUORVANE_FLAT_TREE_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "model/records.h"
#include "model/routing.h"
#include "model/tree.h"

// One node of a tree stored in a block of nodes in pre-order: an internal
// node's left child is the next node, its right child lies `right` nodes on.
struct flat_node {
  double value;     // leaf: mu; continuous rule: cutpoint c
  std::size_t lev;  // categorical rule: first entry of its level table
  int kind;         // flat_leaf, flat_cont or flat_cat
  int var;          // v_aa (continuous) or v_cat (categorical)
  int right;        // offset of the right child, 0 at a leaf
  int nid;
  unsigned nlev;    // categorical rule: length of its level table
  int K;            // categorical rule: the level count its text states
};

enum : int { flat_leaf = 0, flat_cont = 1, flat_cat = 2 };

// The trees of one ensemble: their nodes one after the other, the level
// tables of their categorical rules, and where each tree starts.
struct flat_forest {
  std::vector<flat_node> nodes;
  std::vector<unsigned char> levels;  // by level code: membership of the rule's sets (level_left | level_right)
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

// What one evaluation of a forest leaves for the next on the same data: the
// forest and, per tree, the leaf that each observation reached. Successive
// draws of a fit share most trees' rules (a draw changes a tree's structure
// by at most one move), and a tree whose rules are those of the same tree of
// the previous draw sends every observation to the same leaf again.
struct leaf_cache {
  static const std::size_t max_entries = std::size_t(1) << 25;  // trees x observations (64 MB)
  int n = -1;
  flat_forest previous;
  std::vector<std::uint16_t> leaf;  // [tree * n + observation]: leaf's offset from its root
  std::vector<char> filled;         // per tree: leaf holds that tree's leaves
  std::vector<char> reuse;
};

// A level code that a categorical rule cannot place because the rule does
// not know it: outside the levels 0 .. K-1 of the rule's text (negative ones
// included) and in neither of its sets. Names the first such observation
// (0-based), its tree in the forest (0-based) and the rule's node.
class unknown_level_error : public std::runtime_error {
public:
  unknown_level_error(int observation, std::size_t tree, const flat_node& rule, int code);
  int observation;
  std::size_t tree;
  int nid, predictor, code, K;
};

// fit_ensemble over a flat forest: the same sums in the same order, NaN for
// an observation that a tree cannot route, and the same routing lines in the
// same order (observation by observation, tree by tree). Blocks of
// observations are taken one at a time through every tree. With a cache
// (used with the same data from call to call), trees whose rules did not
// change since the previous call take their leaves from it. With
// `refuse_unknown_levels`, an observation that a rule cannot route because
// the rule does not know its level code raises unknown_level_error (for the
// first such observation and tree) before any routing line is printed;
// failures on known levels stay NaN and console lines.
void fit_flat_ensemble(std::vector<double>& fit, const flat_forest& forest, data_info& di, leaf_cache* cache = 0,
                       bool refuse_unknown_levels = false);

#endif
