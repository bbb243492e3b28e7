# Extra warnings for the project's own build (used through R_MAKEVARS_USER).
CXXFLAGS += -Wall -Wextra
CXX14FLAGS += -Wall -Wextra
