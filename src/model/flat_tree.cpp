#include "model/flat_tree.h"

#include <algorithm>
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

void fit_flat_ensemble(std::vector<double>& fit, const flat_forest& forest, data_info& di) {
  if (fit.size() != static_cast<std::size_t>(di.n)) throw std::runtime_error("[fit_ensemble]: size of fit must be equal to di.n!");
  std::fill(fit.begin(), fit.end(), 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const unsigned char* levels = forest.levels.data();
  const double* x_cont = di.x_cont;
  const int* x_cat = di.x_cat;
  const long p_cont = di.p_cont, p_cat = di.p_cat;
  std::vector<std::pair<int, int> > failed;  // (observation, tree)
  route_failure why = route_failure::no_cont;
  const flat_node* at = 0;
  for (std::size_t t = 0; t < forest.roots.size(); ++t) {
    const flat_node* root = forest.nodes.data() + forest.roots[t];
    if (root->kind == flat_leaf) {
      for (int i = 0; i < di.n; ++i) fit[i] += root->value;
      continue;
    }
    for (int i = 0; i < di.n; ++i) {
      const double* xc = x_cont ? x_cont + i * p_cont : 0;
      const int* xk = x_cat ? x_cat + i * p_cat : 0;
      const flat_node* leaf = route(root, levels, xc, xk, why, at);
      if (leaf) {
        fit[i] += leaf->value;
      } else {
        fit[i] += nan;
        failed.push_back(std::make_pair(i, static_cast<int>(t)));
      }
    }
  }
  // the routing lines, in the order in which observation-by-observation
  // evaluation prints them
  std::sort(failed.begin(), failed.end());
  for (const std::pair<int, int>& f : failed) {
    const double* xc = x_cont ? x_cont + f.first * p_cont : 0;
    const int* xk = x_cat ? x_cat + f.first * p_cat : 0;
    route(forest.nodes.data() + forest.roots[f.second], levels, xc, xk, why, at);
    print_route_failure(why, why == route_failure::unresolved_cont ? xc[at->var] : 0.0, at->value);
  }
}
