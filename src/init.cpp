/*
 * Registers the sixteen .Call routines with R when the shared library is loaded. CallEntries pairs
 * each routine's name with its address and argument count and ends in a null entry.
 * R_init_Quorvane hands that table to R.
 */
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "entry/routines.h"

// R stores every routine as a DL_FUNC; the casts below are how it is meant to be used.
#pragma GCC diagnostic ignored "-Wcast-function-type"

static const R_CallMethodDef CallEntries[] = {
    {"_Quorvane_detect_nesting", (DL_FUNC)&_Quorvane_detect_nesting, 3},
    {"_Quorvane_multi_fit", (DL_FUNC)&_Quorvane_multi_fit, 34},
    {"_Quorvane_multi_fit_heteroskedastic", (DL_FUNC)&_Quorvane_multi_fit_heteroskedastic, 33},
    {"_Quorvane_multi_logit_fit", (DL_FUNC)&_Quorvane_multi_logit_fit, 32},
    {"_Quorvane_multi_poisson_fit", (DL_FUNC)&_Quorvane_multi_poisson_fit, 32},
    {"_Quorvane_multi_probit_fit", (DL_FUNC)&_Quorvane_multi_probit_fit, 31},
    {"_Quorvane_single_predict", (DL_FUNC)&_Quorvane_single_predict, 8},
    {"_Quorvane_multi_predict", (DL_FUNC)&_Quorvane_multi_predict, 10},
    {"_Quorvane_rescale_beta_mean", (DL_FUNC)&_Quorvane_rescale_beta_mean, 6},
    {"_Quorvane_rescale_beta", (DL_FUNC)&_Quorvane_rescale_beta, 6},
    {"_Quorvane_drawTree", (DL_FUNC)&_Quorvane_drawTree, 16},
    {"_Quorvane_single_fit_heteroskedastic", (DL_FUNC)&_Quorvane_single_fit_heteroskedastic, 31},
    {"_Quorvane_single_fit", (DL_FUNC)&_Quorvane_single_fit, 32},
    {"_Quorvane_single_logit_fit", (DL_FUNC)&_Quorvane_single_logit_fit, 30},
    {"_Quorvane_single_poisson_fit", (DL_FUNC)&_Quorvane_single_poisson_fit, 30},
    {"_Quorvane_single_probit_fit", (DL_FUNC)&_Quorvane_single_probit_fit, 29},
    {NULL, NULL, 0}};

// R calls this function by name on load. The counts in CallEntries must match the argument counts
// in routines.h, because R checks each .Call against them.
extern "C" void R_init_Quorvane(DllInfo* dll) {
  // Only .Call routines are registered; the C, Fortran and external tables are null.
  R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
  // With dynamic symbol lookup off, .Call resolves only the names listed in CallEntries.
  R_useDynamicSymbols(dll, FALSE);
}
