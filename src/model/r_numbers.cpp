/*
 * Checks R numeric vectors element by element and writes their values as text for messages.
 * scan_numbers returns the kind and index of the first element that is missing, fractional, beyond
 * int or imaginary. number_fault_message then names that element through element_text, which
 * prints a double with as many digits as it takes to read back the same value.
 */
#include "model/r_numbers.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// INT_MIN is R's NA code, so it counts as beyond the range too.
bool beyond_int(double v) { return !std::isnan(v) && (v >= INT_MAX + 1.0 || v <= INT_MIN); }

// Range is tested before wholeness, so a value such as 1e10 + 0.5 reports beyond int, not
// fractional.
number_fault real_fault(double v, bool whole, bool int_range) {
  if (int_range && beyond_int(v)) return number_beyond_int;
  if (whole && fractional(v)) return number_fractional;
  return number_fits;
}

// A complex number whose parts are NA or NaN is R's NA.
number_fault complex_fault(const Rcomplex& c, bool whole, bool int_range, bool missing) {
  // A NaN part is reported as missing only when missing values are being checked; otherwise it
  // passes with no further check.
  if (std::isnan(c.r) || std::isnan(c.i)) return missing ? number_missing : number_fits;
  // A nonzero imaginary part is refused before range or wholeness is tested.
  if (c.i != 0) return number_imaginary;
  return real_fault(c.r, whole, int_range);
}

}  // namespace

// Infinite and NaN values never count as fractional.
bool fractional(double v) { return std::isfinite(v) && v != std::floor(v); }

number_scan scan_numbers(SEXP x, bool whole, bool int_range, bool missing) {
  const R_xlen_t n = Rf_xlength(x);
  // A real vector is scanned only when some check is asked for. A complex vector is always
  // scanned, because imaginary parts are refused. Integer and logical vectors can only fail the
  // missing check.
  if (TYPEOF(x) == REALSXP && (whole || int_range || missing)) {
    const double* v = REAL(x);
    for (R_xlen_t k = 0; k < n; ++k) {
      // When checking for missing values, any NaN, R's NA included, reports missing before the
      // other tests. Without that check, NaN passes, since beyond_int and fractional both exclude
      // it.
      number_fault f = (missing && std::isnan(v[k])) ? number_missing : real_fault(v[k], whole, int_range);
      if (f != number_fits) return number_scan{f, k};
    }
  } else if (TYPEOF(x) == CPLXSXP) {
    const Rcomplex* v = COMPLEX(x);
    for (R_xlen_t k = 0; k < n; ++k) {
      number_fault f = complex_fault(v[k], whole, int_range, missing);
      if (f != number_fits) return number_scan{f, k};
    }
  } else if (missing && (TYPEOF(x) == INTSXP || TYPEOF(x) == LGLSXP)) {
    // a logical NA is NA_INTEGER too
    const int* v = TYPEOF(x) == INTSXP ? INTEGER(x) : LOGICAL(x);
    for (R_xlen_t k = 0; k < n; ++k)
      if (v[k] == NA_INTEGER) return number_scan{number_missing, k};
  }
  // Index -1 means that no element failed.
  return number_scan{number_fits, -1};
}

std::string number_text(double v, int digits) {
  // R's NA is itself a NaN, so it must be tested first to be told apart.
  if (ISNA(v)) return "NA";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  std::ostringstream s;
  s.precision(digits);
  s << v;
  return s.str();
}

std::string exact_number_text(double v) {
  std::string text = number_text(v);
  // The text is retried at 16 and then 17 digits until it reads back as exactly v; 17 significant
  // digits are enough for any double. Example: 0.1 stops at the 7-digit text.
  for (int digits = 16; digits <= 17 && std::isfinite(v) && std::strtod(text.c_str(), 0) != v; ++digits)
    text = number_text(v, digits);
  return text;
}

std::string whole_number_text(int v) { return v == NA_INTEGER ? std::string("NA") : std::to_string(v); }

std::string element_text(SEXP x, R_xlen_t k) {
  if (TYPEOF(x) == REALSXP) return exact_number_text(REAL(x)[k]);
  if (TYPEOF(x) == INTSXP) return whole_number_text(INTEGER(x)[k]);
  if (TYPEOF(x) == LGLSXP) return whole_number_text(LOGICAL(x)[k]);
  if (TYPEOF(x) != CPLXSXP) return "";
  const Rcomplex c = COMPLEX(x)[k];
  if (ISNA(c.r) || ISNA(c.i)) return "NA";
  if (c.i == 0) return exact_number_text(c.r);
  // A negative imaginary part is written as a minus sign with its magnitude, as in 1-2i.
  const bool minus = c.i < 0;
  return exact_number_text(c.r) + (minus ? "-" : "+") + exact_number_text(minus ? -c.i : c.i) + "i";
}

std::string number_fault_message(const char* name, const number_scan& s, SEXP x, bool whole, const char* int_kind,
                                 const std::string& place) {
  const std::string head = std::string(name) + ": expected ";
  // Only the beyond-int fault names int_kind. Every other fault, missing and imaginary included,
  // is reported as expecting a whole or a real number.
  if (s.fault == number_beyond_int)
    return head + int_kind + ", got " + element_text(x, s.index) + place + " (beyond the range of int)";
  return head + (whole ? "a whole number" : "a real number") + ", got " + element_text(x, s.index) + place;
}
