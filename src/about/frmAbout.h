// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace kinfile {

struct Environment;

// The About box: the program's name, version and comments, the credits, and the machine's
// total physical memory. OK is both the default and the cancel button.
class frmAbout final : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(const Environment& env, QWidget* parent = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblProgName = nullptr;
    QLabel* lblCredits = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* lblOther = nullptr;
    QFrame* Line2 = nullptr;
    QLabel* lblMemAvail1 = nullptr;
    QLabel* lblMemAvailDisp = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();

    const Environment& m_env;
};

} // namespace kinfile
