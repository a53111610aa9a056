// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Shell.h"

#include "CreateContactDatabase.h"
#include "ModuleLibraries.h"
#include "Splash.h"
#include "about/frmAbout.h"
#include "base/Platform.h"
#include "contacts/ContactTransfer.h"
#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "store/Maintenance.h"
#include "ui/EnterPressesButton.h"
#include "ui/MessageService.h"
#include "windowkit/ContactBoxes.h"
#include "windowkit/FailureMessage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <functional>

namespace kinfile {

Shell::Shell(const Environment& env, QObject* parent) : QObject(parent), m_env(env)
{
    m_env.help = this;
    if (!m_env.modules) {
        m_ownModules = std::make_unique<ModuleLibraries>(programDirectory());
        m_env.modules = m_ownModules.get();
    }
    new EnterPressesButton(this);
}

Shell::~Shell()
{
    delete m_contacts;
}

bool Shell::Main()
{
    // 1. The database file lies in the book's folder.
    m_state.DatabasePath = m_env.bookFolder() + QStringLiteral("/kinfile.mdb");

    // 2. The splash screen, without waiting for it.
    Splash splash;
    splash.show();
    QApplication::processEvents();

    // A link to a book that has gone is not replaced by a new book: the user is told where
    // it points, so that the book can be put back there.
    const QFileInfo book(m_state.DatabasePath);
    if (book.isSymLink() && !book.exists())
        m_env.messages->show(
            tr("The database file %1 is a link to %2, which is not there.")
                    .arg(QDir::toNativeSeparators(m_state.DatabasePath),
                         QDir::toNativeSeparators(book.symLinkTarget())) +
                QStringLiteral("\n\n") +
                tr("Put the contact book back at %1, or remove the link to start a new book, "
                   "then start Kinfile again.")
                    .arg(QDir::toNativeSeparators(book.symLinkTarget())),
            MessageStyle::Critical);

    // 3. A new, empty book when there is none. A file that is there is never touched here.
    // A link whose file is missing gets its backup back (it lies beside that file), never a new
    // book through the link.
    if (!QFileInfo::exists(m_state.DatabasePath)) {
        const bool dangling = QFileInfo(m_state.DatabasePath).isSymLink();
        // A compaction cut off after it renamed the book leaves the whole book in the
        // backup: that is put back, not replaced by an empty book.
        const QString backup = backupPathOf(m_state.DatabasePath);
        const Result<bool> restored = restoreBookFromBackup(m_state.DatabasePath, backup);
        if (!restored) {
            showFailure(*m_env.messages,
                        tr("The database file is not present, and the backup %1 could not be "
                           "put back in its place.")
                            .arg(QDir::toNativeSeparators(backup)),
                        restored.failure(), QString(),
                        tr("Kinfile will close and leave both files as they are."));
            return false;
        }
        if (*restored)
            m_env.messages->show(
                tr("The database file is not present.") + QStringLiteral("\r\n") +
                    tr("Your contacts have been restored from the backup kinfile.bak."),
                MessageStyle::Information);
        else if (!dangling && !CreateContactDatabase(m_env))
            return false;
    }

    // 4. The contact window loads, and the record store opens the file.
    m_contacts = new frmKinfile(m_env, m_state);
    wireWindows();
    m_contacts->openDatabase();

    // 5. Shown without waiting.
    m_contacts->show();
    m_contacts->activateWindow();
    // The request to show the window goes out now, and what the window had posted to itself
    // is done while the window manager frames and maps it: otherwise that work waits until
    // this returns and then stands between the window's map and its first paint, while the
    // window's area still shows the splash screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // 6. The splash screen goes when this returns.
    splash.close();
    return true;
}

void Shell::wireWindows()
{
    // Each request of the contact window shows its window, made when it is not open.
    // A new menu window is one more line here.
    const auto opens = [this](frmKinfile::Request request, ModuleId module, const QString& name) {
        connect(m_contacts, request, this, [this, module, name] {
            if (WindowModule* loaded = loadModule(module))
                showModuleWindow(*loaded, name);
        });
    };
    opens(&frmKinfile::reportsRequested, ModuleId::Reports, QStringLiteral("frmReport"));
    opens(&frmKinfile::dialerSetupRequested, ModuleId::Dialer, QStringLiteral("frmDialSet"));
    // The dialer follows the contact window's record while it is open. Its module is loaded
    // apart, so its window is reached through its slot by name.
    connect(m_contacts, &frmKinfile::dialRequested, this, [this] {
        WindowModule* loaded = loadModule(ModuleId::Dialer);
        QWidget* dialer = loaded ? showModuleWindow(*loaded, QStringLiteral("frmDialer")) : nullptr;
        if (dialer && !dialer->property("kinfileFollows").toBool()) {
            dialer->setProperty("kinfileFollows", true);
            connect(m_contacts->Data1, &DataControl::reposition, dialer,
                    [dialer] { QMetaObject::invokeMethod(dialer, "recordMoved"); });
        }
    });
    connect(m_contacts, &frmKinfile::aboutRequested, this, [this] {
        m_windows.show(QStringLiteral("frmAbout"), [this] { return new frmAbout(m_env); });
    });
    // Import and export work on the contact window's book and read it again afterwards.
    ContactTransfer::attach(m_env, m_state, m_contacts);
    opens(&frmKinfile::syncRequested, ModuleId::Sync, QStringLiteral("frmSync"));
}

WindowModule* Shell::loadModule(ModuleId id)
{
    const Result<WindowModule*> module = m_env.modules->module(id);
    if (!module) {
        m_env.messages->show(module.errorText(), MessageStyle::Critical);
        return nullptr;
    }
    (*module)->addServices(m_env);
    return *module;
}

QWidget* Shell::showModuleWindow(WindowModule& module, const QString& name)
{
    return m_windows.show(name, [this, &module, &name] {
        const WindowRequest request{m_env, m_state, [this] { return currentContact(); },
                                    [this] { bookChanged(); }};
        return module.createWindow(name, request);
    });
}

void Shell::bookChanged()
{
    // The book may have changed under the record set. Edits on the screen that are not saved
    // yet are never dropped for that: the user saves or drops them, as before an import.
    if (!m_contacts)
        return;
    if (m_contacts->Data1->dataChanged()) {
        m_env.messages->show(tr("The contact book has changed, and the contact on the screen has "
                                "changes that are not saved.") +
                                 QStringLiteral("\r\n") +
                                 tr("Click Update to save them or Refresh to drop them and see "
                                    "the book as it is now."),
                             MessageStyle::Information);
        return;
    }
    m_contacts->cmdRefresh->click();
}

std::optional<ContactFields> Shell::currentContact() const
{
    if (!m_contacts)
        return std::nullopt;
    return contactFromBoxes([this](int box) { return m_contacts->slotText(box); });
}

void Shell::showHelp(const QString& helpFile, int command)
{
    WindowModule* module = loadModule(ModuleId::Help);
    if (!module)
        return;
    if (QWidget* viewer = showModuleWindow(*module, QStringLiteral("HelpViewer")))
        module->showHelp(viewer, helpFile, command);
}

} // namespace kinfile
