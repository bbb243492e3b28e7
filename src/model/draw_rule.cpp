/*
 * Draws decision rules and whole trees from the tree prior. draw_tree grows a tree one level per
 * pass and calls draw_rule for each split. draw_rule picks a predictor by its weights, then hands
 * a continuous one to draw_aa_cutpoint and a categorical one to partition_levels. Each split also
 * increments that predictor's entry in tpi.var_count, so the counts follow the rules drawn. Leaf
 * values are drawn last, once the shape is fixed.
 */
#include "model/draw_rule.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "model/console.h"
#include "model/structure_queries.h"

// Predictor index j covers the continuous predictors first (0 .. p_cont-1) and the categorical
// ones after them.
void draw_rule(rule_t& rule, tree& t, int& nid, data_info& di, tree_prior_info& tpi, RNG& gen) {
  rule.clear();
  int j;
  // With nest_v, compute_nested_theta fills the weights for node nid; otherwise the fixed theta
  // vector is used.
  if (tpi.nest_v) {
    std::vector<double> w(di.p, 0.0);
    compute_nested_theta(w, t, nid, di.p_cont, di.p_cat, tpi);
    j = gen.categorical(w);
  } else {
    j = gen.categorical(tpi.theta);
  }
  // Example: with p_cont = 3, j = 4 selects categorical predictor v_cat = 1.
  if (j < di.p_cont) {
    rule.is_cat = false;
    rule.v_aa = j;
    draw_aa_cutpoint(rule, t, nid, di, tpi, gen);
    return;
  }
  rule.is_cat = true;
  rule.v_cat = j - di.p_cont;
  std::set<int> avail_levels;
  tree::tree_p nx = t.get_ptr(nid);
  if (tpi.nest_c) {
    nx->get_rg_nested_cat(avail_levels, rule.v_cat, tpi);
  } else {
    nx->get_rg_cat(avail_levels, rule.v_cat);
  }
  // Fewer than two reachable levels cannot be split, so the predictor's full level set is used
  // instead.
  if (avail_levels.size() < 2) avail_levels = tpi.cat_levels->at(rule.v_cat);
  partition_levels(rule, avail_levels, tpi, gen);
}

// Chooses the cutpoint uniformly among the grid values strictly inside the range that get_rg_aa
// leaves for this node. With no grid, it draws uniformly from that range within [-1, 1].
void draw_aa_cutpoint(rule_t& rule, tree& t, int& nid, data_info& di, tree_prior_info& tpi, RNG& gen) {
  (void)di;
  int v = rule.v_aa;
  tree::tree_p nx = t.get_ptr(nid);
  std::set<double>& cuts = tpi.cutpoints->at(v);
  if (!cuts.empty()) {
    double lower = *cuts.begin();
    double upper = *cuts.rbegin();
    nx->get_rg_aa(v, lower, upper);
    // An empty or inverted range falls back to the whole grid span.
    if (lower >= upper) {
      lower = *cuts.begin();
      upper = *cuts.rbegin();
    }
    const std::vector<double>* sorted = tpi.cutpoint_arrays ? &tpi.cutpoint_arrays->at(v) : 0;
    // Both paths yield 0 or 1, the number of times the bound occurs in the grid.
    int lower_count = sorted ? std::binary_search(sorted->begin(), sorted->end(), lower)
                             : static_cast<int>(cuts.count(lower));
    int upper_count = sorted ? std::binary_search(sorted->begin(), sorted->end(), upper)
                             : static_cast<int>(cuts.count(upper));
    // The candidates are found by searching the grid for the bounds, so both bounds must be grid
    // values; otherwise the tree is printed and an error is raised.
    if (lower_count != 1 || upper_count != 1) {
      console_line() << "[draw_rule]: attempting to select a cutpoint from given set";
      console_line() << "  lower bound is: " << lower << " count in set is " << lower_count;
      console_line() << "  upper bound is: " << upper << " count in set is " << upper_count;
      console_line() << "rule.v_aa = " << v << " nid = " << nid;
      t.print(true);
      throw std::runtime_error("we should never have a c that is outside the pre-defined set of cutpoints!");
    }
    // the candidates: the cutpoints strictly between lower and upper, or
    // every cutpoint when there is none
    if (sorted) {
      const std::vector<double>& a = *sorted;
      std::vector<double>::const_iterator first = std::upper_bound(a.begin(), a.end(), lower);
      std::vector<double>::const_iterator last = std::lower_bound(a.begin(), a.end(), upper);
      // Example: grid {0,1,2,3} with lower 0 and upper 3 puts first at 1 and last at 3, so count
      // is 2. Then u = 0.7 gives index floor(1.4) = 1, so c = 2.
      std::size_t count = last > first ? static_cast<std::size_t>(last - first) : 0;
      // When the bounds are adjacent grid values, no value lies strictly between them, so the
      // whole grid becomes the candidates.
      if (count == 0) {
        first = a.begin();
        count = a.size();
      }
      double u = gen.uniform(0.0, 1.0);
      rule.c = first[static_cast<std::ptrdiff_t>(std::floor(count * u))];
      return;
    }
    std::set<double>::const_iterator first = cuts.upper_bound(lower), last = cuts.lower_bound(upper);
    std::size_t count = 0;
    // The set path counts the candidates by walking them, which takes time linear in their number.
    for (std::set<double>::const_iterator it = first; it != last && *it < upper; ++it) ++count;
    if (count == 0) {
      first = cuts.begin();
      count = cuts.size();
    }
    double u = gen.uniform(0.0, 1.0);
    std::set<double>::const_iterator pick = first;
    std::advance(pick, static_cast<std::ptrdiff_t>(std::floor(count * u)));
    rule.c = *pick;
  } else {
    double lower = -1.0;
    double upper = 1.0;
    nx->get_rg_aa(v, lower, upper);
    if (lower >= upper) {
      lower = -1.0;
      upper = 1.0;
    }
    rule.c = gen.uniform(lower, upper);
  }
}

