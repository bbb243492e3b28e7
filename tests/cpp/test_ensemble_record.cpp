/*
 * Tests three pieces of the ensemble sampler: the split probabilities built from predictor flags,
 * the adding and removing of modifier-weighted tree fits, and the per-draw record. A sampler_frame
 * built from design, structure and chain arguments sets the record's shapes. keep() then writes
 * each ensemble's split counts and tree texts into one draw's slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "harness.h"
#include "samplers/ensemble_record.h"
#include "samplers/sampler_frame.h"

TEST(SplitProbs, FlaggedPredictorsShareTheProbability) {
  std::vector<int> flags = {1, 0, 1, 1, 0};
  split_probs s = flagged_split_probs(flags.data(), 5, 0);
  std::vector<double> expected = {1.0 / 3, 0.0, 1.0 / 3, 1.0 / 3, 0.0};
  EXPECT_EQ(s.theta, expected);
  // The expected u values follow 1 / (1 + predictors in play): three flagged give 0.25, one gives
  // 0.5, and all four under uniform_split_probs give 0.2.
  EXPECT_EQ(s.u, 0.25);
  // anything but 1 (NA included) leaves a predictor out
  std::vector<int> odd = {2, 1, NA_INTEGER, -1};
  s = flagged_split_probs(odd.data(), 4, 3);
  EXPECT_EQ(s.theta, (std::vector<double>{0.0, 1.0, 0.0, 0.0}));
  EXPECT_EQ(s.u, 0.5);
  split_probs all = uniform_split_probs(4);
  EXPECT_EQ(all.theta, std::vector<double>(4, 0.25));
  EXPECT_EQ(all.u, 0.2);
}

TEST(SplitProbs, AnEnsembleWithoutPredictorsIsRefused) {
  std::vector<int> none = {0, 0, 0};
  // The thrown message is generic, while the console line names the ensemble index passed as the
  // third argument, including when the flag array is null and empty.
  std::string out = expect_error([&] { flagged_split_probs(none.data(), 3, 2); },
                                 "At least one covariate needed for each ensemble!");
  EXPECT_EQ(out, "Ensemble r = 2 no covariates detected!\n");
  out = expect_error([&] { flagged_split_probs(nullptr, 0, 0); }, "At least one covariate needed for each ensemble!");
  EXPECT_EQ(out, "Ensemble r = 0 no covariates detected!\n");
}

TEST(WeightedTreeFit, AddsAndTakesTheModifierWeightedLeafValues) {
  // root split: observations 0, 2 in leaf 2 (mu 1.5), 1, 3 in leaf 3 (mu -2)
  tree t;
  rule_t rule;
  rule.clear();
  t.birth(1, rule);
  t.get_ptr(2)->mu = 1.5;
  t.get_ptr(3)->mu = -2.0;
  leaf_map ss = {{2, {0, 2}}, {3, {1, 3}}};
  const int R = 2;
  // Row 1 is read as z[i*R + 1], giving 1.0, 0.5, -1.0 and 0.0. So a becomes 10 + 1.5*1 = 11.5, 20
  // - 2*0.5 = 19, 30 + 1.5*(-1) = 28.5 and 40 - 2*0 = 40.
  std::vector<double> z = {9, 1.0, 9, 0.5, 9, -1.0, 9, 0.0};  // row 1 of a 2 x 4 modifier matrix
  std::vector<double> a = {10, 20, 30, 40};
  add_tree_fit_weighted(t, ss, z.data(), R, 1, a.data());
  EXPECT_EQ(a, (std::vector<double>{11.5, 19.0, 28.5, 40.0}));
  subtract_tree_fit_weighted(t, ss, z.data(), R, 1, a.data());
  EXPECT_EQ(a, (std::vector<double>{10, 20, 30, 40}));
  std::vector<std::pair<int, double> > seen;
  // Visits go leaf by leaf in map order, and within a leaf in the order of its observation list.
  visit_tree_fit(t, ss, [&](int i, double mu) { seen.push_back(std::make_pair(i, mu)); });
  EXPECT_EQ(seen, (std::vector<std::pair<int, double> >{{0, 1.5}, {2, 1.5}, {1, -2.0}, {3, -2.0}}));
}

TEST(EnsembleRecord, ShapesSplitCountsAndTreeTexts) {
  const int n = 5, nd = 3;
  Rcpp::NumericMatrix x(2, n);
  for (int k = 0; k < 2 * n; ++k) x[k] = -0.9 + 0.2 * k;
  design_args design = {n, Rcpp::IntegerMatrix(2, 2), x, Rcpp::IntegerMatrix(0, 0), Rcpp::NumericMatrix(0, 0),
                        Rcpp::IntegerMatrix(0, 0)};
  structure_args structure = {R_NilValue, R_NilValue, R_NilValue, R_NilValue, 2, false, 0.5, 1.0, false, 3, false};
  chain_args chain = {nd, 1, 2, false, true, false, 1};
  sampler_frame fr(design, structure, chain, 2);
  EXPECT_EQ(fr.total_iter, 6);

  std::vector<int> flags = {0, 1};
  tree_ensemble a(fr, 1, 0, flagged_split_probs(flags.data(), 2, 0), 0.95, 2.0, 0.0, 1.0);
  tree_ensemble b(fr, 2, 1, 0.95, 2.0, 0.0, 1.0);
  EXPECT_EQ(a.theta, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(a.u, 0.5);
  EXPECT_EQ(b.theta, (std::vector<double>{0.5, 0.5}));
  // The ensemble's prior info points at the ensemble's own theta, so edits to theta reach the
  // prior.
  EXPECT_EQ(a.tpi.theta, &a.theta);

  ensemble_record rec(fr, 2);
  EXPECT_EQ(rec.total_accept.nrow(), 6);
  EXPECT_EQ(rec.total_accept.ncol(), 2);
  Rcpp::IntegerVector dim = rec.var_count.attr("dim");
  // var_count is a three-way array: draws, then predictors, then ensembles.
  EXPECT_EQ(Rcpp::as<std::vector<int> >(dim), (std::vector<int>{nd, 2, 2}));
  EXPECT_EQ(rec.trees.size(), nd);

  a.var_count = {4, 7};
  b.var_count = {1, 2};
  std::vector<tree_ensemble*> both = {&a, &b};
  // keep(1, ...) fills only draw index 1, so every other slice of var_count stays zero.
  rec.keep(1, both, fr);
  // element (d, j, e) sits at d + nd * (j + p * e)
  std::vector<double> expected(nd * 2 * 2, 0.0);
  expected[1 + nd * 0] = 4;
  expected[1 + nd * 1] = 7;
  expected[1 + nd * 2] = 1;
  expected[1 + nd * 3] = 2;
  EXPECT_EQ(Rcpp::as<std::vector<double> >(rec.var_count), expected);
  Rcpp::List draw = rec.trees[1];
  ASSERT_EQ(draw.size(), 2);
  EXPECT_TRUE(Rf_isNull(draw.attr("names")));
  Rcpp::CharacterVector ta = draw[0], tb = draw[1];
  EXPECT_EQ(ta.size(), 1);
  // There is one text string per tree: a was built with 1 and b with 2 as the second constructor
  // argument.
  EXPECT_EQ(tb.size(), 2);
  EXPECT_EQ(Rcpp::as<std::string>(ta[0]), "1 m 0 \n");
}
