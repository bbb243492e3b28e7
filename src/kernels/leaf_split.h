#ifndef QUORVANE_LEAF_SPLIT_H
#define QUORVANE_LEAF_SPLIT_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/routing.h"
#include "model/tree.h"

// Routing of a leaf's observations to the two children a rule would create,
// shared by every kernel family. `who` names the calling kernel in the error
// text, e.g. "compute_ss_grow_single" gives "[compute_ss_grow_single]: could
// not assign observation to left or right child in axis-aligned split!".

// Prints the diagnostic block for observation i and raises the routing error.
[[noreturn]] void routing_failure(const rule_t& rule, int i, const data_info& di, const char* who);

// The side (0 left, 1 right) of each observation under one rule, for routing
// many observations; side() raises the routing error where the rule sends an
// observation nowhere. A categorical rule's sides are looked up in a table
// when its level codes span at most 256 values.
class rule_router {
public:
  rule_router(const rule_t& rule, const data_info& di, const char* who) : rule_(rule), di_(di), who_(who) {
    if (!rule.is_cat) {
      if (di.x_cont_by_column) {
        x_ = di.x_cont_by_column + static_cast<long>(rule.v_aa) * di.n;
        stride_ = 1;
      } else {
        x_ = di.x_cont + rule.v_aa;
        stride_ = di.p_cont;
      }
      return;
    }
    k_ = di.x_cat + rule.v_cat;
    stride_ = di.p_cat;
    if (rule.l_vals.empty() && rule.r_vals.empty()) return;
    int lo = rule.l_vals.empty() ? *rule.r_vals.begin() : *rule.l_vals.begin();
    int hi = rule.l_vals.empty() ? *rule.r_vals.rbegin() : *rule.l_vals.rbegin();
    if (!rule.r_vals.empty()) {
      lo = std::min(lo, *rule.r_vals.begin());
      hi = std::max(hi, *rule.r_vals.rbegin());
    }
    if (static_cast<long>(hi) - lo >= 256) return;
    table_ = true;
    lo_ = lo;
    span_ = hi - lo + 1;
    for (int v = 0; v < span_; ++v) side_[v] = 0;
    for (int v : rule.l_vals) side_[v - lo] |= level_left;
    for (int v : rule.r_vals) side_[v - lo] |= level_right;
    for (int v = 0; v < span_; ++v) side_[v] = static_cast<unsigned char>(side_of_level(side_[v]));
  }
  __attribute__((always_inline)) int side(int i) const {
    const long at = static_cast<long>(i) * stride_;
    int s;
    if (!rule_.is_cat) {
      s = side_of_value(x_[at], rule_.c);
    } else if (table_) {
      const long v = static_cast<long>(k_[at]) - lo_;
      s = v >= 0 && v < span_ ? side_[v] : static_cast<int>(go_nowhere);
    } else {
      s = side_of_level(level_membership(rule_, k_[at]));
    }
    if (__builtin_expect(s == go_nowhere, 0)) routing_failure(rule_, i, di_, who_);
    return s;
  }

private:
  const rule_t& rule_;
  const data_info& di_;
  const char* who_;
  const double* x_ = 0;
  const int* k_ = 0;
  long stride_ = 0;
  bool table_ = false;
  int lo_ = 0;
  int span_ = 0;
  unsigned char side_[256];  // by level code - lo_: the side of that level
};

// Writes observation i at the end of both lists and advances only the count
// of its side s (0 left, 1 right): routing without a branch on the side.
inline void place_on_side(int* left, int* right, std::size_t& n_left, std::size_t& n_right, int i, int s) {
  left[n_left] = i;
  right[n_right] = i;
  n_left += 1 - s;
  n_right += s;
}

// Appends each observation of `obs`, in order, to `left` or `right`.
void split_leaf_list(const std::vector<int>& obs, std::vector<int>& left, std::vector<int>& right, const rule_t& rule,
                     const data_info& di, const char* who);

#endif
