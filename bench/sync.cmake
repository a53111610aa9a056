# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# kinfile_sync_bench: sync of 10,000 contacts with Radicale, and a no-change sync against a
# single listing of the address book's ETags.
add_executable(kinfile_sync_bench sync_bench.cpp)
target_link_libraries(kinfile_sync_bench PRIVATE kinfile_sync kinfile_bench_support kinfile_options)
target_compile_definitions(kinfile_sync_bench PRIVATE
    KINFILE_FAKE_DAV="${PROJECT_SOURCE_DIR}/tests/sync/fake_dav.py")
