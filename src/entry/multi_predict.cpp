#include "entry/multi_predict.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "entry/stored_trees.h"
#include "kernels/gen_model.h"
#include "kernels/noise_sd.h"
#include "model/console.h"
#include "samplers/input_checks.h"

namespace {

[[noreturn]] void fail(const std::ostringstream& msg) { throw std::runtime_error(msg.str()); }

// A noise sd that overflowed to infinity or came out 0 (a log-variance far
// beyond +-709) in draw i at observation j.
[[noreturn]] void refuse_sd(int i, int j, double sd, double eta) {
  refuse_noise_sd("tree_draws: draw " + std::to_string(i + 1) + ", observation " + std::to_string(j + 1), sd, eta,
                  "the log-variance ensemble's leaf values put it beyond the range of double");
}

// The lines before "Unexpected number of tree ensembles detected": the two
// of the format, then the draw counted from 1, the counts and what to pass.
void ensemble_count_lines(int i, int found, int R, bool read_sigma, SEXP draw) {
  console_line() << "iter = " << i << " found " << found << " ensembles.";
  console_line() << " Expected " << R << " ensembles";
  console_line() << "tree_draws: draw " << i + 1 << " holds " << found << (found == 1 ? " element" : " elements")
                 << ", not " << R << (read_sigma ? " or " + std::to_string(R + 1) : "") << " ensembles (one per row of tZ"
                 << (read_sigma ? ", and the log-variance ensemble" : "") << "); " << layout_hint(draw, draw, i, true);
}

}  // namespace

Rcpp::List multi_predict(Rcpp::List tree_draws, Rcpp::NumericMatrix tZ, Rcpp::NumericMatrix tX_cont,
                         Rcpp::IntegerMatrix tX_cat, Rcpp::IntegerVector M, std::string family, std::string link,
                         bool heteroskedastic, bool verbose, int print_every) {
  Rcpp::RNGScope scope;
  data_info di = prediction_data(tX_cont, tX_cat, print_every, &tZ);
  const int R = tZ.nrow();
  const int n = di.n;
  const int nd = tree_draws.size();
  inverse_link inv(family, link, false);
  const bool gaussian = family == "gaussian";

  // Limits the reading relies on, checked before any draw is evaluated: the
  // modifiers (one column per observation, compared with the data) are
  // finite, as the fits require, M names every ensemble read, and every draw
  // holds the ensembles read (the mean ensembles, and the log-variance
  // ensemble of a heteroskedastic Gaussian fit at position R).
  check_finite_matrix(tZ, "tZ", "modifier");
  di.R = R;
  di.z = tZ.begin();
  const bool read_sigma = gaussian && heteroskedastic;
  const int ensembles_read = R + (read_sigma ? 1 : 0);
  if (M.size() < ensembles_read) {
    std::ostringstream msg;
    msg << "M must have one tree count per ensemble read (" << ensembles_read << ": one per row of tZ"
        << (read_sigma ? ", and the log-variance ensemble" : "") << "), got " << M.size();
    fail(msg);
  }
  refuse_fit_result(tree_draws, true);
  std::vector<Rcpp::List> draws(nd);
  for (int i = 0; i < nd; ++i) {
    draws[i] = Rcpp::as<Rcpp::List>(tree_draws[i]);
    const int found = draws[i].size();
    // counts that the family's own check at the draw lets through
    bool passes = !gaussian ? found == R : (!heteroskedastic || found == R || found == R + 1);
    if (passes && found < ensembles_read) {
      std::ostringstream msg;
      msg << "tree_draws: draw " << i + 1 << " must hold " << ensembles_read << " ensembles, got " << found;
      // a character vector of texts: the trees of a single-ensemble fit
      if (TYPEOF(tree_draws[i]) == STRSXP) msg << "; " << layout_hint(tree_draws[i], tree_draws[i], i, true);
      fail(msg);
    }
  }

  // the results, sized by the shapes checked above (a tZ given transposed
  // would otherwise ask for nd x n x n values before its check)
  std::vector<double> fit(n, 0.0);
  Rcpp::NumericMatrix fit_out(nd, n);
  Rcpp::NumericVector raw_beta(static_cast<R_xlen_t>(nd) * n * R);
  raw_beta.attr("dim") = Rcpp::IntegerVector::create(nd, n, R);
  Rcpp::NumericMatrix sigma_out(heteroskedastic ? nd : 0, heteroskedastic ? n : 0);

  // one reader per ensemble, so that each keeps its own trees from draw to draw
  std::vector<std::unique_ptr<stored_ensemble> > ensembles;
  for (int r = 0; r < ensembles_read; ++r) ensembles.emplace_back(new stored_ensemble(di, r));
  Sigma sigma_model;
  std::vector<double> eta(n, 0.0);
  const double* z = di.z;
  for (int i = 0; i < nd; ++i) {
    mark_draw(i, nd, print_every, verbose);
    Rcpp::List& L = draws[i];
    const int found = L.size();
    if (gaussian ? (heteroskedastic && found != R && found != R + 1) : found != R) {
      ensemble_count_lines(i, found, R, gaussian && heteroskedastic, tree_draws[i]);
      throw std::runtime_error("Unexpected number of tree ensembles detected");
    }
    if (!gaussian) std::fill(eta.begin(), eta.end(), 0.0);
    for (int r = 0; r < R; ++r) {
      ensembles[r]->evaluate(L[r], M[r], i, fit, tree_draws[i]);
      double* beta = &raw_beta[i + static_cast<R_xlen_t>(nd) * n * r];
      for (int j = 0; j < n; ++j) {
        beta[static_cast<R_xlen_t>(nd) * j] = fit[j];
        const double term = z[static_cast<R_xlen_t>(j) * R + r] * fit[j];
        if (gaussian) fit_out(i, j) += term;
        else eta[j] += term;
      }
    }
    if (!gaussian) {
      for (int j = 0; j < n; ++j) fit_out(i, j) = inv(eta[j]);
    } else if (heteroskedastic) {
      ensembles[R]->evaluate(L[R], M[R], i, fit, tree_draws[i]);
      for (int j = 0; j < n; ++j) {
        const double sd = std::sqrt(sigma_model.inv_link(fit[j]));
        // a NaN log-variance is an observation that a rule could not route,
        // reported by its console line
        if (!usable_noise_sd(sd) && !std::isnan(fit[j])) refuse_sd(i, j, sd, fit[j]);
        sigma_out(i, j) = sd;
      }
    }
  }
  Rcpp::List out = Rcpp::List::create(Rcpp::Named("fit") = fit_out, Rcpp::Named("raw_beta") = raw_beta);
  if (heteroskedastic) out["sigma"] = sigma_out;
  return out;
}
