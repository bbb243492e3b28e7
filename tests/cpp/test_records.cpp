/*
 * Checks the plain model records: a default-built tree_prior_info, data_info, edge and hi_lo_map
 * must start at the listed values, and edge's three-argument constructor must store its arguments
 * in order. A last test requires each record's members to be laid out in declaration order. Each
 * test builds its record on the stack and compares fields, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "model/records.h"

TEST(Records, TreePriorDefaults) {
  // Default construction alone must produce every value below, so changing any default in the
  // header makes the matching expectation fail.
  tree_prior_info tpi;
  EXPECT_EQ(tpi.prob_b, 0.5);
  EXPECT_EQ(tpi.cutpoints, nullptr);
  EXPECT_EQ(tpi.cat_levels, nullptr);
  EXPECT_EQ(tpi.edges, nullptr);
  EXPECT_EQ(tpi.hi_lo_map_vec, nullptr);
  EXPECT_TRUE(tpi.nest_v);
  EXPECT_TRUE(tpi.nest_c);
  EXPECT_EQ(tpi.nest_v_option, 3);
  EXPECT_EQ(tpi.nest_in, nullptr);
  EXPECT_EQ(tpi.nest_out, nullptr);
  EXPECT_EQ(tpi.nest_components, nullptr);
  EXPECT_EQ(tpi.cut_type, 2);
  EXPECT_EQ(tpi.alpha, 0.95);
  EXPECT_EQ(tpi.beta, 2.0);
  EXPECT_EQ(tpi.tau, 1.0);
  EXPECT_EQ(tpi.mu0, 0.0);
  EXPECT_EQ(tpi.max_iter, 100);
  EXPECT_FALSE(tpi.laplace_fail);
  EXPECT_EQ(tpi.theta, nullptr);
  EXPECT_EQ(tpi.var_count, nullptr);
}

TEST(Records, DataInfoStartsEmpty) {
  data_info di;
  EXPECT_EQ(di.n, 0);
  EXPECT_EQ(di.R, 0);
  EXPECT_EQ(di.p_cont, 0);
  EXPECT_EQ(di.p_cat, 0);
  EXPECT_EQ(di.p, 0);
  EXPECT_EQ(di.z, nullptr);
  EXPECT_EQ(di.x_cont, nullptr);
  EXPECT_EQ(di.x_cat, nullptr);
  EXPECT_EQ(di.rp, nullptr);
  EXPECT_EQ(di.eta, nullptr);
}

TEST(Records, SmallRecords) {
  edge e;
  EXPECT_EQ(e.source, 0);
  EXPECT_EQ(e.sink, 0);
  EXPECT_EQ(e.weight, 1.0);
  // The constructor takes source, sink and weight in that order, and the distinct values 3, 5 and
  // 0.25 make a swapped argument show up.
  edge f(3, 5, 0.25);
  EXPECT_EQ(f.source, 3);
  EXPECT_EQ(f.sink, 5);
  EXPECT_EQ(f.weight, 0.25);
  hi_lo_map h;
  EXPECT_EQ(h.hi, 0);
  EXPECT_EQ(h.lo, 0);
  EXPECT_TRUE(h.lo_to_hi.empty());
}

TEST(Records, FieldOrder) {
// offsetof gives a member's byte offset, so each check asserts that member a lies before member b.
// Chaining the checks over neighbouring members pins the whole declaration order, which brace
// initialisation follows. The streamed text names the pair when a check fails.
#define QV_BEFORE(T, a, b) EXPECT_LT(offsetof(T, a), offsetof(T, b)) << #a " before " #b
  QV_BEFORE(data_info, n, R);
  QV_BEFORE(data_info, R, p_cont);
  QV_BEFORE(data_info, p_cont, p_cat);
  QV_BEFORE(data_info, p_cat, p);
  QV_BEFORE(data_info, p, z);
  QV_BEFORE(data_info, z, x_cont);
  QV_BEFORE(data_info, x_cont, x_cat);
  QV_BEFORE(data_info, x_cat, rp);
  QV_BEFORE(data_info, rp, eta);
  QV_BEFORE(tree_prior_info, prob_b, cutpoints);
  QV_BEFORE(tree_prior_info, cutpoints, cat_levels);
  QV_BEFORE(tree_prior_info, cat_levels, edges);
  QV_BEFORE(tree_prior_info, edges, hi_lo_map_vec);
  QV_BEFORE(tree_prior_info, hi_lo_map_vec, nest_v);
  QV_BEFORE(tree_prior_info, nest_v, nest_c);
  QV_BEFORE(tree_prior_info, nest_c, nest_v_option);
  QV_BEFORE(tree_prior_info, nest_v_option, nest_in);
  QV_BEFORE(tree_prior_info, nest_in, nest_out);
  QV_BEFORE(tree_prior_info, nest_out, nest_components);
  QV_BEFORE(tree_prior_info, nest_components, cut_type);
  QV_BEFORE(tree_prior_info, cut_type, alpha);
  QV_BEFORE(tree_prior_info, alpha, beta);
  QV_BEFORE(tree_prior_info, beta, tau);
  QV_BEFORE(tree_prior_info, tau, mu0);
  QV_BEFORE(tree_prior_info, mu0, max_iter);
  QV_BEFORE(tree_prior_info, max_iter, laplace_fail);
  QV_BEFORE(tree_prior_info, laplace_fail, theta);
  QV_BEFORE(tree_prior_info, theta, var_count);
  QV_BEFORE(edge, source, sink);
  QV_BEFORE(edge, sink, weight);
#undef QV_BEFORE
}
