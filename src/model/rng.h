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
  // The same draw as categorical(w) given log(w[i]) for i < n: the same
  // random numbers and the same index.
  int categorical_log(const double* log_w, int n);
  // The same draw as categorical(w) for n weights that all have the log
  // log_w (scratch: working storage).
  int categorical_equal(double log_w, int n, std::vector<double>& scratch);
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
