// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kinfile {

struct AppState;
struct Environment;
class SerialPort;
class ThreeStateCheckBox;

// The dialer: offers the current record's voice and data numbers, optionally with the
// long-distance prefix and the area code, and dials the chosen one through the modem.
class frmDialer final : public QWidget
{
    Q_OBJECT
public:
    // How long the modem has to answer the hang-up sent when the window opens.
    static constexpr int AnswerWaitMs = 1000;

    frmDialer(const Environment& env, AppState& state, QWidget* parent = nullptr);
    ~frmDialer() override;

    QCheckBox* chkUse1 = nullptr;
    ThreeStateCheckBox* chkAC = nullptr;
    QGroupBox* fraNumber = nullptr;
    std::array<QRadioButton*, 2> optDialNum{};
    QPushButton* cmdDial = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblModem = nullptr;
    QLabel* lblMsg = nullptr;

    SerialPort* MSComm1() const { return m_port.get(); }
    // True while the answer to the hang-up is being collected.
    bool awaitingAnswer() const { return m_answerTimer.isActive(); }

public slots:
    // The contact window has moved to another record: the options, and the number that Dial
    // dials, follow it, so that what is dialled is always what is shown.
    void recordMoved();

private:
    void Form_Load();
    void chkUse1_Click();
    void chkAC_Click();
    void optDialNum_Click(int index);
    void cmdDial_Click();
    void cmdCancel_Click();

    // Sends the hang-up and collects the answer without holding up the window.
    void startModemCheck();
    void answerArrived();
    void endModemCheck();

    // Sets up and opens the port with the stored settings; tells the user why it did not open.
    bool openPort();
    void reportPortFailure(const QString& reason);
    void showNumbers();
    QString composed(int index) const;

    const Environment& m_env;
    AppState& m_state;
    std::unique_ptr<SerialPort> m_port;
    QTimer m_answerTimer;
    QByteArray m_answer;
    int m_chosen = -1; // the number option chosen in this opening
};

} // namespace kinfile
