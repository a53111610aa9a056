# pattern_bench: Find with patterns that are hard for a matcher, against a plain "*x*".
add_executable(pattern_bench pattern_bench.cpp)
target_link_libraries(pattern_bench PRIVATE kinfile_bench_support kinfile_options)
