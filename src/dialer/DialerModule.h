// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

class WindowModule;

// The dialer and its setup (Qt Serial Port), loaded when either is first asked for.
WindowModule& dialerModule();

} // namespace kinfile
