#include "entry/entry_args.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

bool numeric_like(SEXP x) {
  switch (TYPEOF(x)) {
    case LGLSXP:
    case INTSXP:
    case REALSXP:
    case CPLXSXP:
    case RAWSXP:
      return true;
    default:
      return false;
  }
}

namespace {

const char* type_word(SEXP x) {
  switch (TYPEOF(x)) {
    case LGLSXP:
      return "logical";
    case INTSXP:
      return "integer";
    case REALSXP:
      return "numeric";
    case CPLXSXP:
      return "complex";
    case STRSXP:
      return "character";
    case RAWSXP:
      return "raw";
    case VECSXP:
      return "list";
    default:
      return 0;
  }
}

std::string count(R_xlen_t n) { return std::to_string(static_cast<long long>(n)); }

}  // namespace

std::string describe_value(SEXP x) {
  if (x == R_NilValue) return "NULL";
  if (Rf_inherits(x, "data.frame")) return "a data.frame";
  if (Rf_inherits(x, "factor")) return "a factor of length " + count(Rf_xlength(x));
  const char* word = type_word(x);
  if (word) {
    SEXP dim = Rf_getAttrib(x, R_DimSymbol);
    const std::string kind = std::string(word);
    if (Rf_length(dim) == 2) return "a " + kind + " matrix";
    if (Rf_length(dim) > 2) return "a " + kind + " array with " + count(Rf_length(dim)) + " dimensions";
    if (TYPEOF(x) == VECSXP) return "a list of length " + count(Rf_xlength(x));
    return std::string(TYPEOF(x) == INTSXP ? "an " : "a ") + kind + " vector of length " + count(Rf_xlength(x));
  }
  switch (TYPEOF(x)) {
    case CLOSXP:
    case BUILTINSXP:
    case SPECIALSXP:
      return "a function";
    case ENVSXP:
      return "an environment";
    case SYMSXP:
      return "a name";
    case LANGSXP:
      return "a call";
    case S4SXP:
      return "an S4 object";
    default:
      return std::string("an object of type ") + Rf_type2char(TYPEOF(x));
  }
}

void refuse_argument(const char* name, const char* expected, SEXP x) {
  throw std::runtime_error(std::string(name) + ": expected " + expected + ", got " + describe_value(x));
}

entry_args::entry_args(const char* const* names, const SEXP* values, int n) : names_(names), values_(values), n_(n) {}

SEXP entry_args::operator[](const char* name) const {
  for (int k = 0; k < n_; ++k)
    if (std::strcmp(names_[k], name) == 0) return values_[k];
  throw std::logic_error(std::string("no argument named ") + name);
}

Rcpp::NumericVector entry_args::numeric_vector(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x)) refuse_argument(name, "a numeric vector", x);
  return Rcpp::NumericVector(x);
}

namespace {
// INT_MIN is R's NA code, so it counts as beyond the range too.
bool beyond_int(double v) { return !ISNAN(v) && (v >= INT_MAX + 1.0 || v <= INT_MIN); }

[[noreturn]] void refuse_beyond_int(const char* name, const char* expected, double v, const std::string& place) {
  std::ostringstream msg;
  msg.precision(15);
  msg << name << ": expected " << expected << ", got ";
  if (std::isinf(v)) msg << (v > 0 ? "Inf" : "-Inf");
  else msg << v;
  msg << place << " (beyond the range of int)";
  throw std::runtime_error(msg.str());
}
}  // namespace

// Like a single whole number (below), an element beyond the range of int is
// refused by name and place rather than coerced to NA.
Rcpp::IntegerVector entry_args::integer_vector(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x)) refuse_argument(name, "an integer vector", x);
  const bool real = TYPEOF(x) == REALSXP, complex = TYPEOF(x) == CPLXSXP;
  const R_xlen_t len = real || complex ? Rf_xlength(x) : 0;
  for (R_xlen_t k = 0; k < len; ++k) {
    const double v = real ? REAL(x)[k] : COMPLEX(x)[k].r;
    if (beyond_int(v)) refuse_beyond_int(name, "an integer vector", v, " at element " + std::to_string(k + 1));
  }
  return Rcpp::IntegerVector(x);
}

Rcpp::NumericMatrix entry_args::numeric_matrix(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || !Rf_isMatrix(x)) refuse_argument(name, "a numeric matrix", x);
  return Rcpp::NumericMatrix(x);
}

Rcpp::IntegerMatrix entry_args::integer_matrix(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || !Rf_isMatrix(x)) refuse_argument(name, "an integer matrix", x);
  return Rcpp::IntegerMatrix(x);
}

double entry_args::number(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || Rf_xlength(x) != 1) refuse_argument(name, "a single number", x);
  return Rcpp::as<double>(x);
}

// R's coercion turns a number beyond the range of int into NA (with a
// warning), which the checks downstream would report as a value the caller
// never gave: such a number is refused here, by name and as given.
int entry_args::whole_number(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || Rf_xlength(x) != 1) refuse_argument(name, "a single whole number", x);
  double v = TYPEOF(x) == REALSXP ? REAL(x)[0] : TYPEOF(x) == CPLXSXP ? COMPLEX(x)[0].r : 0.0;
  if (beyond_int(v)) refuse_beyond_int(name, "a single whole number", v, "");
  return Rcpp::as<int>(x);
}

// Rcpp would read NA as TRUE: a flag is read as a logical and NA refused.
bool entry_args::flag(const char* name) const {
  SEXP x = (*this)[name];
  if (Rf_xlength(x) != 1 || (TYPEOF(x) != LGLSXP && TYPEOF(x) != INTSXP && TYPEOF(x) != REALSXP))
    refuse_argument(name, "TRUE or FALSE", x);
  int v = Rcpp::as<int>(Rcpp::LogicalVector(x));
  if (v == NA_LOGICAL) throw std::runtime_error(std::string(name) + ": expected TRUE or FALSE, got NA");
  return v != 0;
}

Rcpp::Nullable<Rcpp::List> entry_args::optional_list(const char* name) const {
  SEXP x = (*this)[name];
  if (x != R_NilValue && TYPEOF(x) != VECSXP) refuse_argument(name, "NULL or a list", x);
  return Rcpp::Nullable<Rcpp::List>(x);
}

std::string entry_args::string(const char* name) const {
  SEXP x = (*this)[name];
  if (TYPEOF(x) != STRSXP || Rf_xlength(x) != 1) refuse_argument(name, "a single character string", x);
  return Rcpp::as<std::string>(x);
}

Rcpp::List entry_args::tree_draws(const char* name) const {
  SEXP x = (*this)[name];
  if (x != R_NilValue && TYPEOF(x) != VECSXP && TYPEOF(x) != STRSXP && !numeric_like(x))
    refuse_argument(name, "a list of tree texts (one element per draw)", x);
  return Rcpp::List(x);
}

SEXP run_entry(const char* const* names, const SEXP* values, int n, SEXP (*call)(const entry_args&)) {
  BEGIN_RCPP
  Rcpp::RObject result;
  Rcpp::RNGScope scope;
  entry_args args(names, values, n);
  result = call(args);
  return result;
  END_RCPP
}
