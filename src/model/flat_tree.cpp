#include "model/flat_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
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

// Membership of level code k in a categorical rule's level table; codes
// beyond the table (negative ones too) are in neither set.
inline unsigned membership_of(const flat_node* nd, const unsigned char* levels, int k) {
  return static_cast<unsigned>(k) < nd->nlev ? levels[nd->lev + static_cast<unsigned>(k)] : 0u;
}

// Follows the rules from `nd` down to a leaf; null when a rule sends the
// observation nowhere, with that rule's node in `stop`. Only a failure
// branches: the step to the side taken is a conditional move.
inline const flat_node* descend(const flat_node* nd, const unsigned char* levels, const double* xc, const int* xk,
                                const flat_node*& stop) {
  while (nd->kind != flat_leaf) {
    int side = go_nowhere;
    if (nd->kind == flat_cont) {
      if (xc) side = side_of_value(xc[nd->var], nd->value);
    } else if (xk) {
      side = side_of_level(membership_of(nd, levels, xk[nd->var]));
    }
    if (side == go_nowhere) {
      stop = nd;
      return 0;
    }
    nd += side == go_left ? 1 : nd->right;
  }
  return nd;
}

// Why the rule at `nd` sends the observation (xc, xk) nowhere.
route_failure failure_at(const flat_node* nd, const unsigned char* levels, const double* xc, const int* xk) {
  if (nd->kind == flat_cont) return xc ? route_failure::unresolved_cont : route_failure::no_cont;
  return xk ? level_failure(membership_of(nd, levels, xk[nd->var])) : route_failure::no_cat;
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

// Prepares the cache for a pass of `forest` over n observations: marks the
// trees whose leaves it holds from the previous pass (reuse) and the trees
// whose leaves it will hold after this one (filled). False when the pass is
// not cached (no cache, no observations, or more entries than it keeps).
bool plan_cache(leaf_cache* cache, const flat_forest& forest, int n) {
  if (!cache) return false;
  const std::size_t n_obs = static_cast<std::size_t>(n);
  const std::size_t n_trees = forest.roots.size();
  if (n_obs == 0 || n_trees * n_obs > leaf_cache::max_entries) {
    cache->filled.clear();
    return false;
  }
  if (cache->n != n) {
    cache->n = n;
    cache->filled.clear();
  }
  cache->reuse.assign(n_trees, 0);
  cache->filled.resize(n_trees, 0);
  cache->leaf.resize(n_trees * n_obs);
  for (std::size_t t = 0; t < n_trees; ++t) {
    const std::size_t end = t + 1 < n_trees ? forest.roots[t + 1] : forest.nodes.size();
    const bool small = end - forest.roots[t] < unroutable;
    cache->reuse[t] = small && cache->filled[t] && t < cache->previous.roots.size() &&
                      same_rules(cache->previous, t, forest, t);
    cache->filled[t] = small;
  }
  return true;
}

// The predictor rows of one data set as an evaluation reads them (null where
// the data have no predictors of a kind).
struct flat_rows {
  const double* x_cont;
  const int* x_cat;
  std::size_t p_cont, p_cat;
  explicit flat_rows(const data_info& di)
      : x_cont(di.x_cont), x_cat(di.x_cat), p_cont(static_cast<std::size_t>(di.p_cont)),
        p_cat(static_cast<std::size_t>(di.p_cat)) {}
  const double* cont(std::size_t i) const { return x_cont ? x_cont + i * p_cont : 0; }
  const int* cat(std::size_t i) const { return x_cat ? x_cat + i * p_cat : 0; }
};

typedef std::vector<std::pair<int, int> > failure_list;  // (observation, tree)

// Adds to fit[b0..b1-1] the values of the leaves that tree t (rooted at
// root) sends those observations to, noting each leaf in leaf_of when given;
// NaN and a failure entry where a rule sends one nowhere.
void add_routed(double* fit, const flat_node* root, const unsigned char* levels, const flat_rows& rows,
                std::uint16_t* leaf_of, std::size_t t, std::size_t b0, std::size_t b1, failure_list& failed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const flat_node* stop = 0;
  for (std::size_t i = b0; i < b1; ++i) {
    const flat_node* leaf = descend(root, levels, rows.cont(i), rows.cat(i), stop);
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

// The same with each observation's leaf read from leaf_of.
void add_cached(double* fit, const flat_node* root, const std::uint16_t* leaf_of, std::size_t t, std::size_t b0,
                std::size_t b1, failure_list& failed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = b0; i < b1; ++i) {
    if (leaf_of[i] != unroutable) {
      fit[i] += root[leaf_of[i]].value;
    } else {
      fit[i] += nan;
      failed.push_back(std::make_pair(static_cast<int>(i), static_cast<int>(t)));
    }
  }
}

// Raises unknown_level_error for the first failure (failed sorted) at a
// categorical rule whose level table holds neither side for a code outside
// 0 .. K-1 of that rule.
void refuse_unknown_levels_in(const failure_list& failed, const flat_forest& forest, const flat_rows& rows) {
  const flat_node* stop = 0;
  for (const std::pair<int, int>& f : failed) {
    const int* xk = rows.cat(static_cast<std::size_t>(f.first));
    descend(forest.nodes.data() + forest.roots[f.second], forest.levels.data(), rows.cont(static_cast<std::size_t>(f.first)),
            xk, stop);
    if (stop->kind != flat_cat || !xk) continue;
    const int code = xk[stop->var];
    if ((code < 0 || code >= stop->K) && membership_of(stop, forest.levels.data(), code) == 0)
      throw unknown_level_error(f.first, static_cast<std::size_t>(f.second), *stop, code);
  }
}

// Prints the routing lines of the failures in the order in which
// observation-by-observation evaluation prints them.
void report_failures(failure_list& failed, const flat_forest& forest, const flat_rows& rows, bool refuse_unknown) {
  std::sort(failed.begin(), failed.end());
  if (refuse_unknown) refuse_unknown_levels_in(failed, forest, rows);
  const flat_node* stop = 0;
  for (const std::pair<int, int>& f : failed) {
    const double* xc = rows.cont(static_cast<std::size_t>(f.first));
    const int* xk = rows.cat(static_cast<std::size_t>(f.first));
    descend(forest.nodes.data() + forest.roots[f.second], forest.levels.data(), xc, xk, stop);
    const route_failure why = failure_at(stop, forest.levels.data(), xc, xk);
    print_route_failure(why, why == route_failure::unresolved_cont ? xc[stop->var] : 0.0, stop->value);
  }
}

}  // namespace

unknown_level_error::unknown_level_error(int observation_, std::size_t tree_, const flat_node& rule, int code_)
    : std::runtime_error("level code " + std::to_string(code_) + " of categorical predictor " +
                         std::to_string(rule.var + 1) + " is unknown to the rule at node " + std::to_string(rule.nid)),
      observation(observation_),
      tree(tree_),
      nid(rule.nid),
      predictor(rule.var),
      code(code_),
      K(rule.K) {}

void fit_flat_ensemble(std::vector<double>& fit, const flat_forest& forest, data_info& di, leaf_cache* cache,
                       bool refuse_unknown_levels) {
  if (fit.size() != static_cast<std::size_t>(di.n)) throw std::runtime_error("[fit_ensemble]: size of fit must be equal to di.n!");
  std::fill(fit.begin(), fit.end(), 0.0);
  const bool caching = plan_cache(cache, forest, di.n);
  const flat_rows rows(di);
  const std::size_t n = static_cast<std::size_t>(di.n);
  const std::size_t n_trees = forest.roots.size();
  failure_list failed;
  for (std::size_t b0 = 0; b0 < n; b0 += block_rows) {
    const std::size_t b1 = std::min(n, b0 + block_rows);
    for (std::size_t t = 0; t < n_trees; ++t) {
      const flat_node* root = forest.nodes.data() + forest.roots[t];
      if (root->kind == flat_leaf) {
        for (std::size_t i = b0; i < b1; ++i) fit[i] += root->value;
        continue;
      }
      std::uint16_t* leaf_of = caching && cache->filled[t] ? cache->leaf.data() + t * n : 0;
      if (caching && cache->reuse[t]) {
        add_cached(fit.data(), root, leaf_of, t, b0, b1, failed);
      } else {
        add_routed(fit.data(), root, forest.levels.data(), rows, leaf_of, t, b0, b1, failed);
      }
    }
  }
  if (caching) cache->previous = forest;
  report_failures(failed, forest, rows, refuse_unknown_levels);
}
