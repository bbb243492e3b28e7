#ifndef QUORVANE_TEST_RULES_H
#define QUORVANE_TEST_RULES_H

// Decision rules built by hand for the C++ tests.

#include <set>

#include "model/tree.h"

// x[v] < c goes left.
inline rule_t cont_rule(int v, double c) {
  rule_t r;
  r.clear();
  r.v_aa = v;
  r.c = c;
  return r;
}

// Levels l of categorical predictor v go left, levels r go right.
inline rule_t cat_rule(int v, std::set<int> l, std::set<int> r) {
  rule_t rule;
  rule.clear();
  rule.is_cat = true;
  rule.v_cat = v;
  rule.l_vals = l;
  rule.r_vals = r;
  return rule;
}

#endif
