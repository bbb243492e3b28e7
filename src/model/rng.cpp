#include "model/rng.h"

#include <cmath>
#include <stdexcept>

// R's generators (declared here rather than through Rmath.h, whose macros
// would rename RNG::beta and RNG::gamma).
extern "C" {
double Rf_runif(double a, double b);
double Rf_rexp(double scale);
double Rf_rnorm(double mu, double sigma);
double Rf_rgamma(double shape, double scale);
double Rf_rchisq(double df);
}

double RNG::uniform(double a, double b) { return Rf_runif(a, b); }

double RNG::log_uniform() { return -Rf_rexp(1.0); }

double RNG::normal(double mu, double sd) { return Rf_rnorm(mu, sd); }

double RNG::gamma(double shape, double scale) { return Rf_rgamma(shape, 1.0) * scale; }

double RNG::beta(double a, double b) {
  double x = Rf_rgamma(a, 1.0);
  double y = Rf_rgamma(b, 1.0);
  return x / (x + y);
}

double RNG::chi_square(double df) { return Rf_rchisq(df); }

namespace {
// Gumbel-max over n unnormalised weights given by their logs log_w(0) ..
// log_w(n - 1): one exponential draw per weight, taken after its log. The
// first index of the largest term above `floor` wins; 0 when none exceeds it.
template <class LogWeight>
int gumbel_max(int n, LogWeight log_w, double floor = RNG::categorical_floor) {
  if (n <= 1) return 0;
  double best = floor;
  int result = 0;
  for (int i = 0; i < n; ++i) {
    double lw = log_w(i);
    double v = lw - std::log(Rf_rexp(1.0));
    if (v > best) {
      result = i;
      best = v;
    }
  }
  return result;
}
}  // namespace

int RNG::categorical(std::vector<double>& w) {
  return gumbel_max(static_cast<int>(w.size()), [&w](int i) { return std::log(w[i]); });
}

int RNG::categorical(std::vector<double>* w) {
  return gumbel_max(static_cast<int>(w->size()), [w](int i) { return std::log(w->at(i)); });
}

int RNG::categorical_log(const double* log_w, int n, double floor) {
  return gumbel_max(n, [log_w](int i) { return log_w[i]; }, floor);
}

// With one log weight c for all, lw - log(e) falls as e grows (log is
// monotone up to rounding far below the band used here): only the draws
// within a relative 1e-9 of the smallest can reach the maximum, and only
// they need their log. The same index as the loop above.
int RNG::categorical_equal(double log_w, int n, std::vector<double>& scratch, double floor) {
  if (n <= 1) return 0;
  if (!(std::fabs(log_w) < 1e3)) {
    scratch.assign(n, log_w);
    return categorical_log(scratch.data(), n, floor);
  }
  scratch.resize(n);
  double smallest = 0.0;
  for (int i = 0; i < n; ++i) {
    scratch[i] = Rf_rexp(1.0);
    if (i == 0 || scratch[i] < smallest) smallest = scratch[i];
  }
  const double band = smallest * (1.0 + 1e-9);
  double best = floor;
  int result = 0;
  for (int i = 0; i < n; ++i) {
    if (scratch[i] > band) continue;
    double v = log_w - std::log(scratch[i]);
    if (v > best) {
      result = i;
      best = v;
    }
  }
  return result;
}

double RNG::lo_trunc_std_norm(double a) {
  if (a < 0) {
    double z;
    do {
      z = Rf_rnorm(0.0, 1.0);
    } while (!(z >= a));
    return z;
  }
  double alpha = (std::sqrt(a * a + 4.0) + a) * 0.5;
  // A NaN or infinite bound, or one so large that a * a overflows, would make
  // the acceptance test fail for ever.
  if (!std::isfinite(alpha))
    throw std::runtime_error("[RNG::lo_trunc_std_norm]: truncation point is NaN, infinite or too large!");
  while (true) {
    double e = Rf_rexp(1.0 / alpha);
    double u = Rf_runif(0.0, 1.0);
    double z = a + e;
    if (u <= std::exp(-0.5 * (z - alpha) * (z - alpha))) return z;
  }
}

double RNG::lo_trunc_norm(double mu, double a) { return mu + lo_trunc_std_norm(a - mu); }

double RNG::hi_trunc_norm(double mu, double b) { return mu - lo_trunc_std_norm(mu - b); }

double RNG::exponential(double scale) { return Rf_rexp(scale); }

double RNG::gumbel() { return -std::log(Rf_rexp(1.0)); }

double RNG::laplace(double mu, double b) {
  double e = Rf_rexp(1.0);
  double z = Rf_rnorm(0.0, 1.0);
  return b * std::sqrt(2.0 * e) * z + mu;
}

double RNG::cauchy(double mu, double scale) {
  double z1 = Rf_rnorm(0.0, 1.0);
  double z2 = Rf_rnorm(0.0, 1.0);
  return z1 / z2 * scale + mu;
}

int RNG::multinomial(const int& n, const std::vector<double>& w) {
  double u = Rf_runif(0.0, 1.0);
  if (n <= 0) return 0;
  double cum = 0.0;
  for (int i = 0; i < n; ++i) {
    cum += w.at(i);
    if (cum > u) return i;
  }
  return 0;
}

int RNG::multinomial(const int& n, const std::vector<double>* w) { return multinomial(n, *w); }

void RNG::dirichlet(std::vector<double>& theta, std::vector<double>& concentration) {
  if (theta.size() != concentration.size())
    throw std::runtime_error("[dirichlet]{ Concentration & theta must have same length!");
  double sum = 0.0;
  for (size_t i = 0; i < concentration.size(); ++i) {
    theta[i] = Rf_rgamma(concentration[i], 1.0);
    sum += theta[i];
  }
  for (size_t i = 0; i < theta.size(); ++i) theta[i] /= sum;
}
