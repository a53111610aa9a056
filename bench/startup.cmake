# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# startup_bench: Kinfile's start-up against bare_window, a bare Qt Widgets window of the same
# build, each run under an X server of its own with a window manager.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KINFILE_XCB REQUIRED IMPORTED_TARGET xcb xcb-damage)
add_executable(bare_window bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets kinfile_options)
add_executable(startup_bench startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE kinfile_bench_support PkgConfig::KINFILE_XCB kinfile_options)
add_dependencies(startup_bench kinfile bare_window)
