# A user interrupt (SIGINT) during a logit fit or a prediction ends the call
# with R's interrupt condition; R carries on normally afterwards.

run_and_interrupt <- function(body, pattern) {
  dir <- tempfile("qv_sigint")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  child <- file.path(dir, "child.R")
  writeLines(c(
    'args <- commandArgs(TRUE)',
    'writeLines(as.character(Sys.getpid()), file.path(args[1], "pid"))',
    'suppressMessages(library(Quorvane))',
    'set.seed(1)',
    body,
    'res <- tryCatch({ run(TRUE); "finished" }, interrupt = function(e) "interrupted",',
    '                error = function(e) paste("error:", conditionMessage(e)))',
    'after <- tryCatch({ run(FALSE); "ok" }, error = function(e) "failed")',
    'writeLines(c(res, after), file.path(args[1], "result"))'
  ), child)
  progress <- file.path(dir, "progress")
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(child), shQuote(dir)),
          stdout = progress, stderr = FALSE, wait = FALSE,
          env = paste0("R_LIBS=", shQuote(paste(.libPaths(), collapse = ":"))))
  pid_file <- file.path(dir, "pid")
  result_file <- file.path(dir, "result")
  wait_for <- function(cond, seconds) {
    for (k in seq_len(seconds * 20)) {
      if (cond()) return(TRUE)
      Sys.sleep(0.05)
    }
    FALSE
  }
  running <- function() file.exists(progress) && any(grepl(pattern, readLines(progress, warn = FALSE)))
  expect_true(wait_for(running, 60))
  pid <- as.integer(readLines(pid_file))
  on.exit(if (!file.exists(result_file)) tools::pskill(pid, tools::SIGKILL), add = TRUE)
  expect_true(tools::pskill(pid, tools::SIGINT))
  expect_true(wait_for(function() file.exists(result_file) && length(readLines(result_file, warn = FALSE)) == 2, 30))
  expect_identical(readLines(result_file), c("interrupted", "ok"))
  readLines(progress)
}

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
