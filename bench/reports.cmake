# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# report_bench: both report templates written to PDF on generated contact books.
add_executable(report_bench report_bench.cpp)
target_link_libraries(report_bench PRIVATE kinfile_reports kinfile_bench_support kinfile_options)
