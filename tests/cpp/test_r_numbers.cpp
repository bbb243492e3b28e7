/*
 * Tests the scan that finds the first element of an R vector that does not fit the kind of number
 * asked for, and the text helpers built on it. scan_numbers returns a number_scan, a fault kind
 * and an index. element_text renders the element at that index, and number_fault_message combines
 * an argument name, a scan, the expected kind and a suffix into one message.
 */
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "model/r_numbers.h"

namespace {
// whole, int_range and missing are the requirements passed to scan_numbers; index is -1 when
// everything fits.
struct scan_case {
  const char* code;  // R code giving the vector
  bool whole, int_range;
  number_fault fault;
  R_xlen_t index;
  const char* shown;  // element_text of the element at fault ("" when none)
  // Defaults to false, so NA and NaN fit unless a case asks otherwise.
  bool missing = false;
};
}  // namespace

// The first element that does not fit, in storage order; values that R's
// coercion reads faithfully (NA, NaN, whole numbers, other types) fit.
TEST(RNumbers, ScanFindsTheFirstElementThatDoesNotFit) {
  // Reading the cases: with int_range set, 2^31 + 0.5 is reported as beyond int rather than
  // fractional, and -2^31 (R's integer NA value) is rejected while -2^31 + 1 fits. A complex value
  // fits only with a zero imaginary part, and a matrix is scanned in column-major order, so 4.5
  // sits at index 3.
  const scan_case cases[] = {
      {"c(1, 2.5, 3.5)", true, true, number_fractional, 1, "2.5"},
      {"c(1, 2.5, 3.5)", false, true, number_fits, -1, ""},
      {"c(NA, NaN, Inf, -Inf, -0, 2^31 - 1, -2^31 + 1)", true, false, number_fits, -1, ""},
      {"c(0, -2^31)", true, true, number_beyond_int, 1, "-2147483648"},
      {"c(0, 2^31 + 0.5)", true, true, number_beyond_int, 1, "2147483648.5"},
      {"c(0, 2^31 + 0.5)", true, false, number_fractional, 1, "2147483648.5"},
      {"c(0, 2^31)", true, false, number_fits, -1, ""},
      {"c(0, -1e-300)", true, false, number_fractional, 1, "-1e-300"},
      {"c(1+0i, 0.5+0i)", true, false, number_fractional, 1, "0.5"},
      {"c(1+0i, 0.5+0i)", false, false, number_fits, -1, ""},
      {"c(0.5, 2-3i)", false, false, number_imaginary, 1, "2-3i"},
      {"c(3e9+0i, 1i)", true, true, number_beyond_int, 0, "3000000000"},
      {"c(NA_complex_, complex(real = 1, imaginary = NaN), complex(real = -Inf, imaginary = 0))", true, false, number_fits,
       -1, ""},
      {"c(complex(real = -0.25, imaginary = 1e-300))", true, true, number_imaginary, 0, "-0.25+1e-300i"},
      {"1:3 / 1L", true, true, number_fits, -1, ""},
      {"c(TRUE, NA)", true, true, number_fits, -1, ""},
      {"as.raw(1:3)", true, true, number_fits, -1, ""},
      {"matrix(c(1, 2, 3, 4.5), 2)", true, false, number_fractional, 3, "4.5"},
      // shown with the digits that tell it from a whole number
      {"c(2, 1 + 1e-15)", true, false, number_fractional, 1, "1.000000000000001"},
      {"1 - 2^-53", true, false, number_fractional, 0, "0.9999999999999999"},
      {"2^51 + 0.5", true, false, number_fractional, 0, "2251799813685248.5"},
      {"complex(real = -3 - 4e-15, imaginary = 0)", true, false, number_fractional, 0, "-3.000000000000004"},
      {"complex(real = 1, imaginary = 1 + 1e-15)", true, false, number_imaginary, 0, "1+1.000000000000001i"},
      // with `missing`, NA and NaN of every numeric kind are faults, in order
      // with the others
      {"c(1, NaN, 2.5)", true, true, number_missing, 1, "NaN", true},
      {"c(1, 2.5, NA)", true, true, number_fractional, 1, "2.5", true},
      {"c(1, NA, 3e9)", true, true, number_missing, 1, "NA", true},
      {"c(0L, 2L, NA)", true, true, number_missing, 2, "NA", true},
      {"c(TRUE, NA)", true, true, number_missing, 1, "NA", true},
      {"c(1+0i, NA_complex_)", true, true, number_missing, 1, "NA", true},
      {"c(1+0i, complex(real = NaN, imaginary = 0))", true, false, number_missing, 1, "NaN", true},
      {"c(-Inf, 0)", true, true, number_beyond_int, 0, "-Inf", true},
      {"as.raw(1:3)", true, true, number_fits, -1, "", true}};
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.code);
    Rcpp::RObject x(r_eval(c.code));
    number_scan s = scan_numbers(x, c.whole, c.int_range, c.missing);
    EXPECT_EQ(s.fault, c.fault);
    EXPECT_EQ(s.index, c.index);
    // The text is checked only when there is a fault, since index -1 names no element.
    if (s.fault != number_fits) EXPECT_EQ(element_text(x, s.index), c.shown);
  }
}

TEST(RNumbers, TextsAndMessages) {
  // number_text spells out the non-finite values, writes 1e10 without an exponent and shows 0.1 +
  // 0.2 as 0.3.
  EXPECT_EQ(number_text(NA_REAL), "NA");
  EXPECT_EQ(number_text(R_NaN), "NaN");
  EXPECT_EQ(number_text(R_PosInf), "Inf");
  EXPECT_EQ(number_text(R_NegInf), "-Inf");
  EXPECT_EQ(number_text(1e10), "10000000000");
  EXPECT_EQ(number_text(0.1 + 0.2), "0.3");
  EXPECT_EQ(whole_number_text(NA_INTEGER), "NA");
  EXPECT_EQ(whole_number_text(-7), "-7");

  Rcpp::RObject x(r_eval("c(1, 1.9, 3e10, 2+1i)"));
  // For a fractional value the message says "a whole number" and not the expected-kind text passed
  // in; the suffix follows the value.
  EXPECT_EQ(number_fault_message("z_col_id", number_scan{number_fractional, 1}, x, true, "an integer vector", " at element 2"),
            "z_col_id: expected a whole number, got 1.9 at element 2");
  // A value beyond the int range uses the expected-kind text and adds the range note.
  EXPECT_EQ(number_fault_message("M", number_scan{number_beyond_int, 2}, x, true, "a single whole number", ""),
            "M: expected a single whole number, got 30000000000 (beyond the range of int)");
  // With whole false, an imaginary value is reported against "a real number", so the expected-kind
  // text may be null here.
  EXPECT_EQ(number_fault_message("alpha", number_scan{number_imaginary, 3}, x, false, 0, ""),
            "alpha: expected a real number, got 2+1i");
  // With whole true, an imaginary value gets "a whole number", whatever expected-kind text is
  // passed.
  EXPECT_EQ(number_fault_message("nd", number_scan{number_imaginary, 3}, x, true, "a single whole number", ""),
            "nd: expected a whole number, got 2+1i");
  Rcpp::RObject codes(r_eval("c(0L, NA)"));
  EXPECT_EQ(number_fault_message("cat_levels_list", number_scan{number_missing, 1}, codes, true, "a whole number",
                                 " at element 1, entry 2"),
            "cat_levels_list: expected a whole number, got NA at element 1, entry 2");
}
