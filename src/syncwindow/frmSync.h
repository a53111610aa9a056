// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <atomic>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;

namespace kinfile {

struct AppState;
struct Environment;
struct SyncReport;
class SecretStore;

// Tools, Synchronize Contacts...: the address book's server and user name (kept in the
// settings store, group "Sync"), the password (kept only in the desktop's secret store,
// when the user asks and one runs), Synchronize with its progress, and the last result.
class frmSync final : public QWidget
{
    Q_OBJECT
public:
    frmSync(const Environment& env, const AppState& state, SecretStore* secrets,
            QWidget* parent = nullptr);
    ~frmSync() override;

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkRemember = nullptr;
    QPushButton* cmdSync = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* prgSync = nullptr;
    QLabel* lblStatus = nullptr;
    QPlainTextEdit* txtResult = nullptr;
    // In the place of txtResult until the first sync.
    QLabel* lblNever = nullptr;
    QStackedWidget* stkResult = nullptr;

    bool isRunning() const { return m_worker != nullptr; }

signals:
    // A sync has finished and may have changed the book: its record set is to be read again.
    void synchronized();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void Form_Load();
    void cmdSync_Click();
    void cmdClose_Click();
    void start(const QString& server, const QString& user, const QString& password);
    void finished(const SyncReport& report, const QString& server, const QString& user,
                  const QString& password, const QString& previousAddressBook);
    void setRunning(bool running);
    void showResult(const QString& text);
    QString secretKey() const;

    const Environment& m_env;
    const AppState& m_state;
    SecretStore* m_secrets;
    QThread* m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_allowSwitch = false; // the user said to sync with another address book
    // Why the password could not be kept, shown again beside the sync's outcome.
    QString m_secretNotice;
};

} // namespace kinfile
