# A rule draw on a large level graph can run for a long time (a loop-erased
# random walk over a path of 10^4 levels takes about n^2 steps): it checks
# for a user interrupt as it goes, so SIGINT ends the fit promptly.

test_that("SIGINT ends a fit stuck in a walk over a 10^4-level path graph", {
  skip_on_os("windows")
  lines <- run_and_interrupt(c(
    'K <- 10000L; n <- 2000L; lv <- sample.int(K, n, replace = TRUE) - 1L; Y <- (lv %% 2) + rnorm(n)',
    'path <- cbind(0:(K - 2), 1:(K - 1), 1)',
    # a line that fills the output buffer, then the fit's first tree walks
    'ready <- function() { cat(strrep(" ", 8192), "\\nfit starts\\n"); flush(stdout()) }',
    'run <- function(long) if (long) { ready(); fit(long) } else fit(long)',
    'fit <- function(long) .Call(Quorvane:::`_Quorvane_single_fit`, Y, matrix(1L, 1, 1),',
    '  matrix(numeric(0), 0, 0), matrix(lv, 1), matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0), NULL,',
    '  list(0:(K - 1)), if (long) list(path) else NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, 50L, 0.95, 2,',
    '  0, 0.05, 1, 3, 0.1, if (long) 1000L else 2L, 0L, 1L, FALSE, FALSE, FALSE, 1L)'),
    "fit starts", with_latency = TRUE)
  # a single walk over the whole path takes far longer than this (and the
  # fit's 1000 iterations hours): the interrupt ended it
  expect_lt(attr(lines, "latency"), 10)
})
