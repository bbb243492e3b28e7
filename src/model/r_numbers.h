#ifndef QUORVANE_R_NUMBERS_H
#define QUORVANE_R_NUMBERS_H

#include <Rinternals.h>

#include <string>

// Numbers that R hands over in a vector of another type than the reader
// takes. R's coercion to an integer cuts a double down toward zero (0.5
// becomes 0) and drops the imaginary part of a complex number, so a value
// the caller never gave would reach the checks after it: the readers scan
// such vectors first and refuse the first element that does not fit.

// Why an element does not fit.
enum number_fault {
  number_fits = 0,
  number_imaginary,   // a complex number with an imaginary part other than 0
  number_beyond_int,  // beyond the range of int (R's NA code included)
  number_fractional,  // a finite number that is not whole
  number_missing      // NA or NaN, where `missing` asks for them
};

struct number_scan {
  number_fault fault;
  R_xlen_t index;  // the element at fault, counted from 0 (-1 when all fit)
};

// The first element of x, in storage order, that is not a real number, or
// with `whole` not a whole number, or with `int_range` beyond the range of
// int. Only double and complex vectors are scanned (logical, integer and raw
// values always fit); NA and NaN fit, for the checks after the reader to
// report, unless `missing` is set: then NA and NaN of a logical, integer,
// double or complex vector are faults too (a level code that R's coercion
// would turn into NA, a code never given). One pass, no copy.
number_scan scan_numbers(SEXP x, bool whole, bool int_range, bool missing = false);

// Whether a double is finite and not whole.
bool fractional(double v);

// A number as a message shows it, with up to `digits` significant digits:
// "0.5", "1e+300", "-Inf", "NaN", "NA" (7 digits is how R prints a number).
std::string number_text(double v, int digits = 15);

// A number as a refusal shows it: with 15 significant digits, or 16 or 17
// where fewer would read as another number (1 + 1e-15 is not shown as 1).
std::string exact_number_text(double v);

// An int as a message shows it: "NA" for R's NA, which an int holds as its
// smallest value.
std::string whole_number_text(int v);

// Element k of a double or complex vector as given, by exact_number_text:
// "0.7", "0+1i", "2-0.5i", "1.000000000000001"; "NA" for NA of any kind
// (an integer or logical NA included).
std::string element_text(SEXP x, R_xlen_t k);

// The message for a fault that scan_numbers found, as the readers word it:
//   "<name>: expected a whole number, got 0.5<place>"          (whole)
//   "<name>: expected a real number, got 0+1i<place>"          (not whole)
//   "<name>: expected <int_kind>, got 3e+09<place> (beyond the range of int)"
// where place is "" or names the element, e.g. " at element 2"; NA and NaN
// (found with `missing`) read as the first two do: "got NA", "got NaN".
std::string number_fault_message(const char* name, const number_scan& s, SEXP x, bool whole, const char* int_kind,
                                 const std::string& place);

#endif
