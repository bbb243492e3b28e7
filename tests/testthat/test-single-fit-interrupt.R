# A user interrupt (SIGINT) during a long fit ends the call with R's interrupt
# condition; R carries on normally afterwards.

test_that("SIGINT ends a running fit with R's interrupt condition", {
  skip_on_os("windows")
  dir <- tempfile("qv_sigint")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  child <- file.path(dir, "child.R")
  writeLines(c(
    'args <- commandArgs(TRUE)',
    'writeLines(as.character(Sys.getpid()), file.path(args[1], "pid"))',
    'suppressMessages(library(Quorvane))',
    'set.seed(1)',
    'n <- 2000; X <- matrix(runif(n * 5, -1, 1), n); Y <- X[, 1] + rnorm(n)',
    'fit <- function(nd, verbose) .Call(Quorvane:::`_Quorvane_single_fit`, Y, matrix(1L, 5, 1), t(X),',
    '  matrix(integer(0), 0, 0), matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0), NULL, NULL, NULL, NULL,',
    '  2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, 200L, 0.95, 2, 0, 0.05, 1, 3, 0.1, nd, 0L, 1L, FALSE, FALSE,',
    '  verbose, 5L)',
    'res <- tryCatch({ fit(100000L, TRUE); "finished" }, interrupt = function(e) "interrupted",',
    '                error = function(e) paste("error:", conditionMessage(e)))',
    'after <- tryCatch({ fit(2L, FALSE); "ok" }, error = function(e) "failed")',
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
  running <- function() file.exists(progress) && any(grepl("MCMC Iteration: 10 of", readLines(progress, warn = FALSE)))
  expect_true(wait_for(running, 60))
  pid <- as.integer(readLines(pid_file))
  on.exit(if (!file.exists(result_file)) tools::pskill(pid, tools::SIGKILL), add = TRUE)
  expect_true(tools::pskill(pid, tools::SIGINT))
  expect_true(wait_for(function() file.exists(result_file) && length(readLines(result_file, warn = FALSE)) == 2, 30))
  expect_identical(readLines(result_file), c("interrupted", "ok"))
  # the fit stopped long before its 100000 iterations
  last <- tail(grep("MCMC Iteration", readLines(progress), value = TRUE), 1)
  k <- as.integer(sub("^  MCMC Iteration: ([0-9]+) of.*$", "\\1", last))
  expect_lt(k, 50000)
})
