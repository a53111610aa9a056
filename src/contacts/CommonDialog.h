// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

namespace kinfile {

struct Environment;

// The contact window's invisible common-dialog control, as far as help goes: set the file and
// the command (HelpCommands), then ShowHelp opens the help viewer there. Nothing is read back.
class CommonDialog final : public QObject
{
    Q_OBJECT
public:
    explicit CommonDialog(const Environment& env, QObject* parent = nullptr);

    QString HelpFile;
    int HelpCommand = 0;

    void ShowHelp();

private:
    const Environment& m_env;
};

} // namespace kinfile
