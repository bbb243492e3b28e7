# Every registered routine has a help page under its own name that shows the
# .Call form, documents each argument in the order of the call, and has
# examples that call the routine (R CMD check runs them).

help_routines <- c(
  detect_nesting = 3, multi_fit = 34, multi_fit_heteroskedastic = 33, multi_logit_fit = 32,
  multi_poisson_fit = 32, multi_probit_fit = 31, single_predict = 8, multi_predict = 10,
  rescale_beta_mean = 6, rescale_beta = 6, drawTree = 16, single_fit_heteroskedastic = 31,
  single_fit = 32, single_logit_fit = 30, single_poisson_fit = 30, single_probit_fit = 29
)

rd_sections <- function(rd, tag) rd[vapply(rd, function(s) identical(attr(s, "Rd_tag"), tag), NA)]
rd_text <- function(x) paste(unlist(x), collapse = "")

# The parsed page whose aliases include the topic.
rd_page <- function(db, topic) {
  has <- vapply(db, function(rd) topic %in% vapply(rd_sections(rd, "\\alias"), rd_text, ""), NA)
  expect_equal(sum(has), 1, info = topic)
  db[[which(has)[1]]]
}

test_that("help finds a page for every registered routine, under both names", {
  registered <- names(getDLLRegisteredRoutines("Quorvane")$.Call)
  expect_setequal(paste0("_Quorvane_", names(help_routines)), registered)
  for (topic in c(names(help_routines), registered, "tree_text", "structure_lists", "Quorvane")) {
    expect_length(help(topic, package = "Quorvane"), 1)
  }
})

test_that("each page shows its call, documents every argument in order and calls the routine in its examples", {
  db <- tools::Rd_db("Quorvane")
  for (topic in names(help_routines)) {
    rd <- rd_page(db, topic)
    call <- gsub("\\s+", " ", rd_text(rd_sections(rd, "\\usage")))
    head <- sprintf(".Call(Quorvane:::`_Quorvane_%s`,", topic)
    expect_true(grepl(head, call, fixed = TRUE), info = topic)
    in_call <- strsplit(gsub("^.*?`,|\\)\\s*$", "", call), ",")[[1]]
    in_call <- trimws(in_call[nzchar(trimws(in_call))])
    items <- Filter(function(s) identical(attr(s, "Rd_tag"), "\\item"), rd_sections(rd, "\\arguments")[[1]])
    documented <- trimws(unlist(strsplit(vapply(items, function(it) rd_text(it[[1]]), ""), ",")))
    expect_equal(documented, in_call, info = topic)
    expect_length(in_call, help_routines[[topic]])
    examples <- rd_text(rd_sections(rd, "\\examples"))
    expect_true(grepl(sprintf("_Quorvane_%s`", topic), examples, fixed = TRUE), info = topic)
  }
})
