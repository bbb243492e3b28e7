/*
 * Checks R for a user interrupt and turns one into Rcpp's interrupt exception rather than letting
 * the check jump out of C++ code.
 */
#include "model/interrupt.h"

#include <Rcpp.h>
#include <R_ext/Utils.h>

namespace {
void check_interrupt_fn(void*) { R_CheckUserInterrupt(); }
}  // namespace

void check_user_interrupt() {
  if (R_ToplevelExec(check_interrupt_fn, NULL) == FALSE) throw Rcpp::internal::InterruptedException();
}
