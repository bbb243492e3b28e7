#ifndef QUORVANE_ROUTINES_H
#define QUORVANE_ROUTINES_H

#include <Rinternals.h>

#include "entry/entry_point.h"

// The .Call routines registered by R_init_Quorvane, with their argument
// counts; each wraps one library function (see the files of this folder).
extern "C" {
SEXP _Quorvane_detect_nesting(QV_SEXPS_3);
SEXP _Quorvane_multi_fit(QV_SEXPS_34);
SEXP _Quorvane_multi_fit_heteroskedastic(QV_SEXPS_33);
SEXP _Quorvane_multi_logit_fit(QV_SEXPS_32);
SEXP _Quorvane_multi_poisson_fit(QV_SEXPS_32);
SEXP _Quorvane_multi_probit_fit(QV_SEXPS_31);
SEXP _Quorvane_single_predict(QV_SEXPS_8);
SEXP _Quorvane_multi_predict(QV_SEXPS_10);
SEXP _Quorvane_rescale_beta_mean(QV_SEXPS_6);
SEXP _Quorvane_rescale_beta(QV_SEXPS_6);
SEXP _Quorvane_drawTree(QV_SEXPS_16);
SEXP _Quorvane_single_fit_heteroskedastic(QV_SEXPS_31);
SEXP _Quorvane_single_fit(QV_SEXPS_32);
SEXP _Quorvane_single_logit_fit(QV_SEXPS_30);
SEXP _Quorvane_single_poisson_fit(QV_SEXPS_30);
SEXP _Quorvane_single_probit_fit(QV_SEXPS_29);
}

#endif
