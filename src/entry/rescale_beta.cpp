#include "entry/rescale_beta.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "entry/routines.h"

namespace {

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
  if (K == std::numeric_limits<int>::max())
    throw std::runtime_error("[" + name + "]: the elements of z_col_id must be below .Machine$integer.max!");
  if (static_cast<arma::uword>(z_mean.size()) < q || static_cast<arma::uword>(z_sd.size()) < q)
    throw std::runtime_error("[" + name + "]: z_mean and z_sd need at least length(z_col_id) elements!");
  return static_cast<arma::uword>(K) + 1;
}

[[noreturn]] void too_large(const std::string& name) {
  throw std::runtime_error("[" + name + "]: the rescaled coefficients do not fit in memory!");
}

}  // namespace

arma::Mat<double> rescale_beta_mean(arma::Mat<double> beta_input, double y_mean, double y_sd,
                                    Rcpp::NumericVector z_mean, Rcpp::NumericVector z_sd,
                                    Rcpp::IntegerVector z_col_id) {
  const arma::uword width = output_width("rescale_beta_mean", beta_input.n_cols, z_mean, z_sd, z_col_id);
  arma::Mat<double> out;
  try {
    out.zeros(beta_input.n_rows, width);
  } catch (const std::bad_alloc&) {
    too_large("rescale_beta_mean");
  } catch (const std::logic_error&) {
    too_large("rescale_beta_mean");
  }
  out.col(0) = y_sd * beta_input.col(0);
  out.col(0) += y_mean;
  for (arma::uword k = 1; k < beta_input.n_cols; ++k) {
    const double s = y_sd / z_sd[k];
    out.col(z_col_id[k]) += beta_input.col(k) * s;
    const double t = s * z_mean[k];
    out.col(0) -= beta_input.col(k) * t;
  }
  return out;
}

arma::Cube<double> rescale_beta(arma::Cube<double> beta_input, double y_mean, double y_sd, Rcpp::NumericVector z_mean,
                                Rcpp::NumericVector z_sd, Rcpp::IntegerVector z_col_id) {
  const arma::uword width = output_width("rescale_beta", beta_input.n_slices, z_mean, z_sd, z_col_id);
  arma::Cube<double> out;
  try {
    out.zeros(beta_input.n_rows, beta_input.n_cols, width);
  } catch (const std::bad_alloc&) {
    too_large("rescale_beta");
  } catch (const std::logic_error&) {
    too_large("rescale_beta");
  }
  out.slice(0) = y_sd * beta_input.slice(0);
  out.slice(0) += y_mean;
  for (arma::uword k = 1; k < beta_input.n_slices; ++k) {
    const double s = y_sd / z_sd[k];
    out.slice(z_col_id[k]) += beta_input.slice(k) * s;
    const double t = s * z_mean[k];
    out.slice(0) -= beta_input.slice(k) * t;
  }
  return out;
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
