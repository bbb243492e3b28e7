# Runs `body` in a child R process that defines run(long): run(TRUE) is a
# long call printing progress lines, run(FALSE) a short one. Once a line
# matching `pattern` shows that the long call is under way, sends SIGINT and
# expects the long call to end with R's interrupt condition and the short one
# that follows to succeed. Returns the child's progress lines (with
# `with_latency`, the seconds from the signal to the interrupt condition as
# their attribute "latency").
run_and_interrupt <- function(body, pattern, with_latency = FALSE) {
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
    'stamp <- function() writeLines(format(as.numeric(Sys.time()), digits = 15), file.path(args[1], "interrupted_at"))',
    'res <- tryCatch({ run(TRUE); "finished" }, interrupt = function(e) { stamp(); "interrupted" },',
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
  sent <- as.numeric(Sys.time())
  expect_true(tools::pskill(pid, tools::SIGINT))
  expect_true(wait_for(function() file.exists(result_file) && length(readLines(result_file, warn = FALSE)) == 2, 30))
  expect_identical(readLines(result_file), c("interrupted", "ok"))
  stamp_file <- file.path(dir, "interrupted_at")
  latency <- if (file.exists(stamp_file)) as.numeric(readLines(stamp_file)) - sent else NA_real_
  if (with_latency) structure(readLines(progress), latency = latency) else readLines(progress)
}
