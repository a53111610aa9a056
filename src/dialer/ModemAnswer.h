// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace kinfile {

// What a modem sent, made fit for a one-line label: the lines received joined by a space,
// blank lines and control characters left out. The bytes are taken as Latin-1, as the modem sends
// them.
QString modemAnswerText(const QByteArray& received);

// True once a line "OK" or "ERROR" has arrived: the modem has finished its answer.
bool modemAnswerComplete(const QByteArray& received);

} // namespace kinfile
