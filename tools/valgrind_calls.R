# Runs one small call of each named routine (all registered ones by default),
# for tools/valgrind.sh. The calls are the input fuzzer's valid baselines
# (baselines() in tools/fuzz_inputs.R): a routine added there is covered here
# too. Usage: R -f tools/valgrind_calls.R --args <library> [routine ...]
args <- commandArgs(trailingOnly = TRUE)
lib <- args[1]
library(Quorvane, lib.loc = lib)
# only the definitions of the fuzzer, not its main program
for (e in parse("tools/fuzz_inputs.R", keep.source = FALSE))
  if (is.call(e) && identical(e[[1]], as.name("<-")) && is.call(e[[3]]) && identical(e[[3]][[1]], as.name("function")))
    eval(e, globalenv())
calls <- baselines(make_data())
routines <- if (length(args) > 1) args[-1] else names(calls)
for (r in routines) {
  if (is.null(calls[[r]])) stop("no call for routine ", r, " in baselines() of tools/fuzz_inputs.R")
  fn <- get(paste0("_Quorvane_", r), envir = asNamespace("Quorvane"))
  set.seed(1)
  out <- capture.output(v <- do.call(.Call, c(list(fn), unname(calls[[r]]))))
  # a second call after a refused one: the error path must free what it took
  bad <- calls[[r]]
  bad[[length(bad)]] <- -1L  # print_every, index_offset or z_col_id: refused or used
  out <- capture.output(try(do.call(.Call, c(list(fn), unname(bad))), silent = TRUE))
  cat("called", r, "\n")
}
