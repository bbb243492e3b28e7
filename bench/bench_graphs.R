# Level graphs the size of maps: a Gaussian single-ensemble fit with five
# continuous predictors and one categorical predictor of K levels carrying a
# graph (the symmetric 4-nearest-neighbour graph of K random points, or a
# near-square grid; both one connected piece), under each cut type, against
# the same fit with the predictor unstructured (no graph), measured side by
# side; the cost of one partition against K (prior trees on the categorical
# predictor alone); and the peak memory of the fits at the largest K. Every
# run is a child R process, the configurations interleaved in a new random
# order in each repetition. A fit cell gives the minimum and median ms per
# iteration over the repetitions and its time over the unstructured fit's in
# the same repetition (median, minimum and maximum of those ratios); every
# fit also runs with 2 iterations, so that (T(full) - T(2)) / (iterations -
# 2) gives the time of an iteration with the call's set-up (laying out the
# graph, preparing the data) left out, and the same ratios of those. The
# partition table gives the minimum over the repetitions. The 1-minute load
# average is sampled before every run and its range printed with each table.
#
#   Rscript bench/bench_graphs.R [sizes] [iterations] [repetitions] [graphs]
#   e.g. Rscript bench/bench_graphs.R 100,500,2000,10000 50 3 knn,grid
#
# The outcome is Friedman's function of the five continuous predictors plus a
# smooth field over the levels' positions in the unit square,
# QV_LEVEL_EFFECT * sin(2 pi u) cos(2 pi v) (default QV_LEVEL_EFFECT = 5, a
# field of sd 2.5 beside a noise sd of 1 and Friedman's sd of about 4.9), so
# that splits on the level predictor are kept and the graph's cuts run all
# through the fit; QV_LEVEL_EFFECT=0 gives an outcome that ignores the levels.
# The fit table counts the splits on the level predictor per kept draw.
# QV_LIB points at the build to time (default .lib); QV_CUTS restricts the
# cut types (e.g. QV_CUTS=2,3; 0 is the unstructured fit); QV_FITS=0 skips
# the fits (and their memory), QV_PARTITIONS=0 the per-partition table.

args <- commandArgs(trailingOnly = TRUE)
this_file <- normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)))
root <- dirname(dirname(this_file))
source(file.path(root, "tools", "qv_calls.R"))

# ---------------------------------------------------------------------------
# Child: one fit (or one batch of prior trees) in a fresh process.
#   --child fit <lib> <graph> <K> <cut_type> <iterations>
#   --child partition <lib> <graph> <K> <cut_type> <trees>
# prints "seconds peak_kb splits" (fit: splits on the level predictor per kept
# draw; partition: splits over all prior trees)

graph_edges <- function(kind, K) {
  if (kind == "knn") return(qv_knn_graph(K, seed = 1))
  rows <- floor(sqrt(K))
  while (K %% rows != 0) rows <- rows - 1
  qv_grid_graph(rows, K %/% rows)
}

# level positions in the unit square, for a smooth effect over the map
level_points <- function(kind, K) {
  if (kind == "knn") return(qv_knn_points(K, seed = 1))
  rows <- floor(sqrt(K))
  while (K %% rows != 0) rows <- rows - 1
  cols <- K %/% rows
  cbind(((0:(K - 1)) %/% cols + 0.5) / rows, ((0:(K - 1)) %% cols + 0.5) / cols)
}

peak_kb <- function() {
  s <- readLines("/proc/self/status")
  as.numeric(gsub("[^0-9]", "", grep("^VmHWM", s, value = TRUE)))
}

