# Fuzz build (scripts/fuzz): the program's libraries and one libFuzzer target per tests/fuzz/fuzz_<name>.cpp,
# all compiled by clang with the address and undefined-behaviour sanitizers. Any sanitizer report stops
# the run, so that it counts as a finding.
option(SUITE_FUZZ "Build the fuzz targets of tests/fuzz (clang only)" OFF)
if(SUITE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SUITE_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); use scripts/fuzz")
    endif()
    # -O1 and line tables only, as libFuzzer's own guide builds: the findings still name file and line,
    # and the build compiles much faster than at -O2 with full debug information.
    add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -O1 -gline-tables-only)
    add_link_options(-fsanitize=address,undefined)
endif()
