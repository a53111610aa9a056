# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# pattern_bench: Find with patterns that are hard for a matcher, against a plain "*x*".
add_executable(pattern_bench pattern_bench.cpp)
target_link_libraries(pattern_bench PRIVATE kinfile_bench_support kinfile_options)
