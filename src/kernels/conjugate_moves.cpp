/*
 * Adds kept observation terms to a leaf posterior: starting from jp, it sums P[k] and m[k] in
 * order, or only m[k] when P is null.
 */
#include "kernels/conjugate_moves.h"

void add_kept_terms(jump_post& jp, const double* P, const double* m, std::size_t n) {
  double sum_P = jp.P, sum_m = jp.m;
  if (P) {
    for (std::size_t k = 0; k < n; ++k) {
      sum_P += P[k];
      sum_m += m[k];
    }
  } else {
    for (std::size_t k = 0; k < n; ++k) sum_m += m[k];
  }
  jp.P = sum_P;
  jp.m = sum_m;
}
