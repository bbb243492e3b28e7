# multi_predict with its arguments in order; tZ, tX_cont and tX_cat hold one
# column per observation (transposed), as the routine expects.
qv_multi_predict <- function(draws, tZ, tX_cont, tX_cat = matrix(integer(0), 0, 0), M, family = "gaussian",
                             link = "identity", heteroskedastic = FALSE, verbose = FALSE, print_every = 1L) {
  .Call(Quorvane:::`_Quorvane_multi_predict`, draws, tZ, tX_cont, tX_cat, M, family, link, heteroskedastic,
        verbose, print_every)
}

# The link-scale fit of every draw from coefficient draws: for draw d and
# observation j, the sum over r of tZ[r, j] * beta[d, j, r] (beta nd x n x R,
# as "raw_beta" of multi_predict and "beta_test" of the varying-coefficient
# samplers).
vc_linear_predictor <- function(beta, tZ) {
  nd <- dim(beta)[1]
  out <- matrix(0, nd, ncol(tZ))
  for (r in seq_len(nrow(tZ))) out <- out + rep(tZ[r, ], each = nd) * beta[, , r, drop = FALSE][, , 1]
  out
}

# A varying-coefficient fit's test output recomputed from its stored trees
# ("trees", saved with save_trees) on its test data: "beta_test" against
# "raw_beta", "fit_test" against "fit" (or, for a probit fit, whose pair
# multi_predict refuses, the betas alone through the identity link) and,
# with heteroskedastic, "sigma_test" against "sigma".
expect_vc_fit_reproduced <- function(fit, tZ_test, tX_cont_test, tX_cat_test, M, family, link,
                                     heteroskedastic = FALSE, tolerance = 1e-12) {
  probit <- family == "binomial" && link == "probit"
  pred <- qv_multi_predict(fit$trees, tZ_test, tX_cont_test, tX_cat_test, M,
                           if (probit) "gaussian" else family, if (probit) "identity" else link, heteroskedastic,
                           print_every = 1000L)
  expect_identical(dim(pred$raw_beta), dim(fit$beta_test))
  expect_lt(max(abs(pred$raw_beta - fit$beta_test)), tolerance)
  if (!probit) expect_lt(max(abs(pred$fit - fit$fit_test)), tolerance)
  if (heteroskedastic) expect_lt(max(abs(pred$sigma - fit$sigma_test)), tolerance)
  invisible(pred)
}