run_child <- function(a) {
  what <- a[1]; lib <- a[2]; kind <- a[3]; K <- as.integer(a[4]); cut_type <- as.integer(a[5]); count <- as.integer(a[6])
  suppressMessages(library(Quorvane, lib.loc = lib))
  edges <- if (cut_type == 0L) NULL else list(graph_edges(kind, K))
  empty_int <- matrix(integer(0), 0, 0)
  empty_num <- matrix(numeric(0), 0, 0)
  if (what == "fit") {
    n <- 10000L
    set.seed(42)
    X <- matrix(runif(5 * n), n, 5)
    lv <- sample.int(K, n, replace = TRUE) - 1L
    pts <- level_points(kind, K)
    effect <- as.numeric(Sys.getenv("QV_LEVEL_EFFECT", "5"))
    f <- 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5] +
      effect * sin(2 * pi * pts[lv + 1, 1]) * cos(2 * pi * pts[lv + 1, 2])
    y <- f + rnorm(n)
    y_s <- (y - min(y)) / diff(range(y)) - 0.5
    M <- 50L
    burn <- count %/% 2L
    nd <- count - burn
    t0 <- proc.time()[["elapsed"]]
    fit <- .Call("_Quorvane_single_fit", y_s, matrix(1L, 6, 1), t(X), matrix(lv, 1), empty_num, empty_int,
                 qv_cutpoints(X), list(0:(K - 1)), edges, NULL, max(cut_type, 1L), FALSE, 0.5, 1, FALSE, 3L, FALSE,
                 M, 0.95, 2, 0, 0.5 / (2 * sqrt(M)), sd(y_s), 3, var(y_s) * qchisq(0.1, 3) / 3,
                 as.integer(nd), as.integer(burn), 1L, FALSE, FALSE, FALSE, 100L, PACKAGE = "Quorvane")
    secs <- proc.time()[["elapsed"]] - t0
    cat(secs, peak_kb(), sum(fit$var_count[, 6]) / nd, "\n")
  } else {
    # prior trees on the categorical predictor alone: every split a partition
    set.seed(7)
    t0 <- proc.time()[["elapsed"]]
    out <- .Call("_Quorvane_drawTree", empty_num, matrix(0:(K - 1), 1), matrix(1L, 1, 1), NULL, list(0:(K - 1)),
                 edges, NULL, max(cut_type, 1L), FALSE, 3L, FALSE, 0.95, 1, count, FALSE, 100L,
                 PACKAGE = "Quorvane")
    secs <- proc.time()[["elapsed"]] - t0
    cat(secs, peak_kb(), sum(out$num_leafs - 1), "\n")
  }
}

if (length(args) >= 1 && args[1] == "--child") {
  run_child(args[-1])
  quit(save = "no")
}

# ---------------------------------------------------------------------------
# Parent

sizes <- if (length(args) >= 1) as.integer(strsplit(args[1], ",")[[1]]) else c(100L, 500L, 2000L, 10000L)
iters <- if (length(args) >= 2) as.integer(args[2]) else 50L
reps <- if (length(args) >= 3) as.integer(args[3]) else 3L
graphs <- if (length(args) >= 4) strsplit(args[4], ",")[[1]] else c("knn", "grid")
lib <- Sys.getenv("QV_LIB", file.path(root, ".lib"))
cuts <- if (nzchar(Sys.getenv("QV_CUTS"))) as.integer(strsplit(Sys.getenv("QV_CUTS"), ",")[[1]]) else 0:4

child <- function(what, kind, K, cut_type, count) {
  qv_load_sample()
  out <- system2(file.path(R.home("bin"), "Rscript"),
                 c("--vanilla", shQuote(this_file), "--child", what, shQuote(lib), kind, K, cut_type, count),
                 stdout = TRUE, stderr = FALSE)
  v <- if (length(out)) suppressWarnings(as.numeric(strsplit(trimws(tail(out, 1)), " +")[[1]])) else NA
  if (length(v) < 3 || anyNA(v)) c(NA, NA, NA) else v
}

cat(sprintf(paste("library %s; n = 10^4, p = 5 + 1, M = 50, %d iterations, minimum of %d interleaved runs;",
                  "level effect %s\n"), lib, iters, reps, Sys.getenv("QV_LEVEL_EFFECT", "5")))
label <- function(ct) if (ct == 0) "none" else paste("cut", ct)
qv_bench_stamp("bench_graphs.R")

