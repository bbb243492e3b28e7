#include "model/flat_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "model/routing.h"

void flat_to_tree(const flat_forest& forest, std::size_t which, tree& t) {
  struct builder {
    const flat_forest& f;
    void grow(tree* n, std::size_t i) {
      const flat_node& fn = f.nodes[i];
      if (fn.kind == flat_leaf) {
        n->mu = fn.value;
        return;
      }
      n->rule.clear();
      if (fn.kind == flat_cat) {
        n->rule.is_cat = true;
        n->rule.v_cat = fn.var;
        const unsigned char* table = f.levels.data() + fn.lev;
        for (unsigned k = 0; k < fn.nlev; ++k) {
          if (table[k] & level_left) n->rule.l_vals.insert(n->rule.l_vals.end(), static_cast<int>(k));
          if (table[k] & level_right) n->rule.r_vals.insert(n->rule.r_vals.end(), static_cast<int>(k));
        }
      } else {
        n->rule.v_aa = fn.var;
        n->rule.c = fn.value;
      }
      n->mu = 0.0;
      n->left = new tree;
      n->left->parent = n;
      n->right = new tree;
      n->right->parent = n;
      grow(n->left, i + 1);
      grow(n->right, i + static_cast<std::size_t>(fn.right));
    }
  };
  builder b = {forest};
  b.grow(&t, forest.roots[which]);
}

namespace {

// Follows the rules from `nd` down to a leaf; null when a rule cannot route
// the observation, with the reason in `why` and the failing node in `at`.
inline const flat_node* route(const flat_node* nd, const unsigned char* levels, const double* xc, const int* xk,
                              route_failure& why, const flat_node*& at) {
  while (nd->kind != flat_leaf) {
    if (nd->kind == flat_cont) {
      if (!xc) {
        why = route_failure::no_cont;
        at = nd;
        return 0;
      }
      double x = xc[nd->var];
      if (x < nd->value) {
        ++nd;
      } else if (nd->value <= x) {
        nd += nd->right;
      } else {
        why = route_failure::unresolved_cont;
        at = nd;
        return 0;
      }
    } else {
      if (!xk) {
        why = route_failure::no_cat;
        at = nd;
        return 0;
      }
      int k = xk[nd->var];
      unsigned char side = (k >= 0 && static_cast<unsigned>(k) < nd->nlev) ? levels[nd->lev + k] : 0;
      if (side == level_left) {
        ++nd;
      } else if (side == level_right) {
        nd += nd->right;
      } else {
        why = side ? route_failure::both_sets : route_failure::neither_set;
        at = nd;
        return 0;
      }
    }
  }
  return nd;
}

}  // namespace

namespace {

// route without the reason: the evaluation loop. The branch on the side of a
// rule is left to a conditional move; only failures branch.
inline const flat_node* descend(const flat_node* nd, const unsigned char* levels, const double* xc, const int* xk) {
  while (nd->kind != flat_leaf) {
    int step;
    if (nd->kind == flat_cont) {
      if (!xc) return 0;
      const double x = xc[nd->var];
      const bool lt = x < nd->value;
      const bool ge = nd->value <= x;
      if (!(lt | ge)) return 0;
      step = lt ? 1 : nd->right;
    } else {
      if (!xk) return 0;
      const int k = xk[nd->var];
      const unsigned char side = static_cast<unsigned>(k) < nd->nlev ? levels[nd->lev + static_cast<unsigned>(k)] : 0;
      if (side != level_left && side != level_right) return 0;
      step = side == level_left ? 1 : nd->right;
    }
    nd += step;
  }
  return nd;
}

// Observations per block: a block's predictor rows stay in the first-level
// cache while every tree of the forest passes over them.
const int block_rows = 128;

// Offsets of leaves from their root fit in 16 bits; this marks a failure.
const std::uint16_t unroutable = 0xffff;

// Whether tree b of forest fb has the rules of tree a of forest fa (leaf
// values aside): then every observation reaches the same leaf in both.
bool same_rules(const flat_forest& fa, std::size_t a, const flat_forest& fb, std::size_t b) {
  const std::size_t ea = a + 1 < fa.roots.size() ? fa.roots[a + 1] : fa.nodes.size();
  const std::size_t eb = b + 1 < fb.roots.size() ? fb.roots[b + 1] : fb.nodes.size();
  if (ea - fa.roots[a] != eb - fb.roots[b]) return false;
  for (std::size_t i = fa.roots[a], j = fb.roots[b]; i < ea; ++i, ++j) {
    const flat_node& x = fa.nodes[i];
    const flat_node& y = fb.nodes[j];
    if (x.kind != y.kind || x.right != y.right) return false;
    if (x.kind == flat_leaf) continue;
    if (x.var != y.var) return false;
    if (x.kind == flat_cont && std::memcmp(&x.value, &y.value, sizeof(double)) != 0) return false;
    if (x.kind == flat_cat &&
        (x.nlev != y.nlev || std::memcmp(fa.levels.data() + x.lev, fb.levels.data() + y.lev, x.nlev) != 0))
      return false;
  }
  return true;
}

}  // namespace

