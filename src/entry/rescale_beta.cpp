#include "entry/rescale_beta.h"

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "entry/dense_args.h"
#include "entry/routines.h"
#include "model/r_numbers.h"

namespace {

const int max_coefficients = 1 << 24;

// Checks the rescaling arguments for q input coefficients and returns the
// output width K + 1.
arma::uword output_width(const std::string& name, arma::uword q, const Rcpp::NumericVector& z_mean,
                         const Rcpp::NumericVector& z_sd, const Rcpp::IntegerVector& z_col_id) {
  if (static_cast<arma::uword>(z_col_id.size()) != q)
    // the routine's name in brackets, and ncol for the slices of the array
    // form too: callers match this text as it stands
    throw std::runtime_error("[" + name + "]: length(z_col_id) must equal ncol(beta_input)");
  if (q == 0) throw std::runtime_error("beta_input must hold at least one coefficient (the intercept), got none");
  int K = 0;
  for (R_xlen_t k = 0; k < z_col_id.size(); ++k) {
    if (z_col_id[k] == NA_INTEGER || z_col_id[k] < 0)
      throw std::runtime_error("z_col_id must hold non-negative whole numbers, got " +
                               (z_col_id[k] == NA_INTEGER ? std::string("NA") : std::to_string(z_col_id[k])) +
                               " at element " + std::to_string(k + 1));
    if (z_col_id[k] > K) K = z_col_id[k];
  }
  // Output coefficients are columns or slices: a three-way array keeps
  // bookkeeping per slice even when it holds no values.
  if (K >= max_coefficients)
    throw std::runtime_error("z_col_id must hold numbers below 16777216, got " + std::to_string(K));
  if (static_cast<arma::uword>(z_mean.size()) < q || static_cast<arma::uword>(z_sd.size()) < q)
    throw std::runtime_error("z_mean and z_sd must hold at least length(z_col_id) = " + std::to_string(q) +
                             " elements, got " + std::to_string(z_mean.size()) + " and " + std::to_string(z_sd.size()));
  return static_cast<arma::uword>(K) + 1;
}

// The scales and centres the rescaling reads: y_sd and z_sd[k] (k >= 1)
// finite and not zero, y_mean and z_mean[k] finite, and the scale factors
// y_sd / z_sd[k] and (y_sd / z_sd[k]) * z_mean[k] finite; any other value
// would turn whole coefficients into Inf or NaN. A scale factor that
// overflows names the values it comes from. Element 0 of z_mean and z_sd is
// never read.
void check_scales(double y_mean, double y_sd, const Rcpp::NumericVector& z_mean,
                  const Rcpp::NumericVector& z_sd, arma::uword q) {
  auto refuse = [](const std::string& what, const std::string& got) {
    throw std::runtime_error(what + ", got " + got);
  };
  auto index = [](const char* vec, arma::uword k) { return std::string(vec) + "[" + std::to_string(k + 1) + "]"; };
  if (!std::isfinite(y_mean)) refuse("y_mean must be a finite number", number_text(y_mean));
  if (!std::isfinite(y_sd) || y_sd == 0) refuse("y_sd must be finite and not zero", number_text(y_sd));
  for (arma::uword k = 1; k < q; ++k) {
    const std::string zm = index("z_mean", k), zs = index("z_sd", k);
    if (!std::isfinite(z_mean[k])) refuse(zm + " must be a finite number", number_text(z_mean[k]));
    if (!std::isfinite(z_sd[k]) || z_sd[k] == 0) refuse(zs + " must be finite and not zero", number_text(z_sd[k]));
    const double s = y_sd / z_sd[k];
    const std::string ratio = number_text(y_sd) + " / " + number_text(z_sd[k]);
    if (!std::isfinite(s)) refuse("y_sd / " + zs + " is not a finite number", ratio);
    if (!std::isfinite(s * z_mean[k]))
      refuse("(y_sd / " + zs + ") * " + zm + " is not a finite number", "(" + ratio + ") * " + number_text(z_mean[k]));
  }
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
  check_scales(y_mean, y_sd, z_mean, z_sd, coefficients(beta));
  if (static_cast<double>(width) * static_cast<double>(beta.n_elem / coefficients(beta)) >
      static_cast<double>(std::numeric_limits<int>::max()))
    throw std::runtime_error("beta_input is too large: the rescaled coefficients would hold more than 2^31 - 1 values");
  A out;
  try {
    zeros_like(out, beta, width);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("beta_input is too large: the rescaled coefficients do not fit in memory");
  } catch (const std::logic_error&) {
    throw std::runtime_error("beta_input is too large: the rescaled coefficients do not fit in memory");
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

namespace {

const char* const rescale_names[] = {"beta_input", "y_mean", "y_sd", "z_mean", "z_sd", "z_col_id"};

// The arguments after beta_input, which both rescalings share.
struct rescale_args {
  double y_mean, y_sd;
  Rcpp::NumericVector z_mean, z_sd;
  Rcpp::IntegerVector z_col_id;
  explicit rescale_args(const entry_args& a)
      : y_mean(a.number("y_mean")),
        y_sd(a.number("y_sd")),
        z_mean(a.numeric_vector("z_mean")),
        z_sd(a.numeric_vector("z_sd")),
        z_col_id(a.integer_vector("z_col_id")) {}
};

SEXP call_rescale_beta_mean(const entry_args& a) {
  arma::Mat<double> beta_input = dense_matrix(a, "beta_input");
  rescale_args r(a);
  return Rcpp::wrap(rescale_beta_mean(std::move(beta_input), r.y_mean, r.y_sd, r.z_mean, r.z_sd, r.z_col_id));
}

SEXP call_rescale_beta(const entry_args& a) {
  arma::Cube<double> beta_input = dense_cube(a, "beta_input");
  rescale_args r(a);
  return Rcpp::wrap(rescale_beta(std::move(beta_input), r.y_mean, r.y_sd, r.z_mean, r.z_sd, r.z_col_id));
}

}  // namespace

QV_ENTRY(rescale_beta_mean, 6, rescale_names, call_rescale_beta_mean)
QV_ENTRY(rescale_beta, 6, rescale_names, call_rescale_beta)
