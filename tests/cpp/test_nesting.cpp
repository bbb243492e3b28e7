#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "rules.h"
#include "model/tree.h"
#include "structure/detect_nesting.h"
#include "structure/nesting.h"
#include "structure/structure_inputs.h"

namespace {

// One continuous predictor (overall 0) and three categorical ones: A (overall
// 1, six levels) nested in B (overall 2, two levels: A-levels 0-2 in B-level
// 0, 3-5 in B-level 1), and C (overall 3, three levels) nested in nothing.
struct nesting_setup {
  int p_cont = 1;
  int p_cat = 3;
  std::vector<std::set<int> > cat_levels = {{0, 1, 2, 3, 4, 5}, {0, 1}, {0, 1, 2}};
  std::vector<hi_lo_map> hi_lo_map_vec;
  std::vector<edge_map> nest_in, nest_out;
  std::vector<std::map<int, std::set<int> > > nest_components;
  std::vector<double> theta = {1.0, 1.0, 1.0, 0.0};
  tree_prior_info tpi;

  explicit nesting_setup(const std::string& nest_list = "list(list(c(1L, 2L), c(0L, 0L, 0L, 1L, 1L, 1L)))",
                         const std::string& incl = "matrix(1L, 4, 1)") {
    parse(nest_list, incl);
  }

  void parse(const std::string& nest_list, const std::string& incl) {
    Rcpp::IntegerMatrix incl_mat(r_eval(incl));
    Rcpp::Nullable<Rcpp::List> nl(r_eval(nest_list));
    parse_nesting(hi_lo_map_vec, nest_in, nest_out, nest_components, p_cont, incl_mat, cat_levels, nl);
    point_at(0);
  }

  void point_at(std::size_t r) {
    tpi.theta = &theta;
    tpi.cat_levels = &cat_levels;
    tpi.hi_lo_map_vec = &hi_lo_map_vec;
    tpi.nest_in = r < nest_in.size() ? &nest_in[r] : 0;
    tpi.nest_out = r < nest_out.size() ? &nest_out[r] : 0;
    tpi.nest_components = r < nest_components.size() ? &nest_components[r] : 0;
  }

  // The predictors allowed at node nid, as overall numbers.
  std::set<int> allowed(tree& t, int nid, int option) {
    tpi.nest_v_option = option;
    std::vector<double> w(p_cont + p_cat, 0.0);
    compute_nested_theta(w, t, nid, p_cont, p_cat, tpi);
    std::set<int> out;
    for (std::size_t i = 0; i < w.size(); ++i) {
      EXPECT_TRUE(w[i] == 0.0 || w[i] == 1.0);
      if (w[i] == 1.0) out.insert(static_cast<int>(i));
    }
    return out;
  }
};

const int CONT = 0, A = 1, B = 2, C = 3;  // overall numbers

}  // namespace

TEST(Nesting, ParseBuildsRecordsAndPerEnsembleGraphs) {
  nesting_setup s("list(list(c(1L, 2L), c(0L, 0L, 0L, 1L, 1L, 1L)))", "cbind(1L, c(1L, 1L, 0L, 1L), c(1L, 0L, 0L, 0L))");
  ASSERT_EQ(s.hi_lo_map_vec.size(), 1u);
  EXPECT_EQ(s.hi_lo_map_vec[0].hi, 0);
  EXPECT_EQ(s.hi_lo_map_vec[0].lo, 1);
  std::map<int, std::set<int> > lo_to_hi = {{0, {0, 1, 2}}, {1, {3, 4, 5}}};
  EXPECT_EQ(s.hi_lo_map_vec[0].lo_to_hi, lo_to_hi);
  ASSERT_EQ(s.nest_in.size(), 3u);

  // ensemble 0: all allowed; A -> B is its only edge
  std::map<int, std::set<int> > comps0 = {{0, {0, 1}}, {1, {2}}};
  EXPECT_EQ(s.nest_components[0], comps0);
  EXPECT_EQ(s.nest_in[0].size(), 3u);
  ASSERT_EQ(s.nest_in[0][1].size(), 1u);
  EXPECT_EQ(s.nest_in[0][1][0].source, 0);
  EXPECT_EQ(s.nest_in[0][1][0].weight, 1.0);
  EXPECT_TRUE(s.nest_in[0][0].empty());
  ASSERT_EQ(s.nest_out[0][0].size(), 1u);
  EXPECT_EQ(s.nest_out[0][0][0].sink, 1);
  // ensemble 1: B not allowed, so the record adds no edge there
  std::map<int, std::set<int> > comps1 = {{0, {0}}, {1, {2}}};
  EXPECT_EQ(s.nest_components[1], comps1);
  EXPECT_TRUE(s.nest_in[1][0].empty());
  EXPECT_TRUE(s.nest_out[1][0].empty());
  EXPECT_EQ(s.nest_in[1].count(1), 0u);
  // ensemble 2: no categorical predictor allowed
  EXPECT_TRUE(s.nest_components[2].empty());
  EXPECT_TRUE(s.nest_in[2].empty());
}

