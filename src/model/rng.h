#ifndef QUORVANE_RNG_H
#define QUORVANE_RNG_H

#include <vector>

namespace arma {
template <typename eT> class Col;
template <typename eT> class Mat;
}

// Stateless access to R's random-number generator. The caller holds R's
// generator state (GetRNGstate/PutRNGstate, or Rcpp's RNG scope).
class RNG {
public:
  double uniform(double a, double b);
  double log_uniform();
  double normal(double mu, double sd);
  double gamma(double shape, double scale);
  double beta(double a, double b);
  double chi_square(double df);
  int categorical(std::vector<double>& w);
  int categorical(std::vector<double>* w);
  // categorical(w) keeps the first index whose term log(w[i]) - log(E_i)
  // is the largest above this floor, and returns 0 when no term exceeds it.
  static constexpr double categorical_floor = -100.0;
  // The same draw as categorical(w) given log(w[i]) for i < n: the same
  // random numbers and the same index. With floor -infinity the draw follows
  // any positive weights, however small (weights of 1e-50 are drawn as if
  // scaled up); it gives the same index as the default floor whenever some
  // term exceeds that floor.
  int categorical_log(const double* log_w, int n, double floor = categorical_floor);
  // The same draw as categorical_log for n weights that all have the log
  // log_w (scratch: working storage).
  int categorical_equal(double log_w, int n, std::vector<double>& scratch, double floor = categorical_floor);
  double lo_trunc_std_norm(double a);
  double lo_trunc_norm(double mu, double a);
  double hi_trunc_norm(double mu, double b);

  // No sampler draws these; they stay as part of the generator's interface
  // (each is checked against R's own draws).
  double exponential(double scale);
  double gumbel();
  double laplace(double mu, double b);
  double cauchy(double mu, double scale);
  int multinomial(const int& n, const std::vector<double>& w);
  int multinomial(const int& n, const std::vector<double>* w);
  void dirichlet(std::vector<double>& theta, std::vector<double>& concentration);

  // Armadillo-valued draws; callers include RcppArmadillo. Like the group
  // above, kept for the interface: no sampler draws them.
  arma::Col<double> std_norm_vec(int n);
  arma::Mat<double> std_norm_mat(int r, int c);
  arma::Col<double> mvnormal(arma::Col<double> m, arma::Mat<double> P);
};

#endif
