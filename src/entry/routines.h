#ifndef QUORVANE_ROUTINES_H
#define QUORVANE_ROUTINES_H

#include <Rinternals.h>

// The .Call routines registered by R_init_Quorvane; each wraps one library
// function (see the files of this folder).
extern "C" {
SEXP _Quorvane_detect_nesting(SEXP X_catSEXP, SEXP KSEXP, SEXP index_offsetSEXP);
SEXP _Quorvane_multi_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                         SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                         SEXP, SEXP);
SEXP _Quorvane_multi_fit_heteroskedastic(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                         SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                         SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP _Quorvane_multi_logit_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                               SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                               SEXP, SEXP);
SEXP _Quorvane_multi_poisson_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                 SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                 SEXP, SEXP);
SEXP _Quorvane_multi_probit_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                SEXP);
SEXP _Quorvane_single_predict(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP _Quorvane_multi_predict(SEXP tree_draws, SEXP tZ, SEXP tX_cont, SEXP tX_cat, SEXP M, SEXP family, SEXP link,
                             SEXP heteroskedastic, SEXP verbose, SEXP print_every);
SEXP _Quorvane_rescale_beta_mean(SEXP beta_input, SEXP y_mean, SEXP y_sd, SEXP z_mean, SEXP z_sd, SEXP z_col_id);
SEXP _Quorvane_rescale_beta(SEXP beta_input, SEXP y_mean, SEXP y_sd, SEXP z_mean, SEXP z_sd, SEXP z_col_id);
SEXP _Quorvane_drawTree(SEXP tX_cont, SEXP tX_cat, SEXP incl_mat, SEXP cutpoints_list, SEXP cat_levels_list,
                        SEXP edge_mat_list, SEXP nest_list, SEXP cut_type, SEXP nest_v, SEXP nest_v_option,
                        SEXP nest_c, SEXP alpha, SEXP beta, SEXP nd, SEXP verbose, SEXP print_every);
SEXP _Quorvane_single_fit_heteroskedastic(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                          SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                          SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP _Quorvane_single_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                          SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                          SEXP, SEXP);
SEXP _Quorvane_single_logit_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP _Quorvane_single_poisson_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                  SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP _Quorvane_single_probit_fit(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                 SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP,
                                 SEXP);
}

#endif
