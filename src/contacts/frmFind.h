// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kinfile {

struct AppState;

// The find dialog: a text and one of the twelve fields. OK hands them back through
// FindText and FindField and unloads the dialog; Cancel (or the close box) sets FindField
// to FindCancelled and only hides it, so that the next find shows what was left in it.
class frmFind final : public QDialog
{
    Q_OBJECT
public:
    frmFind(AppState& state, QWidget* parent);

    QLabel* Label1 = nullptr;
    QLineEdit* txtFind = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lstFind = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // True after OK: the dialog is to be unloaded, not shown again.
    bool isUnloaded() const { return m_unloaded; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    AppState& m_state;
    bool m_unloaded = false;
};

} // namespace kinfile