TEST(Nesting, ParseNullAndEmptyLists) {
  nesting_setup s;
  s.hi_lo_map_vec.resize(3);
  s.nest_components[0][7].insert(7);
  s.parse("NULL", "matrix(1L, 4, 2)");
  EXPECT_TRUE(s.hi_lo_map_vec.empty());
  ASSERT_EQ(s.nest_components.size(), 1u) << "NULL leaves the per-ensemble structures alone";
  EXPECT_EQ(s.nest_components[0].count(7), 1u);

  s.parse("list()", "matrix(1L, 4, 2)");
  EXPECT_TRUE(s.hi_lo_map_vec.empty());
  ASSERT_EQ(s.nest_components.size(), 2u);
  std::map<int, std::set<int> > lone = {{0, {0}}, {1, {1}}, {2, {2}}};
  EXPECT_EQ(s.nest_components[1], lone);
  EXPECT_EQ(s.nest_in[1].size(), 3u);
  for (auto& kv : s.nest_in[1]) EXPECT_TRUE(kv.second.empty());
}

TEST(Nesting, ParseMappingValues) {
  nesting_setup s("list(list(c(1L, 2L, 99L), c(-1L, 0L, 0L, 1L, 1L, 1L), 'ignored'))");
  std::map<int, std::set<int> > lo_to_hi = {{-1, {0}}, {0, {1, 2}}, {1, {3, 4, 5}}};
  EXPECT_EQ(s.hi_lo_map_vec[0].lo_to_hi, lo_to_hi);
}

TEST(Nesting, ParseFailures) {
  nesting_setup s;
  std::string out = expect_error([&] { s.parse("list(list(c(1L, 2L), c(0L, 0L, 0L, 1L, 1L)))", "matrix(1L, 4, 1)"); },
                                 "Every hi-res value must be mapped to a lo-res value!");
  EXPECT_EQ(out,
            "Element 1 of nest_list: hi-res variable = 0 lo-res variable =1\n"
            " Passed mapping with 5 hi-res values but expected 6\n");
  out = expect_error(
      [&] { s.parse("list(list(c(3L, 2L), c(0L, 1L, 1L)), list(c(1L, 2L), c(0L, 0L, 0L, 2L, 1L, 1L)))", "matrix(1L, 4, 1)"); },
      "Passed an invalid lo-res value in this mapping!");
  EXPECT_EQ(out,
            "Element2 of nest_list: hi-res variable = 0 lo-res variable =1\n"
            " hi_res value = 3 passed lo-res value = 2\n"
            " There are only 2 lo-res values...\n");
}

// Inputs that would read outside the level sets or the inclusion matrix.
TEST(Nesting, ParseRejectsPairsOutsideTheCategoricalPredictors) {
  nesting_setup s;
  const std::string msg = "nest_list: hi_lo_pair must name two categorical predictors";
  for (const char* pair : {"c(0L, 2L)", "c(1L, 4L)", "c(-5L, 2L)", "c(NA, 2L)", "c(2L, 100000L)"}) {
    std::string out =
        expect_error([&] { s.parse(std::string("list(list(") + pair + ", 0:1))", "matrix(1L, 4, 1)"); }, msg);
    EXPECT_NE(out.find("Element 1 of nest_list: hi_lo_pair = ("), std::string::npos) << out;
  }
  std::string out = expect_error([&] { s.parse("list(list(c(1L, 2L), rep(0L, 6)))", "matrix(1L, 3, 1)"); },
                                 "incl_mat must have one row per predictor (4), got 3 rows");
  EXPECT_EQ(out, "");
  // short elements raise Rcpp's index error instead of reading past them
  EXPECT_THROW(s.parse("list(list(c(1L)))", "matrix(1L, 4, 1)"), std::exception);
  EXPECT_THROW(s.parse("list(list(1L, 0:5))", "matrix(1L, 4, 1)"), std::exception);
}

