#ifndef QUORVANE_INTERRUPT_H
#define QUORVANE_INTERRUPT_H

// Raises Rcpp::internal::InterruptedException when R has a pending user
// interrupt (checked through R_CheckUserInterrupt inside R_ToplevelExec).
// Draws no random number: long loops call it every so many steps.
void check_user_interrupt();

#endif
