# A user interrupt (SIGINT) during a long fit, a long prediction or a long
# read of stored trees ends the call with R's interrupt condition; R carries
# on normally afterwards (run_and_interrupt in helper-interrupt.R).
#
# Each case gives the child's code (defining run(long)), the progress line
# that shows the long call under way, and what the progress lines must show.

# The argument groups the fits share, as code for the child.
empty_data <- 'matrix(integer(0), 0, 0), matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0),'
empty_multi_data <- paste('matrix(integer(0), 0, 0), matrix(numeric(0), 0, 0), matrix(numeric(0), 0, 0),',
                          'matrix(integer(0), 0, 0),')
structure_args <- 'NULL, NULL, NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,'
iterations <- 'if (long) 100000L else 2L, 0L, 1L,'

# The last progress line matching `pattern` (its number captured) shows a
# count below `limit`: the call stopped long before its end.
stopped_before <- function(pattern, limit) {
  function(lines) {
    last <- tail(grep(pattern, lines, value = TRUE), 1)
    expect_lt(as.integer(sub(paste0("^  ", pattern, ": ([0-9]+) of.*$"), "\\1", last)), limit)
  }
}
fit_stopped <- stopped_before("MCMC Iteration", 50000)

# A fit of `routine` on the child's data: arguments `head`, then the empty
# test data, the structure arguments, `priors`, the iteration counts (long:
# 100000 iterations) and `tail`.
fit_case <- function(routine, data, head, priors, tail, empty = empty_data) {
  list(name = routine, pattern = "MCMC Iteration: 10 of", check = fit_stopped, body = c(
    data, paste0('run <- function(long) .Call(Quorvane:::`_Quorvane_', routine, '`, ', head), empty, structure_args,
    priors, iterations, tail))
}
single_data <- 'n <- 2000; X <- matrix(runif(n * 5, -1, 1), n)'
multi_data <- 'n <- 2000; X <- matrix(runif(n * 5), n); z <- rnorm(n)'
binary_data <- paste(multi_data, '; Y <- rbinom(n, 1, plogis(X[, 1] + z * X[, 2]))')
multi_gen_fit <- function(routine) {
  fit_case(routine, binary_data, 'Y, matrix(1L, 5, 2), rbind(1, z), t(X),',
           'c(50L, 50L), c(0.95, 0.95), c(2, 2), c(0, 0), c(0.1, 0.1),', '100L, FALSE, FALSE, long, 5L)',
           empty = empty_multi_data)
}

tree_text <- 'tr <- "1 r 0 0.5 0\\n2 m -1 \\n3 m 2 \\n"'

interrupt_cases <- list(
  fit_case("single_fit", paste(single_data, '; Y <- X[, 1] + rnorm(n)'), 'Y, matrix(1L, 5, 1), t(X),',
           '200L, 0.95, 2, 0, 0.05, 1, 3, 0.1,', 'FALSE, FALSE, long, 5L)'),
  fit_case("single_fit_heteroskedastic", paste(single_data, '; Y <- X[, 1] + exp(X[, 2]) * rnorm(n)'),
           'Y, matrix(1L, 5, 1), matrix(1L, 5, 1), t(X),',
           'c(100L, 20L), c(0.95, 0.95), c(2, 2), c(0, 0), c(0.05, 0.2),', '100L, FALSE, FALSE, long, 5L)'),
  fit_case("single_logit_fit", paste(single_data, '; Y <- rbinom(n, 1, plogis(X[, 1]))'),
           'Y, matrix(1L, 5, 1), t(X),', '100L, 0.95, 2, 0, 0.1,', '100L, FALSE, FALSE, long, 5L)'),
  fit_case("multi_fit", paste(multi_data, '; Y <- X[, 1] + z * X[, 2] + rnorm(n)'),
           'Y, matrix(1L, 5, 2), rbind(1, z), t(X),',
           'c(100L, 100L), c(0.95, 0.95), c(2, 2), c(0, 0), c(0.05, 0.05), 1, 3, 0.1,', 'FALSE, FALSE, long, 5L)',
           empty = empty_multi_data),
  multi_gen_fit("multi_logit_fit"),
  multi_gen_fit("multi_poisson_fit"),
  fit_case("multi_fit_heteroskedastic", binary_data,
           'as.numeric(Y), matrix(1L, 5, 2), matrix(1L, 5, 1), rbind(1, z), t(X),',
           'c(50L, 50L, 20L), rep(0.95, 3), rep(2, 3), rep(0, 3), c(0.05, 0.05, 0.2),',
           '100L, FALSE, FALSE, long, 5L)', empty = empty_multi_data),
  list(name = "single_predict", pattern = "Iteration: 100 of", check = stopped_before("Iteration", 50000), body = c(
    'X <- matrix(runif(50), 1)', tree_text,
    'run <- function(long) .Call(Quorvane:::`_Quorvane_single_predict`,',
    '  rep(list(rep(tr, 200)), if (long) 100000L else 2L), X, matrix(integer(0), 0, 0), 200L, "binomial", "logit",',
    '  long, 50L)')),
  # print_every beyond the draw count: after the first draw only the checks
  # made while texts are read can see the interrupt
  list(name = "multi_predict while stored trees are read", pattern = "Iteration: 1 of",
       check = function(lines) expect_identical(lines, "  Iteration: 1 of 200000"), body = c(
    'X <- matrix(runif(50), 1); Z <- matrix(1, 1, 50)', tree_text,
    'run <- function(long) .Call(Quorvane:::`_Quorvane_multi_predict`,',
    '  rep(list(list(rep(tr, 200))), if (long) 200000L else 2L), Z, X, matrix(integer(0), 0, 0), 200L,',
    '  "gaussian", "identity", FALSE, long, .Machine$integer.max)'))
)

for (case in interrupt_cases) {
  test_that(paste("SIGINT ends a running", case$name, "with R's interrupt condition"), {
    skip_on_os("windows")
    case$check(run_and_interrupt(case$body, case$pattern))
  })
}
