/*
 * Implements the argument readers. operator[] finds a value by name, and each reader tests the
 * value's type and shape, scans its numbers with check_numbers, and only then converts it with
 * Rcpp. A refusal throws runtime_error with a message built from describe_value and place_of.
 * run_entry wraps a routine's converter in R's random-number scope and turns its exceptions into R
 * errors.
 */
#include "entry/entry_args.h"

#include <cstring>
#include <stdexcept>

#include "model/r_numbers.h"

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

// A null result marks a type with no vector word and sends describe_value on to its switch of
// other kinds.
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
  // The data.frame and factor classes are tested before the type word, since underneath a
  // data.frame is a list and a factor an integer vector.
  if (Rf_inherits(x, "data.frame")) return "a data.frame";
  if (Rf_inherits(x, "factor")) return "a factor of length " + count(Rf_xlength(x));
  const char* word = type_word(x);
  if (word) {
    SEXP dim = Rf_getAttrib(x, R_DimSymbol);
    // "an integer matrix", "a numeric vector": the article goes by the kind
    const std::string kind = std::string(word[0] == 'i' ? "an " : "a ") + word;
    if (Rf_length(dim) == 2) return kind + " matrix";
    if (Rf_length(dim) > 2) return kind + " array with " + count(Rf_length(dim)) + " dimensions";
    // A list without dimensions is described as "a list of length n" rather than "a list vector".
    if (TYPEOF(x) == VECSXP) return "a list of length " + count(Rf_xlength(x));
    return kind + " vector of length " + count(Rf_xlength(x));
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
  // An unknown name means a converter asks for an argument its name table lacks, so this is a
  // logic_error rather than an error in the caller's value.
  throw std::logic_error(std::string("no argument named ") + name);
}

namespace {
// " at element k" (counted from 1), or by the dimensions of a matrix or a
// three-way array: " at row i, column j" and " at row i, column j, slice s".
std::string place_of(SEXP x, R_xlen_t k, bool by_dims) {
  SEXP dim = Rf_getAttrib(x, R_DimSymbol);
  const int dims = by_dims ? Rf_length(dim) : 0;
  // Without two or three dimensions, or when reading by element, the place is element k + 1.
  if (dims != 2 && dims != 3) return " at element " + count(k + 1);
  const R_xlen_t rows = INTEGER(dim)[0], cols = INTEGER(dim)[1];
  // For a 3 x 4 matrix, k = 7 gives row 7 % 3 + 1 = 2 and column 7 / 3 % 4 + 1 = 3.
  std::string place = " at row " + count(k % rows + 1) + ", column " + count(k / rows % cols + 1);
  // For a 3 x 4 x 2 array, k = 13 gives row 2, column 13 / 3 % 4 + 1 = 1 and slice 13 / 3 / 4 + 1
  // = 2.
  if (dims == 3) place += ", slice " + count(k / rows / cols + 1);
  return place;
}
}  // namespace

void check_numbers(SEXP x, const char* name, bool whole, const char* int_kind, number_place where) {
  const number_scan s = scan_numbers(x, whole, int_kind != 0);
  if (s.fault == number_fits) return;
  // place_none skips place_of, so the message for a single value names no element.
  const std::string place = where == place_none ? std::string() : place_of(x, s.index, where == place_by_dims);
  throw std::runtime_error(number_fault_message(name, s, x, whole, int_kind, place));
}

Rcpp::NumericVector entry_args::numeric_vector(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x)) refuse_argument(name, "a numeric vector", x);
  check_numbers(x, name, false, 0, place_by_element);
  return Rcpp::NumericVector(x);
}

Rcpp::IntegerVector entry_args::integer_vector(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x)) refuse_argument(name, "an integer vector", x);
  // A non-null int_kind makes scan_numbers also check the range of int, and the same text names
  // the expected kind in the message.
  check_numbers(x, name, true, "an integer vector", place_by_element);
  return Rcpp::IntegerVector(x);
}

Rcpp::NumericMatrix entry_args::numeric_matrix(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || !Rf_isMatrix(x)) refuse_argument(name, "a numeric matrix", x);
  check_numbers(x, name, false, 0, place_by_dims);
  return Rcpp::NumericMatrix(x);
}

Rcpp::IntegerMatrix entry_args::integer_matrix(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || !Rf_isMatrix(x)) refuse_argument(name, "an integer matrix", x);
  check_numbers(x, name, true, "an integer matrix", place_by_dims);
  return Rcpp::IntegerMatrix(x);
}

double entry_args::number(const char* name) const {
  SEXP x = (*this)[name];
  // Length is tested before the numbers, so a vector of two numbers is refused by its shape, not
  // by its contents.
  if (!numeric_like(x) || Rf_xlength(x) != 1) refuse_argument(name, "a single number", x);
  check_numbers(x, name, false, 0, place_none);
  return Rcpp::as<double>(x);
}

int entry_args::whole_number(const char* name) const {
  SEXP x = (*this)[name];
  if (!numeric_like(x) || Rf_xlength(x) != 1) refuse_argument(name, "a single whole number", x);
  check_numbers(x, name, true, "a single whole number", place_none);
  return Rcpp::as<int>(x);
}

// Rcpp would read NA as TRUE: a flag is read as a logical and NA refused.
bool entry_args::flag(const char* name) const {
  SEXP x = (*this)[name];
  // Only logical, integer and double values of length one are taken, so a character "TRUE" is
  // refused.
  if (Rf_xlength(x) != 1 || (TYPEOF(x) != LGLSXP && TYPEOF(x) != INTSXP && TYPEOF(x) != REALSXP))
    refuse_argument(name, "TRUE or FALSE", x);
  int v = Rcpp::as<int>(Rcpp::LogicalVector(x));
  if (v == NA_LOGICAL) throw std::runtime_error(std::string(name) + ": expected TRUE or FALSE, got NA");
  // Any nonzero value other than NA gives true, for example 2.
  return v != 0;
}

Rcpp::Nullable<Rcpp::List> entry_args::optional_list(const char* name) const {
  SEXP x = (*this)[name];
  // NULL passes through unconverted, and Nullable lets the sampler test for it.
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
  // NULL and atomic vectors pass this test and become a list through Rcpp::List's conversion.
  if (x != R_NilValue && TYPEOF(x) != VECSXP && TYPEOF(x) != STRSXP && !numeric_like(x))
    refuse_argument(name, "a list of tree texts (one element per draw)", x);
  return Rcpp::List(x);
}

SEXP run_entry(const char* const* names, const SEXP* values, int n, SEXP (*call)(const entry_args&)) {
  BEGIN_RCPP
  Rcpp::RObject result;
  // RNGScope gets R's random-number state here and puts it back when scope is destroyed, before
  // END_RCPP turns any exception into an R error.
  Rcpp::RNGScope scope;
  entry_args args(names, values, n);
  // result is an RObject, so the routine's value stays held while the scope closes.
  result = call(args);
  return result;
  END_RCPP
}
