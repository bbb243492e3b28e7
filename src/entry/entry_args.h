#ifndef QUORVANE_ENTRY_ARGS_H
#define QUORVANE_ENTRY_ARGS_H

#include <Rcpp.h>

#include <string>

// The R arguments of one .Call routine, looked up by name, and one reader
// per kind of argument. A reader accepts what R's own coercions turn into its
// kind (an integer matrix where a numeric one is expected, a double 0/1
// vector where an integer one is, a whole-number double matrix where an
// integer matrix is) and converts it as Rcpp does; anything else stops with
// "<name>: expected <kind>, got <what it is>", e.g.
//   "tX_cont_train: expected a numeric matrix, got a data.frame".
// Before R's coercion cuts a value down, every number is checked
// (check_numbers below): a complex number must have no imaginary part, and
// where an integer is read a double must be a whole number within the range
// of int, e.g. "M: expected a whole number, got 0.5" or
//   "tX_cat_train: expected a whole number, got 0.7 at row 1, column 3".
class entry_args {
 public:
  // names[k] is the name of values[k]; both hold n elements.
  entry_args(const char* const* names, const SEXP* values, int n);

  SEXP operator[](const char* name) const;

  Rcpp::NumericVector numeric_vector(const char* name) const;
  Rcpp::IntegerVector integer_vector(const char* name) const;
  Rcpp::NumericMatrix numeric_matrix(const char* name) const;
  Rcpp::IntegerMatrix integer_matrix(const char* name) const;
  double number(const char* name) const;     // a single number (NA and NaN pass)
  int whole_number(const char* name) const;  // a single whole number within the range of int (NA passes)
  bool flag(const char* name) const;         // TRUE or FALSE, not NA
  Rcpp::Nullable<Rcpp::List> optional_list(const char* name) const;  // NULL or a list, unconverted
  std::string string(const char* name) const;                        // a single character string
  // The stored tree texts of a fit: a list, or an atomic vector (or NULL)
  // turned into one by as.list.
  Rcpp::List tree_draws(const char* name) const;

 private:
  const char* const* names_;
  const SEXP* values_;
  int n_;
};

// Whether R's coercion (and Rcpp's) turns x into a double or an integer
// vector without a conversion function: a logical, integer, double, complex
// or raw vector, matrix or array.
bool numeric_like(SEXP x);

// What an R value is, for an error message: "NULL", "a data.frame",
// "a numeric vector of length 2", "an integer matrix", "a function", ...
std::string describe_value(SEXP x);

// Where check_numbers says a refused number is: nowhere (a single value), at
// an element of a vector, or at the row and column of a matrix (and slice of
// a three-way array).
enum number_place { place_none, place_by_element, place_by_dims };

// Stops at the first number of x (a numeric_like value) that the reader of
// `name` cannot take: a complex number with an imaginary part; with `whole`,
// a number that is not whole; with `int_kind`, one beyond the range of int,
// refused as "<name>: expected <int_kind>, got 3000000000 (beyond the range
// of int)". NA and NaN pass. Scans double and complex values only, in one
// pass, without a copy.
void check_numbers(SEXP x, const char* name, bool whole, const char* int_kind, number_place where);

// Stops with "<name>: expected <expected>, got <describe_value(x)>".
[[noreturn]] void refuse_argument(const char* name, const char* expected, SEXP x);

// Runs one routine: enters R's random-number scope, lets `call` convert the
// arguments and call the wrapped function, leaves the scope, and turns an
// exception into an R error (or an interrupt into R's interrupt).
SEXP run_entry(const char* const* names, const SEXP* values, int n, SEXP (*call)(const entry_args&));

#endif
