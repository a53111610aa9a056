// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kinfile {

struct AppState;
struct Environment;
class CommonDialog;
class DataControl;
struct Failure;
class frmFind;
class DatabaseMaintenance;

// The contact window: one record of Person at a time in twelve slots bound to its fields,
// the data control's arrows along the bottom, six command buttons and three menus.
class frmKinfile final : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 12; // one slot for each field
    // One of the request signals below.
    using Request = void (frmKinfile::*)();

    frmKinfile(const Environment& env, AppState& state, QWidget* parent = nullptr);
    ~frmKinfile() override;

    // The record store opens the file once the window has loaded, before it is shown.
    void openDatabase();

    DataControl* Data1 = nullptr;
    std::array<QLabel*, SlotCount> lblLabels{};
    std::array<QWidget*, SlotCount> txtFields{}; // QPlainTextEdit for Comments, else QLineEdit

    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdFind = nullptr;

    CommonDialog* CommonDialog1 = nullptr;

    // Compact and Repair, as the Tools menu runs them.
    DatabaseMaintenance& maintenance();

    QString slotText(int slot) const;
    void setSlotText(int slot, const QString& text);

signals:
    // Menu items whose windows are not the contact window's own: the shell opens them.
    void reportsRequested();     // File, Print Reports...
    void dialerSetupRequested(); // Tools, Dialer Setup
    void dialRequested();        // Tools, Dial Phone Number
    void aboutRequested();       // Help, About
    void importRequested();      // Tools, Import Contacts...
    void exportRequested();      // Tools, Export Contacts...
    // vCard or CSV files dropped on the window.
    void contactFilesDropped(const QStringList& files);
    void syncRequested(); // Tools, Synchronize Contacts...

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildSlots(QWidget* client);
    void buildButtons(QWidget* client);
    void buildMenus();
    // A Tools item after the maintenance items that announces `request` when chosen; the
    // first of them brings a separator.
    void addToolsRequest(const char* name, const QString& caption, Request request);
    // The Help menu's contents, keyword search and help on using help.
    void connectHelpMenu();

    void Form_Load();
    void Form_Activate();
    void txtFields_GotFocus(int index);
    void txtFields_LostFocus(int index);
    void txtFields_KeyPress(int index, int keyAscii);
    int Data1_Error(int dataErr);
    void Data1_Validate(int action, bool save);
    void Data1_Reposition();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void cmdFind_Click();
    void mnuToolsCompact_Click();
    void mnuToolsRepair_Click();

    // Update's save and the move to the saved record, with one repair of empty key fields.
    void saveAndShowSaved();
    void reportFailure(const QString& what, const Failure& error);
    // A save refused: the contact named by the key typed in the slots, `advice` after a
    // refusal of its own values.
    void reportNotSaved(const Failure& error, const QString& advice);
    QString shownContact() const;

    int slotOf(QObject* object) const;
    // Accepts a drag of contact files, and announces them when they are dropped.
    bool takeContactFiles(QEvent* event);

    QMenu* mnuFile = nullptr;
    QMenu* mnuToolS = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuFileRpt = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuToolDialSetup = nullptr;
    QAction* mnuToolDial = nullptr;
    QAction* mnuToolsCompact = nullptr;
    QAction* mnuToolsRepair = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpSearch = nullptr;
    QAction* mnuHelpHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;
    bool m_toolsRequestsBegun = false;

    const Environment& m_env;
    AppState& m_state;

    // The search under way, kept for Find Next.
    QString FindCriteria;
    bool FindPending = false;
    QPointer<frmFind> m_findDialog;
    std::unique_ptr<DatabaseMaintenance> m_maintenance;
};

} // namespace kinfile
