# The processor benchmark: Google Benchmark, microseconds per audio block. Not a test.

find_package (benchmark QUIET)

file (GLOB TAVREL_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/bench/*.cpp")

if (benchmark_FOUND AND TAVREL_BENCH_SOURCES)
    add_executable (tavrel_benchmark ${TAVREL_BENCH_SOURCES})
    target_include_directories (tavrel_benchmark PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_libraries (tavrel_benchmark PRIVATE tavrel_model tavrel_engine tavrel_ui tavrel_juce benchmark::benchmark)
    tavrel_warnings (tavrel_benchmark)
endif()
