#include "entry/rescale_beta.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "entry/routines.h"

namespace {

const int max_coefficients = 1 << 24;

// Checks the rescaling arguments for q input coefficients and returns the
// output width K + 1.
arma::uword output_width(const std::string& name, arma::uword q, const Rcpp::NumericVector& z_mean,
                         const Rcpp::NumericVector& z_sd, const Rcpp::IntegerVector& z_col_id) {
  if (static_cast<arma::uword>(z_col_id.size()) != q)
    throw std::runtime_error("[" + name + "]: length(z_col_id) must equal ncol(beta_input)");
  if (q == 0) throw std::runtime_error("[" + name + "]: beta_input has no coefficient (not even the intercept)!");
  int K = 0;
  for (R_xlen_t k = 0; k < z_col_id.size(); ++k) {
    if (z_col_id[k] == NA_INTEGER || z_col_id[k] < 0)
      throw std::runtime_error("[" + name + "]: every element of z_col_id must be a non-negative integer (no NA)!");
    if (z_col_id[k] > K) K = z_col_id[k];
  }
  // Output coefficients are columns or slices: a three-way array keeps
  // bookkeeping per slice even when it holds no values.
  if (K >= max_coefficients)
    throw std::runtime_error("[" + name + "]: the elements of z_col_id must be below 16777216!");
  if (static_cast<arma::uword>(z_mean.size()) < q || static_cast<arma::uword>(z_sd.size()) < q)
    throw std::runtime_error("[" + name + "]: z_mean and z_sd need at least length(z_col_id) elements!");
  return static_cast<arma::uword>(K) + 1;
}

// Coefficient k of a matrix (column k) or of a three-way array (slice k).
arma::subview_col<double> coefficient(arma::Mat<double>& m, arma::uword k) { return m.col(k); }
arma::Mat<double>& coefficient(arma::Cube<double>& c, arma::uword k) { return c.slice(k); }
arma::uword coefficients(const arma::Mat<double>& m) { return m.n_cols; }
arma::uword coefficients(const arma::Cube<double>& c) { return c.n_slices; }
void zeros_like(arma::Mat<double>& out, const arma::Mat<double>& in, arma::uword width) { out.zeros(in.n_rows, width); }
void zeros_like(arma::Cube<double>& out, const arma::Cube<double>& in, arma::uword width) {
  out.zeros(in.n_rows, in.n_cols, width);
}

// The rescaling, coefficient by coefficient in increasing k: the intercept
// becomes y_sd * b0 + y_mean; coefficient k is added into output
// coefficient z_col_id[k] times s = y_sd / z_sd[k], then subtracted from the
// intercept times s * z_mean[k].
template <typename A>
A rescale(const std::string& name, A& beta, double y_mean, double y_sd, const Rcpp::NumericVector& z_mean,
          const Rcpp::NumericVector& z_sd, const Rcpp::IntegerVector& z_col_id) {
  const arma::uword width = output_width(name, coefficients(beta), z_mean, z_sd, z_col_id);
  if (static_cast<double>(width) * static_cast<double>(beta.n_elem / coefficients(beta)) >
      static_cast<double>(std::numeric_limits<int>::max()))
    throw std::runtime_error("[" + name + "]: the rescaled coefficients would hold more than 2^31 - 1 values!");
  A out;
  try {
    zeros_like(out, beta, width);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("[" + name + "]: the rescaled coefficients do not fit in memory!");
  } catch (const std::logic_error&) {
    throw std::runtime_error("[" + name + "]: the rescaled coefficients do not fit in memory!");
  }
  if (out.n_elem == 0) return out;  // no observations (no draws): nothing to rescale
  coefficient(out, 0) = y_sd * coefficient(beta, 0);
  coefficient(out, 0) += y_mean;
  for (arma::uword k = 1; k < coefficients(beta); ++k) {
    const double s = y_sd / z_sd[k];
    coefficient(out, z_col_id[k]) += coefficient(beta, k) * s;
    const double t = s * z_mean[k];
    coefficient(out, 0) -= coefficient(beta, k) * t;
  }
  return out;
}

}  // namespace

arma::Mat<double> rescale_beta_mean(arma::Mat<double> beta_input, double y_mean, double y_sd,
                                    Rcpp::NumericVector z_mean, Rcpp::NumericVector z_sd,
                                    Rcpp::IntegerVector z_col_id) {
  return rescale("rescale_beta_mean", beta_input, y_mean, y_sd, z_mean, z_sd, z_col_id);
}

arma::Cube<double> rescale_beta(arma::Cube<double> beta_input, double y_mean, double y_sd, Rcpp::NumericVector z_mean,
                                Rcpp::NumericVector z_sd, Rcpp::IntegerVector z_col_id) {
  return rescale("rescale_beta", beta_input, y_mean, y_sd, z_mean, z_sd, z_col_id);
}

extern "C" SEXP _Quorvane_rescale_beta_mean(SEXP beta_inputSEXP, SEXP y_meanSEXP, SEXP y_sdSEXP, SEXP z_meanSEXP,
                                            SEXP z_sdSEXP, SEXP z_col_idSEXP) {
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  Rcpp::RNGScope rcpp_rngScope_gen;
  Rcpp::traits::input_parameter<arma::Mat<double> >::type beta_input(beta_inputSEXP);
  Rcpp::traits::input_parameter<double>::type y_mean(y_meanSEXP);
  Rcpp::traits::input_parameter<double>::type y_sd(y_sdSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericVector>::type z_mean(z_meanSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericVector>::type z_sd(z_sdSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerVector>::type z_col_id(z_col_idSEXP);
  rcpp_result_gen = Rcpp::wrap(rescale_beta_mean(beta_input, y_mean, y_sd, z_mean, z_sd, z_col_id));
  return rcpp_result_gen;
  END_RCPP
}

extern "C" SEXP _Quorvane_rescale_beta(SEXP beta_inputSEXP, SEXP y_meanSEXP, SEXP y_sdSEXP, SEXP z_meanSEXP,
                                       SEXP z_sdSEXP, SEXP z_col_idSEXP) {
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  Rcpp::RNGScope rcpp_rngScope_gen;
  Rcpp::traits::input_parameter<arma::Cube<double> >::type beta_input(beta_inputSEXP);
  Rcpp::traits::input_parameter<double>::type y_mean(y_meanSEXP);
  Rcpp::traits::input_parameter<double>::type y_sd(y_sdSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericVector>::type z_mean(z_meanSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericVector>::type z_sd(z_sdSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerVector>::type z_col_id(z_col_idSEXP);
  rcpp_result_gen = Rcpp::wrap(rescale_beta(beta_input, y_mean, y_sd, z_mean, z_sd, z_col_id));
  return rcpp_result_gen;
  END_RCPP
}
