/*
 * Armadillo-valued draws built on R's normal generator. Standard normal vectors and matrices are
 * filled one draw per element, and a multivariate normal in precision form is drawn through one
 * lower Cholesky factor of P.
 */
#include <RcppArmadillo.h>

#include "model/console.h"
#include "model/rng.h"

arma::vec RNG::std_norm_vec(int n) {
  arma::vec z(n);
  for (int i = 0; i < n; ++i) z(i) = R::rnorm(0.0, 1.0);
  return z;
}

arma::mat RNG::std_norm_mat(int r, int c) {
  arma::mat z(r, c);
  // Fills row by row, so consecutive draws go along rows even though Armadillo stores by column;
  // swapping the loops changes which draw lands where.
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) z(i, j) = R::rnorm(0.0, 1.0);
  return z;
}

// Draw from the normal with precision P and mean P^-1 m.
arma::vec RNG::mvnormal(arma::vec m, arma::mat P) {
  if (m.n_elem != P.n_rows || m.n_elem != P.n_cols) {
    console_line() << "m.size() = " << m.n_elem << " P.nrow = " << P.n_rows << " P.n_cols = " << P.n_cols;
    throw std::runtime_error("[RNG::mvnormal]: m & P have incompatible dimensions!");
  }
  // With P = L L^T, solving L v = m then L^T mean = v gives mean = P^-1 m, and y = L^-T z has
  // covariance P^-1; P must admit the Cholesky factorisation.
  arma::mat L = arma::chol(P, "lower");
  arma::vec v = arma::solve(arma::trimatl(L), m);
  arma::vec mean = arma::solve(arma::trimatu(L.t()), v);
  arma::vec z = std_norm_vec(static_cast<int>(m.n_elem));
  arma::vec y = arma::solve(arma::trimatu(L.t()), z);
  return mean + y;
}
