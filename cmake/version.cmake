# Writes OUT: cli::VersionText() with VERSION and, when SOURCE_DIR is a
# git checkout, the commit (", modified" with uncommitted changes). The file is
# only rewritten when its text changes, so a build without a new commit
# recompiles nothing.
set(text "lottery ${VERSION}")
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --show-toplevel --short=12 HEAD
                OUTPUT_VARIABLE lines RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(commit "")
if(rc EQUAL 0)
  string(REPLACE "\n" ";" lines "${lines}")
  list(GET lines 0 top)
  list(GET lines -1 commit)
  # A source tree inside some other checkout is no checkout of its own.
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(NOT top STREQUAL source)
    set(commit "")
  endif()
endif()
if(commit)
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND NOT changes STREQUAL "")
    set(commit "${commit}, modified")
  endif()
  set(text "${text} (commit ${commit})")
endif()
file(WRITE "${OUT}.new"
     "#include \"cli/version.h\"\n"
     "namespace cli {\n"
     "const char* VersionText() { return \"${text}\"; }\n"
     "}  // namespace cli\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