void partition_levels(rule_t& rule, std::set<int>& avail_levels, tree_prior_info& tpi, RNG& gen) {
  rule.l_vals.clear();
  rule.r_vals.clear();
  int v = rule.v_cat;
  std::size_t count = avail_levels.size();
  if (count == 1) {
    rule.l_vals.insert(*avail_levels.begin());
    std::set<int>& all = tpi.cat_levels->at(v);
    if (all.size() != 1) {
      console_line() << "[partition_levels]: Trying categorical rule on X[" << v << "]"
                     << " but could not find levels for this variable.";
      throw std::runtime_error("[partitoin_levels]: ensure variable is categorical and levels are provided!");
    }
    for (int lv : all)
      if (!rule.l_vals.count(lv)) rule.r_vals.insert(lv);
    return;
  }
  // With two levels, the smaller code goes left and the larger goes right, in the set's order.
  if (count == 2) {
    rule.l_vals.insert(*avail_levels.begin());
    rule.r_vals.insert(*avail_levels.rbegin());
    return;
  }
  if (count == 0) throw std::runtime_error("[partition_levels]: no available levels provided...");
  // When the predictor has graph edges, partition_on_graph does the split instead.
  if (!tpi.edges->at(v).empty()) {
    partition_on_graph(rule.l_vals, rule.r_vals, v, avail_levels, tpi, gen);
    return;
  }
  // Each level goes left with probability 0.5 on its own. A draw that leaves one side empty is
  // retried, up to 1000 times. With k levels a draw fails with probability 2^(1-k), for example
  // 1/4 when k = 3.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    rule.l_vals.clear();
    rule.r_vals.clear();
    for (int lv : avail_levels) {
      if (gen.uniform(0.0, 1.0) <= 0.5) {
        rule.l_vals.insert(lv);
      } else {
        rule.r_vals.insert(lv);
      }
    }
    if (!rule.l_vals.empty() && !rule.r_vals.empty()) return;
  }
  console_line() << " number of avail_levels: " << count;
  throw std::runtime_error("[partition_levels]: failed to generate valid categorical split in 1000 attempts");
}

void draw_tree(tree& t, data_info& di, tree_prior_info& tpi, RNG& gen) {
  // A grown tree is pruned back to its single root leaf first.
  if (t.get_treesize() > 1) t.to_null();
  int prev_max_depth = 0;
  int passes = 0;
  while (true) {
    std::vector<tree::tree_p> bots;
    t.get_bots(bots);
    int max_depth = prev_max_depth;
    for (tree::tree_p b : bots) {
      int d = b->get_depth();
      if (d > max_depth) max_depth = d;
    }
    // Only the deepest leaves are offered a split, so one pass can deepen the tree by at most one
    // level.
    if (max_depth != prev_max_depth && max_depth != prev_max_depth + 1) {
      console_line() << "max_depth = " << max_depth << " prev_max_depth = " << prev_max_depth;
      throw std::runtime_error("[draw_tree]: max depth should be prev_max_depth or prev_max_depth + 1!");
    }
    int splits = 0;
    // Example: alpha 0.95 and beta 2 give 0.95 at the root, 0.95/4 = 0.2375 at depth 1 and about
    // 0.106 at depth 2.
    double p_split = tpi.alpha / std::pow(1.0 + max_depth, tpi.beta);
    for (tree::tree_p b : bots) {
      // Leaves that stopped at a shallower depth are never offered a split again.
      if (b->get_depth() != max_depth) continue;
      double u = gen.uniform(0.0, 1.0);
      if (u < p_split) {
        int nid = b->get_nid();
        rule_t rule;
        draw_rule(rule, t, nid, di, tpi, gen);
        t.birth(nid, rule);
        if (rule.is_cat) {
          ++tpi.var_count->at(di.p_cont + rule.v_cat);
        } else {
          ++tpi.var_count->at(rule.v_aa);
        }
        ++splits;
      }
    }
    ++passes;
    // Growth ends after a pass with no split, or after 100 passes.
    if (splits == 0 || passes >= 100) break;
    prev_max_depth = max_depth;
  }
  std::vector<tree::tree_p> bots;
  t.get_bots(bots);
  for (tree::tree_p b : bots) b->mu = gen.normal(tpi.mu0, tpi.tau);
}