void fit_flat_ensemble(std::vector<double>& fit, const flat_forest& forest, data_info& di, leaf_cache* cache) {
  if (fit.size() != static_cast<std::size_t>(di.n)) throw std::runtime_error("[fit_ensemble]: size of fit must be equal to di.n!");
  std::fill(fit.begin(), fit.end(), 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const unsigned char* levels = forest.levels.data();
  const double* x_cont = di.x_cont;
  const int* x_cat = di.x_cat;
  const long p_cont = di.p_cont, p_cat = di.p_cat;
  const std::size_t n = static_cast<std::size_t>(di.n);
  const std::size_t n_trees = forest.roots.size();
  std::vector<std::pair<int, int> > failed;  // (observation, tree)

  // which trees read their leaves from the cache and which refill it
  const bool caching = cache && n > 0 && n_trees * n <= leaf_cache::max_entries;
  if (caching) {
    if (cache->n != di.n) {
      cache->n = di.n;
      cache->filled.clear();
    }
    cache->reuse.assign(n_trees, 0);
    cache->filled.resize(n_trees, 0);
    cache->leaf.resize(n_trees * n);
    for (std::size_t t = 0; t < n_trees; ++t) {
      const std::size_t end = t + 1 < n_trees ? forest.roots[t + 1] : forest.nodes.size();
      const bool small = end - forest.roots[t] < unroutable;
      cache->reuse[t] = small && cache->filled[t] && t < cache->previous.roots.size() &&
                        same_rules(cache->previous, t, forest, t);
      cache->filled[t] = small;
    }
  }

  for (std::size_t b0 = 0; b0 < n; b0 += block_rows) {
    const std::size_t b1 = std::min(n, b0 + block_rows);
    for (std::size_t t = 0; t < n_trees; ++t) {
      const flat_node* root = forest.nodes.data() + forest.roots[t];
      if (root->kind == flat_leaf) {
        for (std::size_t i = b0; i < b1; ++i) fit[i] += root->value;
        continue;
      }
      std::uint16_t* leaf_of = caching ? cache->leaf.data() + t * n : 0;
      if (caching && cache->reuse[t]) {
        for (std::size_t i = b0; i < b1; ++i) {
          if (leaf_of[i] != unroutable) {
            fit[i] += root[leaf_of[i]].value;
          } else {
            fit[i] += nan;
            failed.push_back(std::make_pair(static_cast<int>(i), static_cast<int>(t)));
          }
        }
        continue;
      }
      if (caching && !cache->filled[t]) leaf_of = 0;
      for (std::size_t i = b0; i < b1; ++i) {
        const flat_node* leaf = descend(root, levels, x_cont ? x_cont + i * p_cont : 0, x_cat ? x_cat + i * p_cat : 0);
        if (leaf) {
          fit[i] += leaf->value;
          if (leaf_of) leaf_of[i] = static_cast<std::uint16_t>(leaf - root);
        } else {
          fit[i] += nan;
          if (leaf_of) leaf_of[i] = unroutable;
          failed.push_back(std::make_pair(static_cast<int>(i), static_cast<int>(t)));
        }
      }
    }
  }
  if (caching) cache->previous = forest;
  else if (cache) cache->filled.clear();

  // the routing lines, in the order in which observation-by-observation
  // evaluation prints them
  std::sort(failed.begin(), failed.end());
  route_failure why = route_failure::no_cont;
  const flat_node* at = 0;
  for (const std::pair<int, int>& f : failed) {
    const double* xc = x_cont ? x_cont + f.first * p_cont : 0;
    const int* xk = x_cat ? x_cat + f.first * p_cat : 0;
    route(forest.nodes.data() + forest.roots[f.second], levels, xc, xk, why, at);
    print_route_failure(why, why == route_failure::unresolved_cont ? xc[at->var] : 0.0, at->value);
  }
}
