// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

class WindowModule;

// The sync window, with Qt Network and the desktop's secret store, loaded when it is first
// asked for.
WindowModule& syncModule();

} // namespace kinfile
