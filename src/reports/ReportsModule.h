// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

class WindowModule;

// The report dialog and the printer (Qt Print Support), loaded when the dialog is first asked
// for.
WindowModule& reportsModule();

} // namespace kinfile
