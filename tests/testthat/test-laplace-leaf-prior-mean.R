# The leaf prior N(mu0, tau^2) of the Laplace-approximated ensembles enters
# the Newton search for each leaf's mode, so a leaf prior mean other than 0
# moves the posterior as it should. With alpha = 0 no tree ever splits: the
# fit of M one-leaf trees is a single number f with prior N(M mu0, M tau^2),
# whose exact posterior a one-dimensional quadrature gives.

leaf_prior_data <- function() {
  n <- 50
  list(
    n = n,
    X = matrix(seq(-1, 1, length.out = n), n, 1),
    y01 = as.integer((1:n) %% 5 < 2),          # 20 ones in 50
    ycount = rep(c(0L, 1L, 2L, 1L, 0L), 10),   # mean count 0.8
    resid = 0.8 * sin(1:n * 1.7)               # the variance model's residual
  )
}

# Posterior mean and sd of f under the prior N(m, s^2), on a fine grid.
quadrature_posterior <- function(loglik, m, s) {
  g <- seq(m - 12 * s, m + 12 * s, length.out = 20001)
  lp <- dnorm(g, m, s, log = TRUE) + vapply(g, loglik, 0)
  w <- exp(lp - max(lp))
  w <- w / sum(w)
  mu <- sum(w * g)
  c(mean = mu, sd = sqrt(sum(w * (g - mu)^2)))
}

test_that("a leaf prior mean moves one-leaf fits to the exact posterior", {
  d <- leaf_prior_data()
  one <- matrix(1, d$n, 1)
  nd <- 4000L
  burn <- 100L
  # total prior N(total, 0.5^2), split over M trees
  cases <- list(
    list("logit, one tree", "logit", 1L, 1),
    list("logit, five trees", "logit", 5L, 1),
    list("Poisson, one tree", "poisson", 1L, log(10)),
    list("Poisson, five trees", "poisson", 5L, log(10)),
    list("varying-coefficient logit, one tree", "multi_logit", 1L, 1),
    list("varying-coefficient Poisson, five trees", "multi_poisson", 5L, log(10)),
    list("log-variance, one tree", "log_variance", 1L, log(0.25)),
    list("varying-coefficient log-variance, one tree", "multi_log_variance", 1L, log(0.25))
  )
  loglik <- list(
    logit = function(v) sum(dbinom(d$y01, 1, plogis(v), log = TRUE)),
    poisson = function(v) sum(dpois(d$ycount, exp(v), log = TRUE)),
    log_variance = function(v) sum(dnorm(d$resid, 0, exp(v / 2), log = TRUE))
  )
  for (cs in cases) {
    family <- cs[[2]]
    M <- cs[[3]]
    total <- cs[[4]]
    mu0 <- total / M
    tau <- 0.5 / sqrt(M)
    set.seed(11)
    f <- switch(family,
      logit = qlogis(qv_single_logit_fit(d$y01, X = d$X, M = M, alpha = 0, mu0 = mu0, tau = tau, nd = nd,
                                         burn = burn)$fit_train[, 1]),
      poisson = log(qv_single_poisson_fit(d$ycount, X = d$X, M = M, alpha = 0, mu0 = mu0, tau = tau, nd = nd,
                                          burn = burn)$fit_train[, 1]),
      multi_logit = qlogis(qv_multi_logit_fit(d$y01, one, X = d$X, M = M, alpha = 0, mu0 = mu0, tau = tau, nd = nd,
                                              burn = burn)$fit_train[, 1]),
      multi_poisson = log(qv_multi_poisson_fit(d$ycount, one, X = d$X, M = M, alpha = 0, mu0 = mu0, tau = tau,
                                               nd = nd, burn = burn)$fit_train[, 1]),
      log_variance = {
        fit <- qv_single_fit_heteroskedastic(d$resid, X = d$X, M = c(0L, M), alpha = c(0, 0), mu0 = c(0, mu0),
                                             tau = c(1, tau), nd = nd, burn = burn)
        2 * log(fit$sigma_train[-seq_len(burn), 1])
      },
      multi_log_variance = {
        fit <- qv_multi_fit_heteroskedastic(d$resid, one, X = d$X, M = c(0L, M), alpha = c(0, 0), mu0 = c(0, mu0),
                                            tau = c(1, tau), nd = nd, burn = burn)
        2 * log(fit$sigma_train[-seq_len(burn), 1])
      })
    exact <- quadrature_posterior(loglik[[sub("^multi_", "", family)]], total, 0.5)
    expect_equal(length(f), nd, info = cs[[1]])
    expect_lt(abs(mean(f) - exact[["mean"]]) / exact[["sd"]], 0.15, label = paste(cs[[1]], ": mean off by (sd)"))
    expect_lt(abs(sd(f) / exact[["sd"]] - 1), 0.10, label = paste(cs[[1]], ": relative error of the sd"))
  }
})
