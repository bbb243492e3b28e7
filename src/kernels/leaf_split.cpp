/*
 * Routes a leaf's observation list to two children under a split rule and reports any observation
 * the rule sends to neither side. split_leaf_list drives a rule_router and writes each index
 * without a branch through place_on_side. On failure, routing_failure prints the offending value
 * and throws.
 */
#include "kernels/leaf_split.h"

#include <stdexcept>
#include <string>

#include "model/console.h"

void routing_failure(const rule_t& rule, int i, const data_info& di, const char* who) {
  if (!rule.is_cat) {
    // Reads the row-major layout i * p_cont + v_aa; the printed variable number is one-based.
    double x = di.x_cont[static_cast<long>(i) * di.p_cont + rule.v_aa];
    console_line() << "  i = " << i << " v = " << rule.v_aa + 1 << "  value = " << x << " cutpoint = " << rule.c;
    throw std::runtime_error(std::string("[") + who +
                             "]: could not assign observation to left or right child in axis-aligned split!");
  }
  int k = di.x_cat[static_cast<long>(i) * di.p_cat + rule.v_cat];
  console_line() << "i = " << i << "v = " << rule.v_cat + 1 << "  value = " << k;
  print_level_line("left values:", rule.l_vals);
  print_level_line("right values:", rule.r_vals);
  throw std::runtime_error(std::string("[") + who +
                           "]: could not assign observation to left or right child in categorical split!");
}

void split_leaf_list(const std::vector<int>& obs, std::vector<int>& left, std::vector<int>& right, const rule_t& rule,
                     const data_info& di, const char* who) {
  const std::size_t n = obs.size(), l0 = left.size(), r0 = right.size();
  // Both lists grow by n up front because place_on_side writes every observation to both. For
  // example, obs {4, 7, 9} with sides 0, 1, 0 end as left {4, 9} and right {7}.
  left.resize(l0 + n);
  right.resize(r0 + n);
  int* l = left.data() + l0;
  int* r = right.data() + r0;
  std::size_t nl = 0, nr = 0;
  try {
    const rule_router router(rule, di, who);
    for (std::size_t k = 0; k < n; ++k) {
      const int i = obs[k];
      place_on_side(l, r, nl, nr, i, router.side(i));
    }
  } catch (...) {
    // On a throw, each list keeps only what was placed before the failure, and the unused slack is
    // dropped.
    left.resize(l0 + nl);
    right.resize(r0 + nr);
    throw;
  }
  left.resize(l0 + nl);
  right.resize(r0 + nr);
}
