# Routines registered so far, with their argument counts.
registered_routines <- c(
  "_Quorvane_detect_nesting" = 3,
  "_Quorvane_multi_fit" = 34,
  "_Quorvane_multi_fit_heteroskedastic" = 33,
  "_Quorvane_multi_logit_fit" = 32,
  "_Quorvane_multi_poisson_fit" = 32,
  "_Quorvane_multi_probit_fit" = 31,
  "_Quorvane_single_predict" = 8,
  "_Quorvane_multi_predict" = 10,
  "_Quorvane_rescale_beta_mean" = 6,
  "_Quorvane_rescale_beta" = 6,
  "_Quorvane_single_fit_heteroskedastic" = 31,
  "_Quorvane_single_fit" = 32,
  "_Quorvane_single_logit_fit" = 30,
  "_Quorvane_single_poisson_fit" = 30,
  "_Quorvane_single_probit_fit" = 29,
  "_Quorvane_drawTree" = 16
)

test_that("the library registers its routines and turns off dynamic lookup", {
  dll <- getLoadedDLLs()[["Quorvane"]]
  expect_false(is.null(dll))
  expect_false(dll[["dynamicLookup"]])
  routines <- getDLLRegisteredRoutines("Quorvane")$.Call
  expect_equal(sort(as.character(names(routines))), sort(as.character(names(registered_routines))))
  for (nm in names(registered_routines)) expect_equal(routines[[nm]]$numParameters, registered_routines[[nm]])
})
