#ifndef QUORVANE_LEAF_SPLIT_H
#define QUORVANE_LEAF_SPLIT_H

#include <string>
#include <vector>

#include "model/records.h"
#include "model/tree.h"

// Routing of a leaf's observations to the two children a rule would create,
// shared by every kernel family. `who` names the calling kernel in the error
// text, e.g. "compute_ss_grow_single" gives "[compute_ss_grow_single]: could
// not assign observation to left or right child in axis-aligned split!".

// Prints the diagnostic block for observation i and raises the routing error.
[[noreturn]] void routing_failure(const rule_t& rule, int i, const data_info& di, const char* who);

// True when observation i of di goes to the right child under rule.
inline bool goes_right(const rule_t& rule, int i, const data_info& di, const char* who) {
  if (!rule.is_cat) {
    double x = di.x_cont[static_cast<long>(i) * di.p_cont + rule.v_aa];
    if (x < rule.c) return false;
    if (rule.c <= x) return true;
  } else {
    int k = di.x_cat[static_cast<long>(i) * di.p_cat + rule.v_cat];
    bool l = rule.l_vals.count(k) > 0;
    bool r = rule.r_vals.count(k) > 0;
    if (l && !r) return false;
    if (r && !l) return true;
  }
  routing_failure(rule, i, di, who);
}

// Appends each observation of `obs`, in order, to `left` or `right`.
void split_leaf_list(const std::vector<int>& obs, std::vector<int>& left, std::vector<int>& right, const rule_t& rule,
                     const data_info& di, const char* who);

#endif
