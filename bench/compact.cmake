# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# kinfile_compact_bench: Compact against a bare VACUUM INTO of the same generated books.
add_executable(kinfile_compact_bench compact_bench.cpp)
target_link_libraries(kinfile_compact_bench PRIVATE kinfile_bench_support kinfile_options)
