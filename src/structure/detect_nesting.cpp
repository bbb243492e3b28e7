#include "structure/detect_nesting.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

#include "model/console.h"

namespace {

// Whether column j holds every code 0..K - 1.
bool has_every_level(const arma::mat& X, arma::uword j, int K) {
  if (K <= 0) return true;
  if (static_cast<arma::uword>(K) > X.n_rows) return false;
  std::vector<char> seen(K, 0);
  int missing = K;
  for (arma::uword i = 0; i < X.n_rows && missing > 0; ++i) {
    double x = X(i, j);
    if (x >= 0 && x < K && x == std::floor(x)) {
      int l = static_cast<int>(x);
      if (!seen[l]) {
        seen[l] = 1;
        --missing;
      }
    }
  }
  return missing == 0;
}

// One hi level: how many rows hold it, the lo value of the first of them,
// whether another lo value occurred, the first row whose lo value was NaN.
struct level_cell {
  arma::uword rows = 0;
  double lo_value = 0.0;
  bool several = false;
  bool nan = false;
  arma::uword nan_row = 0;
};

// The mapping of hi level -> lo level when every hi level occurs with exactly
// one lo value and the lo values used number K_lo; empty otherwise.
bool nested_mapping(const arma::mat& X, arma::uword hi, arma::uword lo, int K_hi, int K_lo, std::vector<int>& mapping) {
  std::vector<level_cell> cells(K_hi);
  for (arma::uword i = 0; i < X.n_rows; ++i) {
    double x = X(i, hi);
    if (!(x >= 0 && x < K_hi && x == std::floor(x))) continue;
    level_cell& c = cells[static_cast<int>(x)];
    double y = X(i, lo);
    if (std::isnan(y) && !c.nan) {
      c.nan = true;
      c.nan_row = i;
    }
    if (c.rows == 0) {
      c.lo_value = y;
    } else if (!(y == c.lo_value) && !std::isnan(y) && !std::isnan(c.lo_value)) {
      c.several = true;
    }
    ++c.rows;
  }
  mapping.assign(K_hi, 0);
  std::set<double> used;
  for (int h = 0; h < K_hi; ++h) {
    const level_cell& c = cells[h];
    if (c.rows == 0) return false;
    // the distinct lo values of the rows holding h are undefined with a NaN among them
    if (c.nan) {
      console_line() << "X_cat: column " << lo + 1 << " holds NaN or NA at row " << c.nan_row + 1
                     << "; detect_nesting needs a level code in every row";
      throw std::logic_error("unique(): detected NaN");
    }
    if (c.several) return false;
    if (!(c.lo_value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          c.lo_value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
      throw std::runtime_error("X_cat holds a level code beyond the range of int, got " + std::to_string(c.lo_value));
    mapping[h] = static_cast<int>(c.lo_value);
    used.insert(c.lo_value);
  }
  return static_cast<int>(used.size()) == K_lo;
}

}  // namespace

Rcpp::List detect_nesting(arma::mat X_cat, Rcpp::IntegerVector K, int index_offset) {
  const arma::uword p_cat = X_cat.n_cols;
  if (static_cast<arma::uword>(K.size()) < p_cat)
    throw std::runtime_error("K must hold one level count per column of X_cat (" + std::to_string(p_cat) + "), got " +
                             std::to_string(K.size()));
  for (arma::uword j = 0; j < p_cat; ++j)
    if (K[j] == NA_INTEGER || K[j] < 0)
      throw std::runtime_error("K must hold non-negative level counts, got " +
                               (K[j] == NA_INTEGER ? std::string("NA") : std::to_string(K[j])) + " for column " +
                               std::to_string(j + 1));
  // every reported predictor number (column + index_offset) must be an int other than NA
  if (index_offset == NA_INTEGER ||
      static_cast<long long>(index_offset) + static_cast<long long>(p_cat) - 1 > std::numeric_limits<int>::max())
    throw std::runtime_error("index_offset puts predictor numbers beyond the range of int, got " +
                             (index_offset == NA_INTEGER ? std::string("NA") : std::to_string(index_offset)));

  Rcpp::List none = Rcpp::List::create(Rcpp::Named("nesting") = R_NilValue);
  for (arma::uword j = 0; j < p_cat; ++j)
    if (!has_every_level(X_cat, j, K[j])) return none;
  if (p_cat < 2) return none;

  Rcpp::List found;
  std::vector<int> mapping;
  for (arma::uword j = 0; j < p_cat; ++j) {
    for (arma::uword jj = j + 1; jj < p_cat; ++jj) {
      arma::uword hi = j;
      arma::uword lo = jj;
      if (K[jj] > K[j]) std::swap(hi, lo);
      if (!nested_mapping(X_cat, hi, lo, K[hi], K[lo], mapping)) continue;
      Rcpp::IntegerVector hi_lo_pair = Rcpp::IntegerVector::create(static_cast<int>(hi) + index_offset,
                                                                   static_cast<int>(lo) + index_offset);
      found.push_back(Rcpp::List::create(hi_lo_pair, Rcpp::IntegerVector(mapping.begin(), mapping.end())));
    }
  }
  if (found.size() == 0) return none;
  return Rcpp::List::create(Rcpp::Named("nesting") = found);
}
