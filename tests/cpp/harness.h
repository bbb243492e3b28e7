#ifndef QUORVANE_TEST_HARNESS_H
#define QUORVANE_TEST_HARNESS_H

// Helpers for C++ tests that run inside an embedded R session.

#include <RcppArmadillo.h>

#include <functional>
#include <string>

// Evaluates R code in the global environment.
SEXP r_eval(const std::string& code);
double r_double(const std::string& code);
std::vector<double> r_doubles(const std::string& code);

// Sets R's seed and holds R's generator state while in scope.
class seeded_rng {
public:
  explicit seeded_rng(int seed);
  ~seeded_rng();
};

// Runs f with R's console output diverted and returns what it printed. An
// exception thrown by f is rethrown after the output is restored; the text
// printed so far is then in last_console().
std::string capture_console(const std::function<void()>& f);
const std::string& last_console();

// Runs f, expecting an exception with exactly this message; returns the
// console output printed before it.
std::string expect_error(const std::function<void()>& f, const std::string& message);

#endif
