# Runs the testthat suite against the package installed in R_LIBS and writes
# "passed failed" to the file named by the first argument.
args <- commandArgs(trailingOnly = TRUE)
library(testthat)
res <- testthat::test_dir("tests/testthat", package = "Quorvane", load_package = "installed",
                          stop_on_failure = FALSE, reporter = "summary")
df <- as.data.frame(res)
passed <- sum(df$passed)
failed <- sum(df$failed) + sum(df$error)
writeLines(paste(passed, failed), args[1])
