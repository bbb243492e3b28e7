/*
 * Builds the proposal half of a grow or prune step. This covers the uniform choice of leaf or nog,
 * the log tree-prior ratio from the depth-based split probability, and the log transition ratio
 * from the leaf and nog counts before the move. mh_accept then tests that sum together with the
 * caller's likelihood terms.
 */
#include "kernels/move_terms.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "model/draw_rule.h"

namespace {
// Prior probability that a node at depth d splits.
double split_prob(const tree_prior_info& tpi, int d) { return tpi.alpha / std::pow(1.0 + d, tpi.beta); }

// Position floor(n * u) of a uniform draw among n items (kept below n).
std::size_t uniform_position(std::size_t n, RNG& gen) {
  double u = gen.uniform(0.0, 1.0);
  // Capped at n - 1 in case u equals 1; e.g. n 3 and u 0.5 give position 1.
  std::size_t k = static_cast<std::size_t>(std::floor(static_cast<double>(n) * u));
  return k < n ? k : n - 1;
}
}  // namespace

grow_proposal propose_grow_with_rule(tree& t, leaf_map& ss_train, rule_t& rule, data_info& di, tree_prior_info& tpi,
                                     RNG& gen) {
  grow_proposal gp = propose_grow(t, ss_train, tpi, gen);
  rule.clear();
  draw_rule(rule, t, gp.nx, di, tpi, gen);
  return gp;
}

grow_proposal propose_grow(tree& t, leaf_map& ss_train, tree_prior_info& tpi, RNG& gen) {
  std::size_t k = uniform_position(ss_train.size(), gen);
  leaf_map::const_iterator it = ss_train.begin();
  // Leaves are counted in increasing id, the map's order.
  std::advance(it, k);
  grow_proposal gp;
  gp.nx = it->first;

  tree::tree_p nx = t.get_ptr(gp.nx);
  int d = nx->get_depth();
  int nbot = t.get_nbots();
  int nnog = t.get_nnogs();

  double pd = split_prob(tpi, d);
  double pd1 = split_prob(tpi, d + 1);
  // Prior ratio: nx splits (pd) and its two children at depth d+1 stay leaves, over nx staying a
  // leaf (1 - pd).
  double log_prior = std::log(pd) + 2.0 * std::log(1.0 - pd1) - std::log(1.0 - pd);

  // nogs after the split: the parent stops being a nog when nx's sibling is a
  // leaf, and nx becomes one.
  int nnog_new;
  double g;
  if (nx->parent == 0) {
    nnog_new = 1;
    g = 1.0;
  } else {
    nnog_new = nx->parent->is_nog() ? nnog : nnog + 1;
    g = tpi.prob_b;
  }
  // The reverse prune (1 - prob_b, one of nnog_new nogs) over the forward grow (g, one of nbot
  // leaves); g is 1 at the root, where a one-node tree always grows.
  double log_trans = std::log(1.0 - tpi.prob_b) - std::log(static_cast<double>(nnog_new)) -
                     (std::log(g) - std::log(static_cast<double>(nbot)));
  gp.log_prior_trans = log_prior + log_trans;
  return gp;
}

prune_proposal propose_prune(tree& t, tree_prior_info& tpi, RNG& gen) {
  std::vector<tree::tree_p> nogs;
  t.get_nogs(nogs);
  tree::tree_p nx = nogs[uniform_position(nogs.size(), gen)];
  prune_proposal pp;
  pp.nx = nx->get_nid();
  pp.nxl = 2 * pp.nx;
  pp.nxr = 2 * pp.nx + 1;

  int d = nx->get_depth();
  int nbot = t.get_nbots();
  int nnog = t.get_nnogs();
  double pd = split_prob(tpi, d);
  double pd1 = split_prob(tpi, d + 1);
  double log_prior = std::log(1.0 - pd) - (2.0 * std::log(1.0 - pd1) + std::log(pd));
  double g = (nx->parent != 0) ? tpi.prob_b : 1.0;
  // After the prune there are nbot - 1 leaves, among which the reverse grow picks.
  double log_trans = std::log(g) - std::log(static_cast<double>(nbot - 1)) -
                     (std::log(1.0 - tpi.prob_b) - std::log(static_cast<double>(nnog)));
  pp.log_prior_trans = log_prior + log_trans;
  return pp;
}

bool mh_accept(double log_ratio, RNG& gen) {
  // Drawn before the NaN test, so every call consumes exactly one draw.
  double a = gen.log_uniform();
  if (std::isnan(log_ratio)) return false;
  return a <= std::min(0.0, log_ratio);
}

// Continuous variables come first; e.g. p_cont 5 and v_cat 2 give 7.
int var_count_index(const rule_t& rule, int p_cont) { return rule.is_cat ? p_cont + rule.v_cat : rule.v_aa; }
