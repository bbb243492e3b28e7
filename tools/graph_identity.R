# Fixed-seed results of fits and prior trees on large level graphs (a
# 4-nearest-neighbour graph of 2,000 levels) under the walk-based cut types 2
# and 3, for checking that a change of the graph code leaves every draw where
# it was. The cases take seconds with a fast build, minutes with a slow one.
#
#   Rscript --vanilla tools/graph_identity.R snapshot <library> <file.rds>
#   Rscript --vanilla tools/identity.R compare <before.rds> <after.rds>

source(file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))), "qv_calls.R"))

graph_identity <- function(lib, file) {
  suppressPackageStartupMessages(library(Quorvane, lib.loc = lib))
  K <- 2000L
  edges <- qv_knn_graph(K, seed = 7)
  set.seed(11)
  n <- 1500L
  X <- matrix(runif(3 * n), n, 3)
  lv <- sample.int(K, n, replace = TRUE) - 1L
  y <- sin(pi * X[, 1]) + (lv %% 7 < 3) + rnorm(n, sd = 0.5)
  z <- rnorm(n)
  tXc <- t(X)
  tXk <- matrix(lv, 1)
  empty_int <- matrix(integer(0), 0, 0)
  empty_num <- matrix(numeric(0), 0, 0)
  cuts <- lapply(1:3, function(j) seq(0.02, 0.98, by = 0.02))
  call <- function(routine, args, seed) {
    set.seed(seed)
    fn <- get(paste0("_Quorvane_", routine), envir = asNamespace("Quorvane"))
    invisible(capture.output(v <- do.call(.Call, c(list(fn), args))))
    v
  }
  out <- list()
  for (cut_type in 2:3) {
    out[[paste("single_fit", cut_type)]] <- call("single_fit", list(
      y, matrix(1L, 4, 1), tXc, tXk, empty_num, empty_int, cuts, list(0:(K - 1)), list(edges), NULL,
      cut_type, FALSE, 0.5, 1, FALSE, 3L, FALSE, 20L, 0.95, 2, 0, 0.3, 1, 3, 0.1,
      10L, 10L, 1L, TRUE, TRUE, FALSE, 100L), 100 + cut_type)
    out[[paste("multi_fit", cut_type)]] <- call("multi_fit", list(
      y + z, matrix(1L, 4, 2), rbind(1, z), tXc, tXk, empty_num, empty_num, empty_int, cuts, list(0:(K - 1)),
      list(edges), NULL, cut_type, FALSE, 0.5, 1, FALSE, 3L, FALSE, c(10L, 8L), c(0.95, 0.95), c(2, 2), c(0, 0),
      c(0.3, 0.3), 1, 3, 0.1, 8L, 8L, 1L, TRUE, TRUE, FALSE, 100L), 200 + cut_type)
    out[[paste("drawTree", cut_type)]] <- call("drawTree", list(
      tXc, tXk, matrix(1L, 4, 1), cuts, list(0:(K - 1)), list(edges), NULL, cut_type, FALSE, 3L, FALSE,
      0.95, 0.5, 20L, FALSE, 100L), 300 + cut_type)
  }
  saveRDS(out, file)
  cat(sprintf("%d cases saved to %s\n", length(out), file))
}

args <- commandArgs(TRUE)
if (length(args) == 3 && args[1] == "snapshot") {
  graph_identity(args[2], args[3])
} else {
  stop("usage: graph_identity.R snapshot <library> <file.rds>")
}
