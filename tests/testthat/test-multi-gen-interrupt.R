# A user interrupt (SIGINT) during a long varying-coefficient logit, Poisson
# or heteroskedastic fit ends the call with R's interrupt condition; R
# carries on normally afterwards.

test_that("SIGINT ends a running multi_logit_fit, multi_poisson_fit and multi_fit_heteroskedastic", {
  skip_on_os("windows")
  data <- 'n <- 2000; X <- matrix(runif(n * 5), n); z <- rnorm(n); Y <- rbinom(n, 1, plogis(X[, 1] + z * X[, 2]))'
  no_data <- 'matrix(integer(0), 0, 0), matrix(numeric(0), 0, 0), matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0),'
  structure <- 'NULL, NULL, NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,'
  gen <- function(routine) c(data,
    paste0('run <- function(long) .Call(Quorvane:::`_Quorvane_', routine, '`, Y, matrix(1L, 5, 2), rbind(1, z), t(X),'),
    no_data, structure,
    'c(50L, 50L), c(0.95, 0.95), c(2, 2), c(0, 0), c(0.1, 0.1), if (long) 100000L else 2L, 0L, 1L, 100L,',
    'FALSE, FALSE, long, 5L)')
  hetero <- c(data,
    'run <- function(long) .Call(Quorvane:::`_Quorvane_multi_fit_heteroskedastic`, as.numeric(Y), matrix(1L, 5, 2),',
    'matrix(1L, 5, 1), rbind(1, z), t(X),', no_data, structure,
    'c(50L, 50L, 20L), rep(0.95, 3), rep(2, 3), rep(0, 3), c(0.05, 0.05, 0.2), if (long) 100000L else 2L, 0L, 1L,',
    '100L, FALSE, FALSE, long, 5L)')
  for (body in list(gen("multi_logit_fit"), gen("multi_poisson_fit"), hetero)) {
    lines <- run_and_interrupt(body, "MCMC Iteration: 10 of")
    last <- tail(grep("MCMC Iteration", lines, value = TRUE), 1)
    expect_lt(as.integer(sub("^  MCMC Iteration: ([0-9]+) of.*$", "\\1", last)), 50000)
  }
})
