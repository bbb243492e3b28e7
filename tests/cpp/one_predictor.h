#ifndef QUORVANE_TEST_ONE_PREDICTOR_H
#define QUORVANE_TEST_ONE_PREDICTOR_H

// Records for kernel tests: one continuous predictor at n evenly spaced
// points of (-1, 1) (and n_test test points), no cutpoints, theta = {1}, the
// nesting options off. The prior record points at the containers held here;
// fixtures that derive from it add the residual (and eta, z) of their family.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/ensemble.h"
#include "model/records.h"
#include "model/tree.h"

struct one_predictor_records {
  std::vector<double> x, x_test;
  std::vector<std::set<double> > cutpoints;
  std::vector<double> theta;
  std::vector<int> var_count;
  data_info di_train, di_test;
  tree_prior_info tpi;

  one_predictor_records(int n, int n_test) {
    for (int i = 0; i < n; ++i) x.push_back(-1.0 + (2.0 * i + 1.0) / n);
    for (int i = 0; i < n_test; ++i) x_test.push_back(-1.0 + (2.0 * i + 1.0) / n_test);
    cutpoints.assign(1, std::set<double>());
    theta.assign(1, 1.0);
    var_count.assign(1, 0);
    di_train.n = n;
    di_train.R = 1;
    di_train.p_cont = 1;
    di_train.p = 1;
    di_train.x_cont = x.data();
    if (n_test > 0) {
      di_test.n = n_test;
      di_test.R = 1;
      di_test.p_cont = 1;
      di_test.p = 1;
      di_test.x_cont = x_test.data();
    }
    tpi.cutpoints = &cutpoints;
    tpi.theta = &theta;
    tpi.var_count = &var_count;
    tpi.nest_v = false;
    tpi.nest_c = false;
  }
  one_predictor_records(const one_predictor_records&) = delete;
  one_predictor_records& operator=(const one_predictor_records&) = delete;
};

// The leaf map's keys are the tree's leaves and each of the n observations
// is listed once.
inline void expect_leaf_map_in_step(tree& t, const leaf_map& ss, int n) {
  std::vector<tree::tree_p> bots;
  t.get_bots(bots);
  std::set<int> leaves, keys;
  for (tree::tree_p b : bots) leaves.insert(b->get_nid());
  std::vector<int> seen(n, 0);
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    keys.insert(it->first);
    for (int i : it->second) ++seen[i];
  }
  EXPECT_EQ(keys, leaves);
  for (int i = 0; i < n; ++i) EXPECT_EQ(seen[i], 1) << "observation " << i;
}

#endif
