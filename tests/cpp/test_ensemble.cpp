/*
 * Checks that tree_traversal maps each leaf id to the indices of the observations that reach it,
 * and that fit_ensemble adds up, per observation, the leaf value each tree gives it. small_data
 * owns a six-observation data set and points its data_info at it; build grows one fixed
 * three-split tree whose leaf values are offset by shift. The tests cover a lone leaf, empty data,
 * rules the data cannot resolve (missing categorical data, NaN, unknown level) and fit vectors of
 * the wrong size.
 */
#include "harness.h"
#include "rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/ensemble.h"
#include "model/records.h"
#include "model/tree.h"

namespace {

// Six observations, two continuous predictors and one categorical one,
// stored one observation after another (the transposed matrices' data).
struct small_data {
  // Predictor j of observation i sits at x_cont[2 * i + j]; observation 2, for example, is (0.4,
  // -1.0).
  std::vector<double> x_cont = {0.1, 5.0, 0.9, 5.0, 0.4, -1.0, 0.6, 2.0, 0.45, 0.0, 0.2, 3.0};
  std::vector<int> x_cat = {0, 1, 2, 1, 0, 2};
  data_info di;
  small_data() {
    di.n = 6;
    di.p_cont = 2;
    di.p_cat = 1;
    di.p = 3;
    di.x_cont = x_cont.data();
    di.x_cat = x_cat.data();
  }
};

// Root: x0 < 0.5; node 2: level in {0} left, {1, 2} right; node 3: x1 < 2.5.
void build(tree& t, double shift) {
  // Birth on node k gives children 2k and 2k + 1, so this tree's leaves are nodes 4, 5, 6 and 7.
  t.birth(1, cont_rule(0, 0.5));
  t.birth(2, cat_rule(0, {0}, {1, 2}));
  t.birth(3, cont_rule(1, 2.5));
  t.get_ptr(4)->mu = 4.0 + shift;
  t.get_ptr(5)->mu = 5.0 + shift;
  t.get_ptr(6)->mu = 6.0 + shift;
  t.get_ptr(7)->mu = 7.0 + shift;
}

}  // namespace

TEST(LeafMaps, SingleLeafHoldsEveryObservation) {
  small_data d;
  tree t;
  leaf_map ss;
  ss[9] = {1, 2};  // anything there before is dropped
  tree_traversal(ss, t, d.di);
  ASSERT_EQ(ss.size(), 1u);
  EXPECT_EQ(ss.at(1), std::vector<int>({0, 1, 2, 3, 4, 5}));
  // no predictors at all: a single leaf routes without rows
  data_info bare;
  bare.n = 3;
  tree_traversal(ss, t, bare);
  EXPECT_EQ(ss.at(1), std::vector<int>({0, 1, 2}));
}

TEST(LeafMaps, ObservationsGoToTheirLeaves) {
  small_data d;
  tree t;
  build(t, 0.0);
  leaf_map ss;
  tree_traversal(ss, t, d.di);
  // obs: x0 = 0.1 0.9 0.4 0.6 0.45 0.2; x1 = 5 5 -1 2 0 3; level 0 1 2 1 0 2
  leaf_map want = {{4, {0, 4}}, {5, {2, 5}}, {6, {3}}, {7, {1}}};
  EXPECT_EQ(ss, want);
  // a leaf that nobody reaches still has its entry
  t.birth(7, cont_rule(0, 100.0));
  tree_traversal(ss, t, d.di);
  // Splitting leaf 7 at 100 sends observation 1 (x0 = 0.9) to node 14, while node 15 gets an empty
  // entry.
  want = {{4, {0, 4}}, {5, {2, 5}}, {6, {3}}, {14, {1}}, {15, {}}};
  EXPECT_EQ(ss, want);
}

TEST(LeafMaps, EmptyDataSet) {
  tree t;
  build(t, 0.0);
  data_info empty;
  leaf_map ss;
  tree_traversal(ss, t, empty);
  leaf_map want = {{4, {}}, {5, {}}, {6, {}}, {7, {}}};
  EXPECT_EQ(ss, want);
  std::vector<tree> trees(2);
  build(trees[0], 0.0);
  std::vector<double> fit;
  // An empty fit matches di.n of zero, so the size check passes and nothing is written.
  fit_ensemble(fit, trees, empty);
  EXPECT_TRUE(fit.empty());
}

