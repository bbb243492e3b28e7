# A user interrupt (SIGINT) during a logit fit or a prediction ends the call
# with R's interrupt condition; R carries on normally afterwards.

test_that("SIGINT ends a running logit fit with R's interrupt condition", {
  skip_on_os("windows")
  lines <- run_and_interrupt(c(
    'n <- 2000; X <- matrix(runif(n * 5, -1, 1), n); Y <- rbinom(n, 1, plogis(X[, 1]))',
    'run <- function(long) .Call(Quorvane:::`_Quorvane_single_logit_fit`, Y, matrix(1L, 5, 1), t(X),',
    '  matrix(integer(0), 0, 0), matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0), NULL, NULL, NULL, NULL,',
    '  2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, 100L, 0.95, 2, 0, 0.1, if (long) 100000L else 2L, 0L, 1L, 100L,',
    '  FALSE, FALSE, long, 5L)'), "MCMC Iteration: 10 of")
  last <- tail(grep("MCMC Iteration", lines, value = TRUE), 1)
  expect_lt(as.integer(sub("^  MCMC Iteration: ([0-9]+) of.*$", "\\1", last)), 50000)
})

test_that("SIGINT ends a running prediction with R's interrupt condition", {
  skip_on_os("windows")
  lines <- run_and_interrupt(c(
    'X <- matrix(runif(50), 1)',
    'tr <- "1 r 0 0.5 0\\n2 m -1 \\n3 m 2 \\n"',
    'run <- function(long) .Call(Quorvane:::`_Quorvane_single_predict`,',
    '  rep(list(rep(tr, 200)), if (long) 100000L else 2L), X, matrix(integer(0), 0, 0), 200L, "binomial", "logit",',
    '  long, 50L)'), "Iteration: 100 of")
  last <- tail(grep("Iteration", lines, value = TRUE), 1)
  expect_lt(as.integer(sub("^  Iteration: ([0-9]+) of.*$", "\\1", last)), 50000)
})

test_that("SIGINT while stored trees are read ends the prediction with R's interrupt condition", {
  skip_on_os("windows")
  # print_every beyond the draw count: after the first draw only the checks
  # made while texts are read can see the interrupt
  lines <- run_and_interrupt(c(
    'X <- matrix(runif(50), 1); Z <- matrix(1, 1, 50)',
    'tr <- "1 r 0 0.5 0\\n2 m -1 \\n3 m 2 \\n"',
    'run <- function(long) .Call(Quorvane:::`_Quorvane_multi_predict`,',
    '  rep(list(list(rep(tr, 200))), if (long) 200000L else 2L), Z, X, matrix(integer(0), 0, 0), 200L,',
    '  "gaussian", "identity", FALSE, long, .Machine$integer.max)'), "Iteration: 1 of")
  expect_identical(lines, "  Iteration: 1 of 200000")
})
