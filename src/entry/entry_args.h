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
  // a single number within the range of int, truncated to an int (NA passes)
  int whole_number(const char* name) const;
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

// Stops with "<name>: expected <expected>, got <describe_value(x)>".
[[noreturn]] void refuse_argument(const char* name, const char* expected, SEXP x);

// Runs one routine: enters R's random-number scope, lets `call` convert the
// arguments and call the wrapped function, leaves the scope, and turns an
// exception into an R error (or an interrupt into R's interrupt).
SEXP run_entry(const char* const* names, const SEXP* values, int n, SEXP (*call)(const entry_args&));

#endif