TEST(Nesting, AllowedPredictorsByOption) {
  nesting_setup s;
  tree root_only;
  tree under_cont, under_B, under_A, under_C;
  under_cont.birth(1, cont_rule(0, 0.0));
  under_B.birth(1, cat_rule(1, {0}, {1}));
  under_A.birth(1, cat_rule(0, {0, 1, 2}, {3, 4, 5}));
  under_C.birth(1, cat_rule(2, {0}, {1, 2}));
  struct expectation {
    tree* t;
    int nid;
    std::set<int> by_option[4];
  };
  std::vector<expectation> cases = {
      // top of the tree, or below a continuous split: C (lone) whatever its theta
      {&root_only, 1, {{CONT, A, B, C}, {CONT, B, C}, {CONT, A, C}, {CONT, C}}},
      {&under_cont, 2, {{CONT, A, B, C}, {CONT, B, C}, {CONT, A, C}, {CONT, C}}},
      // below the coarse predictor; C has theta 0 and is not on the chain
      {&under_B, 2, {{CONT, B}, {CONT, A, B}, {CONT, B}, {CONT, A, B}}},
      // below the fine predictor
      {&under_A, 3, {{CONT, A}, {CONT, A}, {CONT, A, B}, {CONT, A, B}}},
      // below the lone predictor: it stays allowed although its theta is 0
      {&under_C, 2, {{CONT, A, B, C}, {CONT, B, C}, {CONT, A, C}, {CONT, C}}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k)
    for (int option = 0; option < 4; ++option)
      EXPECT_EQ(s.allowed(*cases[k].t, cases[k].nid, option), cases[k].by_option[option])
          << "case " << k << " option " << option;
}

TEST(Nesting, ChainStopsAtContinuousSplitAndTakesNearestVariable) {
  nesting_setup s;
  tree t;
  t.birth(1, cat_rule(1, {0}, {1}));   // B
  t.birth(2, cont_rule(0, 0.5));       // continuous below it
  t.birth(3, cat_rule(1, {1}, {}));    // B again
  t.birth(6, cat_rule(0, {3}, {4, 5}));  // A below that
  // node 4: the continuous parent cuts the chain, as at the top of the tree
  EXPECT_EQ(s.allowed(t, 4, 1), std::set<int>({CONT, B, C}));
  // node 12: chain (A, B, B), the component takes A, the nearest
  EXPECT_EQ(s.allowed(t, 12, 1), std::set<int>({CONT, A}));
  EXPECT_EQ(s.allowed(t, 12, 2), std::set<int>({CONT, A, B}));
}

TEST(Nesting, ThetaTestsOnTheChainVariable) {
  nesting_setup s;
  s.theta = {0.0, 1.0, 0.0, 1.0};  // B and the continuous predictor switched off
  tree under_B;
  under_B.birth(1, cat_rule(1, {0}, {1}));
  EXPECT_EQ(s.allowed(under_B, 2, 0), std::set<int>({C}));
  EXPECT_EQ(s.allowed(under_B, 2, 1), std::set<int>({A, C}));
  EXPECT_EQ(s.allowed(under_B, 2, 2), std::set<int>({B, C}));
  s.theta = {std::nan(""), 0.0, 1.0, 0.0};  // NaN counts as non-zero
  EXPECT_EQ(s.allowed(under_B, 2, 1), std::set<int>({CONT, B}));
}

TEST(Nesting, OptionOutsideRange) {
  nesting_setup lone("list()");
  tree t;
  EXPECT_EQ(lone.allowed(t, 1, 5), std::set<int>({CONT, A, B, C})) << "lone predictors never consult the option";
  nesting_setup s;
  // the message as it stands, after a line that shows the value
  EXPECT_EQ(expect_error([&] { s.allowed(t, 1, 5); }, "[compute_nested_theta]: nest_v_option must be in {0, 1, 2, 3}"),
            "[compute_nested_theta]: nest_v_option = 5\n");
  tree under_B;
  under_B.birth(1, cat_rule(1, {0}, {1}));
  EXPECT_EQ(expect_error([&] { s.allowed(under_B, 2, NA_INTEGER); },
                         "[compute_nested_theta]: nest_v_option must be in {0, 1, 2, 3}"),
            "[compute_nested_theta]: nest_v_option = NA\n");
  expect_error([&] { s.allowed(under_B, 2, -1); }, "[compute_nested_theta]: nest_v_option must be in {0, 1, 2, 3}");
  // below a split on A, the lone C (theta 0) goes through the option rule
  tree under_A;
  under_A.birth(1, cat_rule(0, {0}, {1, 2, 3, 4, 5}));
  nesting_setup lone2("list()");
  expect_error([&] { lone2.allowed(under_A, 2, 4); }, "[compute_nested_theta]: nest_v_option must be in {0, 1, 2, 3}");
}

// Missing nesting structures read as empty: every categorical predictor is
// its own component and no two are linked.
TEST(Nesting, MissingStructuresAreEmpty) {
  nesting_setup s;
  s.tpi.nest_in = 0;
  s.tpi.nest_out = 0;
  s.tpi.nest_components = 0;
  s.tpi.hi_lo_map_vec = 0;
  tree t;
  EXPECT_EQ(s.allowed(t, 1, 1), std::set<int>({CONT, A, B, C}));
  tree under_A;
  under_A.birth(1, cat_rule(0, {0, 1}, {2, 3, 4, 5}));
  EXPECT_EQ(s.allowed(under_A, 2, 1), std::set<int>({CONT, A, B}));
  std::set<int> levels;
  int vb = 1, va = 0;
  under_A.left->get_rg_nested_cat(levels, vb, s.tpi);
  EXPECT_TRUE(levels.empty());
  under_A.left->get_rg_nested_cat(levels, va, s.tpi);
  EXPECT_EQ(levels, std::set<int>({0, 1}));
  // only some structures missing
  nesting_setup s2;
  s2.tpi.nest_in = 0;
  EXPECT_EQ(s2.allowed(t, 1, 1), std::set<int>({CONT, C}));
}

TEST(Nesting, BadNodeIdAndShortTheta) {
  nesting_setup s;
  tree t;
  expect_error([&] { s.allowed(t, 5, 0); }, "[compute_nested_theta]: no node with this id in the tree");
  s.theta.resize(2);
  EXPECT_THROW(s.allowed(t, 1, 0), std::out_of_range);
}

TEST(Nesting, ReachableLevelsThroughNestings) {
  nesting_setup s;
  int va = 0, vb = 1;
  {
    // fine predictor A below a split on B: the A-levels inside B-level 1,
    // even though a farther ancestor split on A itself
    tree t;
    t.birth(1, cat_rule(0, {0, 3}, {1, 2, 4, 5}));
    t.birth(2, cat_rule(1, {1}, {0}));
    t.birth(4, cont_rule(0, 0.1));
    std::set<int> levels;
    t.get_ptr(8)->get_rg_nested_cat(levels, va, s.tpi);
    EXPECT_EQ(levels, std::set<int>({3, 4, 5}));
  }
  {
    // coarse B below a split on A {0, 5}, itself below a split on B {1}
    tree t;
    t.birth(1, cat_rule(1, {1}, {0}));
    t.birth(2, cat_rule(0, {0, 5}, {1, 2, 3, 4}));
    std::set<int> levels;
    t.get_ptr(4)->get_rg_nested_cat(levels, vb, s.tpi);
    EXPECT_EQ(levels, std::set<int>({1}));
    levels.clear();
    t.get_ptr(5)->get_rg_nested_cat(levels, vb, s.tpi);
    EXPECT_EQ(levels, std::set<int>({1}));
  }
  {
    // same predictor directly
    tree t;
    t.birth(1, cat_rule(0, {0, 1}, {2, 3, 4, 5}));
    std::set<int> levels;
    t.get_ptr(3)->get_rg_nested_cat(levels, va, s.tpi);
    EXPECT_EQ(levels, std::set<int>({2, 3, 4, 5}));
    levels.clear();
    t.get_rg_nested_cat(levels, va, s.tpi);
    EXPECT_TRUE(levels.empty()) << "at the root";
  }
}

TEST(Nesting, UnlinkedAncestorEmptiesTheSet) {
  nesting_setup s;
  int vb = 1;
  {
    // node 12: parent A {0} gives B-level {0}; C (unlinked) empties it; the
    // root's B side {1} fills it again
    tree t;
    t.birth(1, cat_rule(1, {0}, {1}));
    t.birth(3, cat_rule(2, {0}, {1, 2}));
    t.birth(6, cat_rule(0, {0}, {1, 2, 3, 4, 5}));
    std::set<int> levels;
    t.get_ptr(12)->get_rg_nested_cat(levels, vb, s.tpi);
    EXPECT_EQ(levels, std::set<int>({1}));
  }
  {
    // without a farther ancestor the set ends empty
    tree t;
    t.birth(1, cat_rule(2, {0}, {1, 2}));
    t.birth(2, cat_rule(0, {0}, {1, 2, 3, 4, 5}));
    std::set<int> levels;
    t.get_ptr(4)->get_rg_nested_cat(levels, vb, s.tpi);
    EXPECT_TRUE(levels.empty());
    // an unlinked ancestor nearer than any other leaves an empty set alone
    tree u;
    u.birth(1, cat_rule(1, {1}, {0}));
    u.birth(2, cat_rule(2, {0}, {1, 2}));
    levels.clear();
    u.get_ptr(4)->get_rg_nested_cat(levels, vb, s.tpi);
    EXPECT_EQ(levels, std::set<int>({1}));
  }
}

TEST(Nesting, ReachableLevelsOnInconsistentTree) {
  nesting_setup s;
  tree t;
  t.birth(1, cat_rule(1, {0}, {1}));
  tree stray;
  stray.parent = &t;
  std::set<int> levels;
  int vb = 1;
  expect_error([&] { stray.get_rg_nested_cat(levels, vb, s.tpi); },
               "[get_rg_nested_cat]: this was not left nor right child of its parent!");
  stray.parent = 0;
}

// A detected nesting is a nest_list as it stands.
TEST(Nesting, DetectedNestingParsesUnchanged) {
  r_eval("qv_fine <- rep(0:5, 2); qv_X <- cbind(qv_fine, c(0, 0, 0, 1, 1, 1)[qv_fine + 1], rep(0:2, each = 4))");
  arma::mat X = Rcpp::as<arma::mat>(r_eval("qv_X"));
  Rcpp::IntegerVector K = Rcpp::IntegerVector::create(6, 2, 3);
  int p_cont = 1;
  Rcpp::List detected = detect_nesting(X, K, p_cont);
  nesting_setup s("list()");
  Rcpp::Nullable<Rcpp::List> nest_list(static_cast<SEXP>(detected["nesting"]));
  Rcpp::IntegerMatrix incl_mat(r_eval("matrix(1L, 4, 1)"));
  parse_nesting(s.hi_lo_map_vec, s.nest_in, s.nest_out, s.nest_components, p_cont, incl_mat, s.cat_levels, nest_list);
  ASSERT_EQ(s.hi_lo_map_vec.size(), 1u);
  EXPECT_EQ(s.hi_lo_map_vec[0].hi, 0);
  EXPECT_EQ(s.hi_lo_map_vec[0].lo, 1);
  std::map<int, std::set<int> > lo_to_hi = {{0, {0, 1, 2}}, {1, {3, 4, 5}}};
  EXPECT_EQ(s.hi_lo_map_vec[0].lo_to_hi, lo_to_hi);
  std::map<int, std::set<int> > comps = {{0, {0, 1}}, {1, {2}}};
  EXPECT_EQ(s.nest_components[0], comps);

  // nothing detected: a NULL nest_list
  Rcpp::List none = detect_nesting(X.cols(1, 2), Rcpp::IntegerVector::create(2, 3), p_cont);
  Rcpp::Nullable<Rcpp::List> null_list(static_cast<SEXP>(none["nesting"]));
  EXPECT_TRUE(null_list.isNull());
  parse_nesting(s.hi_lo_map_vec, s.nest_in, s.nest_out, s.nest_components, p_cont, incl_mat, s.cat_levels, null_list);
  EXPECT_TRUE(s.hi_lo_map_vec.empty());
}
