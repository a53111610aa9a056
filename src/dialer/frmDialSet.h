// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kinfile {

struct AppState;
struct Environment;

// The dialer's setup window: which serial port the modem is on and the line's speed,
// kept in the per-user settings store when OK is pressed.
class frmDialSet final : public QWidget
{
    Q_OBJECT
public:
    frmDialSet(const Environment& env, AppState& state, QWidget* parent = nullptr);
    ~frmDialSet() override;

    QGroupBox* fraPort = nullptr;
    std::array<QRadioButton*, 4> optPort{};
    QLabel* lblBaud = nullptr;
    QComboBox* cboBPS = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void optPort_Click(int index);
    void cboBPS_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    const Environment& m_env;
    AppState& m_state;
    // What Load found wrong with the stored entries, told once the window is on the screen.
    QStringList m_loadFaults;
};

} // namespace kinfile
