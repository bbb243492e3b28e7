/*
 * Checks the R arguments of the samplers before any sampling, each check throwing a runtime_error
 * whose message names the argument and, for data, a 1-based position. The matrices hold one column
 * per observation, so element k is row k % nrow of observation k / nrow + 1. Some checks only
 * bound ranges, while others walk every element.
 */
#include "samplers/input_checks.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "model/console.h"

namespace {
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::string str(long long v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Element k of a p_cat x n matrix of level codes is NA: "<name> must not hold
// NA: categorical predictor j of observation i is NA".
[[noreturn]] void refuse_na_code(const char* name, R_xlen_t k, int rows) {
  // With 3 rows, k = 7 is categorical predictor 2 of observation 3.
  fail(std::string(name) + " must not hold NA: categorical predictor " + str(k % rows + 1) + " of observation " +
       str(k / rows + 1) + " is NA");
}
}  // namespace

void check_finite_outcome(const Rcpp::NumericVector& y, const char* name) {
  // isfinite also refuses R's NA, which is stored as a NaN.
  for (R_xlen_t i = 0; i < y.size(); ++i)
    if (!std::isfinite(y[i]))
      fail(std::string(name) + " must be finite: element " + str(i + 1) + " is NaN, NA or infinite");
}

void check_max_iter(int max_iter) {
  // Only NA is refused here, and any other count is accepted.
  if (max_iter == NA_INTEGER) fail("max_iter must be a whole number, got NA");
}

void check_tree_count(int M) {
  if (M < 0) fail("M must not be negative, got " + whole_number_text(M));
}

void check_chain(const chain_args& c, int M) {
  if (c.nd < 1) fail("nd must be at least 1, got " + whole_number_text(c.nd));
  if (c.burn < 0) fail("burn must not be negative, got " + whole_number_text(c.burn));
  if (c.thin < 1) fail("thin must be at least 1, got " + whole_number_text(c.thin));
  if (c.print_every < 1) fail("print_every must be at least 1, got " + whole_number_text(c.print_every));
  check_tree_count(M);
  // nd >= 1 is already checked, so nd - 1 is not negative. The product is formed in long long:
  // burn 100, nd 1000 and thin 2 give 100 + 999 * 2 + 1 = 2099.
  long long total = static_cast<long long>(c.burn) + static_cast<long long>(c.nd - 1) * c.thin + 1;
  if (total > INT_MAX) fail("burn + (nd - 1) * thin + 1 iterations exceed the largest supported count, got " + str(total));
}

void check_finite_matrix(const Rcpp::NumericMatrix& m, const char* name, const char* row_name) {
  const double* x = m.begin();
  R_xlen_t len = m.size();
  for (R_xlen_t k = 0; k < len; ++k)
    if (!std::isfinite(x[k]))
      fail(std::string(name) + " must be finite: " + row_name + " " + str(k % m.nrow() + 1) + " of observation " +
           str(k / m.nrow() + 1) + " is NaN, NA or infinite");
}

// Infinite values pass, unlike check_finite_matrix.
void check_no_nan(const Rcpp::NumericMatrix& m, const char* name) {
  const double* x = m.begin();
  R_xlen_t len = m.size();
  for (R_xlen_t k = 0; k < len; ++k)
    if (std::isnan(x[k]))
      fail(std::string(name) + " must not hold NaN or NA: predictor " + str(k % m.nrow() + 1) + " of observation " +
           str(k / m.nrow() + 1) + " is NaN or NA");
}

void check_no_na_codes(const Rcpp::IntegerMatrix& m, const char* name) {
  const int* x = m.begin();
  R_xlen_t len = m.size();
  for (R_xlen_t k = 0; k < len; ++k)
    if (x[k] == NA_INTEGER) refuse_na_code(name, k, m.nrow());
}

void check_sparse_prior(const structure_args& s) {
  // The sparse prior parameters are checked only when sparse is set.
  if (!s.sparse) return;
  if (!(s.a_u > 0) || !std::isfinite(s.a_u) || !(s.b_u > 0) || !std::isfinite(s.b_u))
    fail("a_u and b_u must be positive and finite when sparse is TRUE");
}

// levels must hold a set for every row of m. NA is refused before the level lookup.
void check_levels(const Rcpp::IntegerMatrix& m, const std::vector<std::set<int> >& levels, const char* name) {
  const int* x = m.begin();
  R_xlen_t len = m.size();
  int rows = m.nrow();
  for (R_xlen_t k = 0; k < len; ++k) {
    int j = static_cast<int>(k % rows);
    if (x[k] == NA_INTEGER) refuse_na_code(name, k, rows);
    if (!levels[j].count(x[k]))
      fail(std::string(name) + ": categorical predictor " + str(j + 1) + " of observation " + str(k / rows + 1) +
           " has level code " + str(x[k]) + ", which is not among the levels given for it");
  }
}

// The codes of predictor j must be exactly 0..K-1. {0, 1, 3} gives K = 3, and code 3 is the one
// reported.
void check_writable_levels(const std::vector<std::set<int> >& levels) {
  for (std::size_t j = 0; j < levels.size(); ++j) {
    const int K = static_cast<int>(levels[j].size());
    // the codes ascend: the first outside 0..K-1 is the smallest negative
    // one, or else the smallest one of K or more
    for (int code : levels[j]) {
      if (code >= 0 && code < K) continue;
      fail("cat_levels_list: level code " + str(code) + " of categorical predictor " + str(j + 1) +
           " cannot be written in a tree text; with save_trees the codes of a predictor with " + str(K) +
           (K == 1 ? " level must be 0" : " levels must be 0 to " + str(K - 1)) +
           " (for the codes 1 to K of a factor f, pass as.integer(f) - 1L)");
    }
  }
}

void check_cut_type(int cut_type, const std::vector<std::vector<edge> >& edges) {
  // Cut types outside 1..4 are accepted as long as no predictor has a level graph. Otherwise the
  // first predictor with edges (1-based) is named.
  if (cut_type >= 1 && cut_type <= 4) return;
  for (std::size_t j = 0; j < edges.size(); ++j) {
    if (edges[j].empty()) continue;
    console_line() << "cut_type = " << whole_number_text(cut_type)
                   << ", but edge_mat_list gives a level graph for categorical predictor " << j + 1
                   << "; cut_type must be 1 (spectral), 2, 3 or 4 (spanning-tree cuts)";
    fail("[graph_partition]: cut_type must be in 1, 2, 3, or 4");
  }
}

void check_split_prior(double alpha, double beta) {
  // a node at depth d splits with probability alpha / (1 + d)^beta
  if (!(alpha >= 0 && alpha <= 1)) fail("alpha must be a number in [0, 1]");
  // This also refuses NaN.
  if (!(beta >= 0)) fail("beta must be a number, not negative");
  // every node, at any depth, splits: the prior has no finite tree
  if (alpha / std::pow(2.0, beta) >= 1.0) {
    // This is the split probability at depth 1, alpha / 2^beta. Alpha 1 with beta 0 gives 1 and is
    // refused, while alpha 0.95 with beta 2 gives about 0.24 and passes.
    std::ostringstream msg;
    msg << "alpha = " << alpha << " and beta = " << beta
        << " give prior trees with infinitely many leaves on average (every node splits); use a smaller alpha or a "
           "larger beta";
    fail(msg.str());
  }
}

void check_tree_prior(double alpha, double beta, double mu0, double tau) {
  check_split_prior(alpha, beta);
  // the leaf prior N(mu0, tau^2) of every kernel family enters the leaf
  // posteriors as 1/tau^2, mu0/tau^2 and (mu0/tau)^2
  if (!(tau > 0) || !std::isfinite(tau)) fail("tau must be positive and finite");
  if (!std::isfinite(mu0)) fail("mu0 must be finite");
  // tau has just been checked to be positive and finite, so the only failures left are the
  // overflows of 1/tau^2 and tau^2 checked next.
  const double precision = 1.0 / (tau * tau);
  if (!std::isfinite(precision)) fail("tau is too small: 1/tau^2 is not a finite number");
  // tau^2 overflowing leaves a prior precision of 0: an improper leaf prior
  // under which no grow or prune is ever accepted
  if (!std::isfinite(tau * tau)) fail("tau is too large: tau^2 is not a finite number");
  // mu0/tau^2 is formed as mu0 * precision, as in the leaf posteriors.
  if (!std::isfinite(mu0 * precision) || !std::isfinite((mu0 / tau) * (mu0 / tau)))
    fail("mu0 is too large for tau: mu0/tau^2 or (mu0/tau)^2 is not a finite number");
}

void check_flag_count(const Rcpp::IntegerMatrix& flags, int p, const char* name) {
  // size() counts every element of the matrix, not its rows or columns.
  if (flags.size() < p)
    fail(std::string(name) + " must hold at least one selection flag per predictor (" + str(p) + ")");
}

