# A user interrupt (SIGINT) during a long varying-coefficient fit ends the
# call with R's interrupt condition; R carries on normally afterwards.

test_that("SIGINT ends a running multi_fit with R's interrupt condition", {
  skip_on_os("windows")
  lines <- run_and_interrupt(c(
    'n <- 2000; X <- matrix(runif(n * 5), n); z <- rnorm(n); Y <- X[, 1] + z * X[, 2] + rnorm(n)',
    'run <- function(long) .Call(Quorvane:::`_Quorvane_multi_fit`, Y, matrix(1L, 5, 2), rbind(1, z), t(X),',
    '  matrix(integer(0), 0, 0), matrix(numeric(0), 0, 0), matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0),',
    '  NULL, NULL, NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, c(100L, 100L), c(0.95, 0.95), c(2, 2), c(0, 0),',
    '  c(0.05, 0.05), 1, 3, 0.1, if (long) 100000L else 2L, 0L, 1L, FALSE, FALSE, long, 5L)'), "MCMC Iteration: 10 of")
  last <- tail(grep("MCMC Iteration", lines, value = TRUE), 1)
  k <- as.integer(sub("^  MCMC Iteration: ([0-9]+) of.*$", "\\1", last))
  expect_lt(k, 50000)
})