fit_rows <- list()
nc <- length(cuts)
if (Sys.getenv("QV_FITS", "1") != "0") for (kind in graphs) for (K in sizes) {
  res <- array(NA_real_, c(reps, nc, 3))
  short <- matrix(NA_real_, reps, nc)  # seconds of the same fit with 2 iterations
  for (r in seq_len(reps)) for (k in sample(2 * nc)) {
    j <- (k - 1) %% nc + 1
    if (k > nc) short[r, j] <- child("fit", kind, K, cuts[j], 2L)[1] else res[r, j, ] <- child("fit", kind, K, cuts[j], iters)
  }
  ms <- matrix(1000 * res[, , 1] / iters, reps)
  per <- matrix(1000 * (res[, , 1] - short) / (iters - 2), reps)
  mb <- apply(res[, , 2, drop = FALSE], 2, max) / 1024
  has_base <- 0 %in% cuts
  ratio <- if (has_base) ms / ms[, cuts == 0] else ms * NA
  iratio <- if (has_base) per / per[, cuts == 0] else per * NA
  for (j in seq_along(cuts)) {
    fit_rows[[length(fit_rows) + 1]] <- data.frame(
      graph = kind, K = K, cut = label(cuts[j]), min_ms = min(ms[, j]), median_ms = median(ms[, j]),
      ratio_median = median(ratio[, j]), ratio_min = min(ratio[, j]), ratio_max = max(ratio[, j]),
      set_up_s = median(short[, j]), iter_median_ms = median(per[, j]), iter_ratio_median = median(iratio[, j]),
      iter_ratio_min = min(iratio[, j]), iter_ratio_max = max(iratio[, j]), level_splits = mean(res[, j, 3]),
      peak_mb = mb[j], extra_mb = mb[j] - if (has_base) mb[cuts == 0] else NA)
  }
  cat(sprintf("%-4s K = %5d: %s\n", kind, K,
              paste(sprintf("%s %.2f ms x%.2f (%.2f-%.2f), per iteration x%.2f (%.2f-%.2f)", vapply(cuts, label, ""),
                            apply(ms, 2, min), apply(ratio, 2, median), apply(ratio, 2, min), apply(ratio, 2, max),
                            apply(iratio, 2, median), apply(iratio, 2, min), apply(iratio, 2, max)),
                    collapse = ", ")))
}
if (length(fit_rows)) {
  cat(paste("\nms per iteration (minimum, median over the repetitions) and the ratio to the unstructured fit",
            "within a repetition (median, min, max); the same with the set-up left out (iter_*; set_up_s: median",
            "seconds of the 2-iteration call); splits on the level predictor per kept draw (mean over the runs);",
            "peak memory (MB) of each fit's process\n"))
  print(do.call(rbind, fit_rows), row.names = FALSE, digits = 3)
  cat(qv_load_summary(), "\n")
}
load_mark <- length(qv_load_samples)

if (Sys.getenv("QV_PARTITIONS", "1") != "0") {
  part_rows <- list()
  for (kind in graphs) for (K in sizes) {
    trees <- as.integer(max(5, 20000 %/% K))
    res <- array(NA_real_, c(reps, length(cuts), 3))
    for (r in seq_len(reps)) for (j in seq_along(cuts)) res[r, j, ] <- child("partition", kind, K, cuts[j], trees)
    for (j in seq_along(cuts)) {
      secs <- min(res[, j, 1])
      splits <- res[which.min(res[, j, 1]), j, 3]
      part_rows[[length(part_rows) + 1]] <- data.frame(graph = kind, K = K, cut = label(cuts[j]), splits = splits,
                                                       ms_per_partition = 1000 * secs / splits)
    }
  }
  cat("\ncost of one partition (prior trees on the categorical predictor alone, max(5, 20000 / K) trees)\n")
  print(do.call(rbind, part_rows), row.names = FALSE, digits = 3)
  cat(qv_load_summary(load_mark), "\n")
}
qv_bench_stamp("done")
