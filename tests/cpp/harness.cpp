/*
 * Runs R code in the embedded RInside session and converts its results, seeds R's generator for a
 * scope, and diverts R's console into a text connection. capture_console keeps the diverted text
 * in a file-level string, which last_console and expect_error read afterwards, even when f threw.
 */
#include "harness.h"

#include <RInside.h>
#include <gtest/gtest.h>

#include <stdexcept>

SEXP r_eval(const std::string& code) { return RInside::instance().parseEval(code); }

double r_double(const std::string& code) { return Rcpp::as<double>(r_eval(code)); }

std::vector<double> r_doubles(const std::string& code) { return Rcpp::as<std::vector<double> >(r_eval(code)); }

seeded_rng::seeded_rng(int seed) {
  // GetRNGstate loads the freshly seeded state for C-level draws; the destructor's PutRNGstate
  // writes it back to R.
  RInside::instance().parseEvalQ("set.seed(" + std::to_string(seed) + ")");
  GetRNGstate();
}

seeded_rng::~seeded_rng() { PutRNGstate(); }

namespace {
std::string captured;

void begin_capture() {
  // local = FALSE keeps .qv_out in the global environment, where end_capture reads it.
  RInside::instance().parseEvalQ(".qv_out <- character(0); .qv_con <- textConnection('.qv_out', 'w', local = FALSE); sink(.qv_con)");
}

std::string end_capture() {
  RInside::instance().parseEvalQ("sink(); close(.qv_con)");
  Rcpp::CharacterVector lines = r_eval(".qv_out");
  std::string out;
  for (R_xlen_t i = 0; i < lines.size(); ++i) {
    out += Rcpp::as<std::string>(lines[i]);
    out += "\n";
  }
  return out;
}
}  // namespace

std::string capture_console(const std::function<void()>& f) {
  begin_capture();
  try {
    f();
  } catch (...) {
    captured = end_capture();
    throw;
  }
  captured = end_capture();
  return captured;
}

const std::string& last_console() { return captured; }

std::string expect_error(const std::function<void()>& f, const std::string& message) {
  try {
    capture_console(f);
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), message);
    return last_console();
  }
  ADD_FAILURE() << "expected the error \"" << message << "\"";
  return last_console();
}
