#ifndef QUORVANE_NUMBER_TEXT_H
#define QUORVANE_NUMBER_TEXT_H

#include <cmath>
#include <sstream>
#include <string>

// A double as the messages show it: up to `digits` significant digits (7,
// as R prints a number), and the special values as R prints them (NaN, Inf,
// -Inf).
inline std::string number_text(double x, int digits = 7) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  std::ostringstream s;
  s.precision(digits);
  s << x;
  return s.str();
}

#endif
