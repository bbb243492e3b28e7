# Installs the benchmark's peers from CRAN into bench/.peers, a library of the
# benchmark's own (never a dependency of the package): dbarts, BART,
# stochtree (with BH and cpp11; several minutes to compile) and coda (for its
# effective sample size estimator). Quick when they are there.
#
#   Rscript bench/install_peers.R [packages]
args <- commandArgs(trailingOnly = TRUE)
root <- normalizePath(file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))), ".."))
lib <- file.path(root, "bench", ".peers")
dir.create(lib, showWarnings = FALSE, recursive = TRUE)
pkgs <- if (length(args)) strsplit(args[1], ",")[[1]] else c("coda", "dbarts", "BART", "stochtree")
have <- function(p) requireNamespace(p, lib.loc = lib, quietly = TRUE)
todo <- pkgs[!vapply(pkgs, have, TRUE)]
if (length(todo)) {
  if (identical(getOption("repos")[["CRAN"]], "@CRAN@")) stop("no CRAN mirror set: set options(repos = c(CRAN = ...)) first")
  cat("installing into", lib, ":", paste(todo, collapse = ", "), "\n")
  .libPaths(c(lib, .libPaths()))
  install.packages(todo, lib = lib, Ncpus = 2L)
}
ok <- vapply(pkgs, have, TRUE)
cat(sprintf("%s %s\n", format(pkgs), ifelse(ok, "installed", "MISSING")), sep = "")
quit(status = if (all(ok)) 0 else 1)
