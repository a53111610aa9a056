// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kinfile {

struct AppState;
struct ContactFields;
struct Environment;
class ReportEngine;

// The contact as the contact window's boxes show it, or nothing once that window has closed.
using CurrentContact = std::function<std::optional<ContactFields>()>;

// The report dialog: the current record to the printer, or one of the two report templates
// to a window, the printer or a file. Modeless; it stays open after each output until Done.
class frmReport final : public QWidget
{
    Q_OBJECT
public:
    frmReport(const Environment& env, const AppState& state, CurrentContact currentContact,
              QWidget* parent = nullptr);
    ~frmReport() override;

    QGroupBox* fraRptType = nullptr;
    std::array<QRadioButton*, 3> optRptType{};
    QGroupBox* fraDest = nullptr;
    std::array<QRadioButton*, 3> optRptDest{};
    QLabel* lblHelp = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    ReportEngine* CrystalReport1 = nullptr;

    qint16 ReportType = 0;
    qint16 ReportDestination = 0;
    QString AddressReportPath;
    QString PhoneReportPath;

    // The contact window's twelve slots, one line each, as one job on the default printer.
    void PrintCurrentRecord();

private:
    void Form_Load();
    void optRptType_Click(int index);
    void optRptDest_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    const Environment& m_env;
    const AppState& m_state;
    CurrentContact m_currentContact;
};

} // namespace kinfile
