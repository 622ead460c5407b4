# libFuzzer targets: one executable for each tests/fuzz/*Fuzzer.cpp, named fuzz_<stem>.
# Each reads its seed corpus from tests/fuzz/corpus/<stem> and its dictionary from
# tests/fuzz/<stem>.dict when present. ctest runs each for a short fixed number of
# runs; scripts/fuzz.sh runs them for as long as asked.

set (TAVREL_FUZZ_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz")
set (TAVREL_FUZZ_CI_RUNS 500 CACHE STRING "Mutations each fuzz target runs under ctest")

file (GLOB TAVREL_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS "${TAVREL_FUZZ_DIR}/*Fuzzer.cpp")

add_library (tavrel_fuzz_support OBJECT "${TAVREL_FUZZ_DIR}/FuzzSupport.cpp")
target_include_directories (tavrel_fuzz_support PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_link_libraries (tavrel_fuzz_support PUBLIC tavrel_model tavrel_engine tavrel_ui)
tavrel_warnings (tavrel_fuzz_support)

# The seed maker writes each target's corpus with the product's own writers.
add_executable (tavrel_fuzz_seeds "${TAVREL_FUZZ_DIR}/FuzzSeeds.cpp")
target_link_libraries (tavrel_fuzz_seeds PRIVATE
    tavrel_fuzz_support tavrel_test_sim tavrel_model tavrel_engine tavrel_ui tavrel_juce)
tavrel_warnings (tavrel_fuzz_seeds)

foreach (source IN LISTS TAVREL_FUZZ_TARGET_SOURCES)
    get_filename_component (stem "${source}" NAME_WE)
    string (REGEX REPLACE "Fuzzer$" "" stem "${stem}")
    set (target fuzz_${stem})

    add_executable (${target} "${source}")
    target_link_libraries (${target} PRIVATE
        tavrel_fuzz_support tavrel_test_sim tavrel_model tavrel_engine tavrel_ui tavrel_juce)
    target_link_options (${target} PRIVATE -fsanitize=fuzzer)
    tavrel_warnings (${target})

    add_test (NAME ${target}
              COMMAND "${TAVREL_FUZZ_DIR}/run-fuzz-target.sh" $<TARGET_FILE:${target}>
                      "${TAVREL_FUZZ_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/fuzz-work/${stem}"
                      -runs=${TAVREL_FUZZ_CI_RUNS} -seed=1)
    set_tests_properties (${target} PROPERTIES LABELS fuzz TIMEOUT 600)
endforeach()

# Every fuzz target in one build target, for test.sh and scripts/fuzz.sh.
add_custom_target (tavrel_fuzz_targets)
foreach (source IN LISTS TAVREL_FUZZ_TARGET_SOURCES)
    get_filename_component (stem "${source}" NAME_WE)
    string (REGEX REPLACE "Fuzzer$" "" stem "${stem}")
    add_dependencies (tavrel_fuzz_targets fuzz_${stem})
endforeach()
