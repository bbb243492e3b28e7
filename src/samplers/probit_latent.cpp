#include "samplers/probit_latent.h"

#include <Rmath.h>

#include <cmath>
#include <stdexcept>

void probit_start(const Rcpp::IntegerVector& Y_train, int n, bad_outcome_report bad, std::vector<double>& latent,
                  std::vector<double>& residual, RNG& gen) {
  latent.assign(n, 0.0);
  residual.assign(n, 0.0);
  if (n == 0) return;
  double ybar = Rcpp::mean(Y_train);
  if (std::isnan(ybar)) {
    // An NA outcome: report the first bad outcome before any draw (with the
    // quantile of an NA mean the truncated draws would never end).
    for (int i = 0; i < n; ++i)
      if (Y_train[i] != 0 && Y_train[i] != 1) bad(i, Y_train[i]);
    throw std::runtime_error("Y_train holds NA beyond the outcomes of the training observations");
  }
  // All 0 or all 1: keep the start finite by holding the mean half an
  // observation away from 0 and 1.
  double lo = 1.0 / (2.0 * n);
  if (ybar < lo) ybar = lo;
  if (ybar > 1.0 - lo) ybar = 1.0 - lo;
  double q = Rf_qnorm5(ybar, 0.0, 1.0, 1, 0);
  for (int i = 0; i < n; ++i) {
    double v;
    if (Y_train[i] == 1) {
      v = gen.lo_trunc_norm(q, 0.0);
    } else if (Y_train[i] == 0) {
      v = gen.hi_trunc_norm(q, 0.0);
    } else {
      bad(i, Y_train[i]);
      throw std::logic_error("bad_outcome_report returned");
    }
    latent[i] = v;
    residual[i] = v;
  }
}

void probit_latent_step(const int* y, std::vector<double>& latent, std::vector<double>& residual, RNG& gen) {
  const std::size_t n = latent.size();
  for (std::size_t i = 0; i < n; ++i) {
    double f = latent[i] - residual[i];
    latent[i] = (y[i] == 1) ? gen.lo_trunc_norm(f, 0.0) : gen.hi_trunc_norm(f, 0.0);
    residual[i] = latent[i] - f;
  }
}
