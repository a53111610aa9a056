// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

class WindowModule;

// The help viewer (Qt Help), loaded on the first help request.
WindowModule& helpModule();

} // namespace kinfile
