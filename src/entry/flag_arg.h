#ifndef QUORVANE_FLAG_ARG_H
#define QUORVANE_FLAG_ARG_H

#include <Rcpp.h>

#include <string>

// A TRUE/FALSE argument of an entry point. Rcpp reads NA as TRUE; every
// wrapper converts its bool arguments here instead, so that NA (and a value
// of other than one element) stops with a message naming the argument:
//   bool verbose = flag_arg(verboseSEXP, "verbose");
inline bool flag_arg(SEXP x, const char* name) {
  if (Rf_xlength(x) != 1 || (TYPEOF(x) != LGLSXP && TYPEOF(x) != INTSXP && TYPEOF(x) != REALSXP))
    throw std::runtime_error(std::string(name) + " must be TRUE or FALSE");
  int v = Rcpp::as<int>(Rcpp::LogicalVector(x));
  if (v == NA_LOGICAL) throw std::runtime_error(std::string(name) + " must be TRUE or FALSE, not NA");
  return v != 0;
}

#endif