TEST(LeafMaps, CategoricalRuleWithoutCategoricalData) {
  small_data d;
  // With no categorical data, the root's categorical rule fails on the first observation, hence i
  // = 0 in the message.
  d.di.x_cat = nullptr;
  d.di.p_cat = 0;
  tree t;
  t.birth(1, cat_rule(0, {0}, {1}));
  t.left->mu = 1.0;
  leaf_map ss;
  std::string out = expect_error([&] { tree_traversal(ss, t, d.di); }, "[tree_traversal]: could not find bottom node!");
  EXPECT_EQ(out,
            "[get_bn]: encountered categorical decision rule but no categorical predictors were supplied!\n"
            "i = 0\n"
            "tree size:3\n"
            "id.1  split on categorical X_cat[,1]\n"
            "    left levels:  0\n"
            "    right levels:  1\n"
            "id.2  mu: 1\n"
            "id.3  mu: 0\n");
}

TEST(LeafMaps, FailureLaterLeavesMapPartlyFilled) {
  small_data d;
  d.x_cont[4] = std::numeric_limits<double>::quiet_NaN();  // observation 2's x0
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  leaf_map ss;
  std::string out = expect_error([&] { tree_traversal(ss, t, d.di); }, "[tree_traversal]: could not find bottom node!");
  EXPECT_EQ(out,
            "[get_bn]: could not resolve continuous decision rule: \n"
            "    x = nan and c = 0.5\n"
            "i = 2\n"
            "tree size:3\n"
            "id.1  axis-aligned split on X_cont[,1] at c = 0.5\n"
            "id.2  mu: 0\n"
            "id.3  mu: 0\n");
  // Observations 0 and 1 were routed before the NaN at observation 2 stopped traversal, so their
  // entries stay in the map.
  leaf_map want = {{2, {0}}, {3, {1}}};
  EXPECT_EQ(ss, want);
}

TEST(FitEnsemble, SumsTreesPerObservation) {
  small_data d;
  std::vector<tree> trees(3);
  build(trees[0], 0.0);
  build(trees[1], 10.0);
  trees[2].mu = 0.5;  // a single leaf
  std::vector<double> fit(6, -99.0);
  std::string out = capture_console([&] { fit_ensemble(fit, trees, d.di); });
  EXPECT_EQ(out, "");
  // leaves per observation: 4 7 5 6 4 5
  std::vector<double> want = {18.5, 24.5, 20.5, 22.5, 18.5, 20.5};
  EXPECT_EQ(fit, want);
}

TEST(FitEnsemble, NoTreesGivesZero) {
  small_data d;
  std::vector<tree> trees;
  std::vector<double> fit(6, 3.0);
  fit_ensemble(fit, trees, d.di);
  EXPECT_EQ(fit, std::vector<double>(6, 0.0));
}

TEST(FitEnsemble, UnroutableObservationIsNaN) {
  small_data d;
  d.x_cat[3] = 7;  // level in neither set
  std::vector<tree> trees(2);
  build(trees[0], 0.0);
  trees[1].mu = 1.0;
  d.x_cont[6] = 0.3;  // observation 3 now meets the categorical rule
  std::vector<double> fit(6, 0.0);
  std::string out = capture_console([&] { fit_ensemble(fit, trees, d.di); });
  // Here the failure is printed, not thrown: observation 3 gets NaN, and the others still get
  // their sums, e.g. observation 0 gets leaf 4's 4.0 plus the lone leaf's 1.0.
  EXPECT_EQ(out, "[get_bn]: could not find value of categorical predictor in either left or right cutset!\n");
  EXPECT_TRUE(std::isnan(fit[3]));
  EXPECT_EQ(fit[0], 5.0);
  EXPECT_EQ(fit[5], 6.0);
}

TEST(FitEnsemble, WrongSizeIsRejectedBeforeWriting) {
  small_data d;
  std::vector<tree> trees(1);
  trees[0].mu = 2.0;
  for (std::size_t size : {7u, 5u, 0u}) {
    std::vector<double> fit(size, -1.0);
    // Each wrong size, zero included, throws and leaves every entry of fit at -1.
    expect_error([&] { fit_ensemble(fit, trees, d.di); }, "[fit_ensemble]: size of fit must be equal to di.n!");
    EXPECT_EQ(fit, std::vector<double>(size, -1.0));
  }
}
