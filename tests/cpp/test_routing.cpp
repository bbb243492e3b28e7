#include "harness.h"
#include "rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/leaf_split.h"
#include "model/flat_tree.h"
#include "model/routing.h"
#include "model/tree.h"
#include "model/tree_text.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Where the tree walk sends an observation through a one-rule tree.
int walk_side(const rule_t& rule, double* xc, int* xk) {
  tree t;
  t.birth(1, rule);
  tree::tree_p leaf = 0;
  capture_console([&] { leaf = t.get_bn(xc, xk); });
  if (!leaf) return go_nowhere;
  return leaf == t.left ? go_left : go_right;
}

// Where the kernels' leaf split sends observation 0 of di.
int split_side(const rule_t& rule, const data_info& di) {
  std::vector<int> left, right;
  try {
    capture_console([&] { split_leaf_list({0}, left, right, rule, di, "t"); });
  } catch (const std::runtime_error&) {
    return go_nowhere;
  }
  return left.size() == 1 ? go_left : go_right;
}

// Where the flat-tree evaluator sends it: the one-rule tree's leaves are -1
// (left) and +1 (right), read back from the tree's text. The reader refuses a
// cutpoint that is not a number; the evaluator is then given the forest of
// that text as the reader would build it.
int flat_side(const rule_t& rule, data_info& di, int levels) {
  tree t;
  t.birth(1, rule);
  t.left->mu = -1.0;
  t.right->mu = 1.0;
  std::vector<std::set<int> > cat_levels(2);
  for (int k = 0; k < levels; ++k) cat_levels[0].insert(k), cat_levels[1].insert(k);
  tree_prior_info tpi;
  tpi.cat_levels = &cat_levels;
  set_str_conversion conv;
  const std::string text = write_tree(t, tpi, conv);
  flat_forest forest;
  tree_text_reader reader(conv);
  if (!rule.is_cat && std::isnan(rule.c)) {
    EXPECT_THROW(reader.read(text.data(), text.size(), forest), cutpoint_error);
    forest.clear();
    forest.roots.push_back(0);
    forest.nodes.push_back(flat_node{rule.c, 0, flat_cont, rule.v_aa, 2, 1, 0, 0});
    forest.nodes.push_back(flat_node{-1.0, 0, flat_leaf, 0, 0, 2, 0, 0});
    forest.nodes.push_back(flat_node{1.0, 0, flat_leaf, 0, 0, 3, 0, 0});
  } else {
    reader.read(text.data(), text.size(), forest);
  }
  std::vector<double> fit(1);
  capture_console([&] { fit_flat_ensemble(fit, forest, di); });
  if (std::isnan(fit[0])) return go_nowhere;
  return fit[0] < 0 ? go_left : go_right;
}

}  // namespace

// x < c goes left, c <= x right, and a NaN on either side nowhere.
TEST(Routing, SideOfValue) {
  struct {
    double x, c;
    int side;
  } cases[] = {{0.1, 0.2, go_left},   {0.2, 0.2, go_right},  {0.3, 0.2, go_right}, {-inf, 0.2, go_left},
               {inf, 0.2, go_right},  {-0.0, 0.0, go_right}, {0.0, -0.0, go_right}, {inf, inf, go_right},
               {0.2, inf, go_left},   {NaN, 0.2, go_nowhere}, {0.2, NaN, go_nowhere}, {NaN, NaN, go_nowhere},
               {-inf, -inf, go_right}};
  for (const auto& k : cases) EXPECT_EQ(side_of_value(k.x, k.c), k.side) << "x = " << k.x << ", c = " << k.c;
}

// A level in the left set only goes left, in the right set only right, in
// neither or both nowhere.
TEST(Routing, SideOfLevel) {
  EXPECT_EQ(side_of_level(0), go_nowhere);
  EXPECT_EQ(side_of_level(level_left), go_left);
  EXPECT_EQ(side_of_level(level_right), go_right);
  EXPECT_EQ(side_of_level(level_left | level_right), go_nowhere);
  EXPECT_EQ(level_failure(0), route_failure::neither_set);
  EXPECT_EQ(level_failure(level_left | level_right), route_failure::both_sets);
}

// The tree walk, the kernels' leaf split (row and column layouts, level
// table and set lookups) and the flat-tree evaluator send every observation
// of a table of rules and values to the same side, failures included.
TEST(Routing, EveryRouterSendsAnObservationTheSameWay) {
  struct cont_case {
    double c, x;
  } conts[] = {{0.5, 0.2}, {0.5, 0.5}, {0.5, 0.9}, {0.5, NaN}, {NaN, 0.5}, {0.5, -inf}, {0.5, inf}, {-inf, -inf}};
  int seen[3] = {0, 0, 0};
  for (const cont_case& k : conts) {
    SCOPED_TRACE(testing::Message() << "c = " << k.c << ", x = " << k.x);
    const rule_t rule = cont_rule(1, k.c);
    double rows[2] = {0.0, k.x};
    data_info di;
    di.n = 1;
    di.p_cont = di.p = 2;
    di.x_cont = rows;
    const int want = side_of_value(k.x, k.c);
    ++seen[want];
    EXPECT_EQ(walk_side(rule, rows, 0), want);
    EXPECT_EQ(split_side(rule, di), want);
    double by_column[2] = {0.0, k.x};  // predictor by predictor, one observation
    di.x_cont_by_column = by_column;
    EXPECT_EQ(split_side(rule, di), want);
    di.x_cont_by_column = 0;
    EXPECT_EQ(flat_side(rule, di, 4), want);
  }
  // narrow level codes route through the kernels' table, codes spanning
  // more than 256 values through the sets themselves
  const std::set<int> wide_left = {1, 300}, wide_right = {2, 299};
  struct cat_case {
    std::set<int> l, r;
    int k;
    int want;
  } cats[] = {{{0, 2}, {1, 3}, 0, go_left},     {{0, 2}, {1, 3}, 3, go_right},    {{0, 2}, {1, 3}, 4, go_nowhere},
              {{0, 2}, {1, 3}, -1, go_nowhere}, {{0, 2}, {1, 3}, INT_MIN, go_nowhere},
              {{0, 2}, {2, 3}, 2, go_nowhere},  {{}, {}, 0, go_nowhere},           {{}, {5}, 5, go_right},
              {wide_left, wide_right, 300, go_left}, {wide_left, wide_right, 299, go_right},
              {wide_left, wide_right, 150, go_nowhere}, {{1, 300}, {2, 300}, 300, go_nowhere}};
  for (const cat_case& k : cats) {
    SCOPED_TRACE(testing::Message() << "level " << k.k);
    const rule_t rule = cat_rule(1, k.l, k.r);
    int codes[2] = {0, k.k};
    data_info di;
    di.n = 1;
    di.p_cat = di.p = 2;
    di.x_cat = codes;
    EXPECT_EQ(side_of_level(level_membership(rule, k.k)), k.want);
    ++seen[k.want];
    EXPECT_EQ(walk_side(rule, 0, codes), k.want);
    EXPECT_EQ(split_side(rule, di), k.want);
    EXPECT_EQ(flat_side(rule, di, 301), k.want);
  }
  for (int side : {go_left, go_right, go_nowhere}) EXPECT_GE(seen[side], 4) << "side " << side;
}
