// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A module as another build of Kinfile would make it: its reports entry refuses this
// program's interface version, and it has no dialer entry at all.
extern "C" __attribute__((visibility("default"))) void* kinfile_reports_module(int version)
{
    (void)version;
    return nullptr;
}
