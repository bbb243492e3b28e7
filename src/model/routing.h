#ifndef QUORVANE_ROUTING_H
#define QUORVANE_ROUTING_H

#include <cmath>

#include "model/tree.h"

// Where a decision rule sends an observation. Every router of the library
// (the tree walk, the flat-tree evaluator, the kernels' leaf split) asks the
// two functions below and nothing else.
//
// A continuous rule sends x < c left and c <= x right; a categorical rule
// sends a level of its left set left and a level of its right set right.
// Anything else goes nowhere: a NaN on either side of a continuous rule, a
// level in neither set, and a level in both.
enum route_side : int { go_left = 0, go_right = 1, go_nowhere = 2 };

// Set membership of a level: level_left when it is in the rule's left set,
// level_right when in its right set (both bits when in both).
const unsigned char level_left = 1;
const unsigned char level_right = 2;

// A continuous rule's side of value x at cutpoint c. Only a NaN leaves x and
// c unordered; written so that a caller's own test for go_nowhere folds into
// this one.
inline int side_of_value(double x, double c) {
  return std::isunordered(x, c) ? static_cast<int>(go_nowhere) : static_cast<int>(c <= x);
}

// A categorical rule's side of a level with this membership: the sides of
// the four memberships (neither, left, right, both) two bits apiece.
inline int side_of_level(unsigned membership) {
  const unsigned sides = go_nowhere | go_left << 2 | go_right << 4 | go_nowhere << 6;
  return static_cast<int>((sides >> (2 * (membership & 3u))) & 3u);
}

// Membership of level k in the sets of a categorical rule.
inline unsigned level_membership(const rule_t& rule, int k) {
  return (rule.l_vals.count(k) ? level_left : 0u) | (rule.r_vals.count(k) ? level_right : 0u);
}

// Why an observation could not be sent down a decision rule.
enum class route_failure { no_cont, unresolved_cont, no_cat, both_sets, neither_set };

// The failure of a categorical rule that sends a level with this membership
// nowhere.
inline route_failure level_failure(unsigned membership) {
  return membership == (level_left | level_right) ? route_failure::both_sets : route_failure::neither_set;
}

// Prints the console line(s) of a routing failure; x and c are the value and
// the cutpoint of an unresolved continuous rule (ignored otherwise).
void print_route_failure(route_failure why, double x, double c);

#endif
