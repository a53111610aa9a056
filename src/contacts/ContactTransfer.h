// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"
#include "ui/MessageService.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QProgressDialog;

namespace kinfile {

struct AppState;
struct Environment;
class Database;
class frmKinfile;

// Tools, Import Contacts... and Export Contacts..., and vCard or CSV files dropped on the
// contact window: the file dialog, a progress dialog whose Cancel leaves the book as it was,
// a summary message at the end, and the record set read again after an import.
class ContactTransfer final : public QObject
{
    Q_OBJECT
public:
    ContactTransfer(const Environment& env, AppState& state, frmKinfile* window);

    // Makes the transfer for the window and connects it to the window's requests.
    static ContactTransfer* attach(const Environment& env, AppState& state, frmKinfile* window);

    void chooseAndImport();
    void importFiles(const QStringList& files);
    void chooseAndExport();
    void exportTo(const QString& path);

    // What asks the user for files (the file dialogs); tests answer in their place.
    std::function<QStringList()> chooseImportFiles;
    std::function<QString()> chooseExportFile;
    // Called on each step of the progress dialog; tests press Cancel through it.
    std::function<void(QProgressDialog&)> onProgress;
    int progressDelayMs = 500; // a run shorter than this shows no progress dialog

private:
    struct Outcome
    {
        QString message;
        QString details; // what the engine said, for the details part of the box
        int style = MessageStyle::Information;
    };
    // The work on the book under a progress dialog, which sets the message of its end.
    using Body = std::function<void(Database& book, QProgressDialog& dialog, Outcome& outcome)>;

    bool progress(QProgressDialog& dialog, qint64 done, qint64 total);
    // Opens the book and runs `body`; a failure to open it is told as `failed` and why.
    Outcome run(const QString& label, const QString& failed, const Body& body);
    void tell(Outcome& outcome, const QString& failed, const Failure& why) const;
    void show(const Outcome& outcome);

    const Environment& m_env;
    AppState& m_state;
    frmKinfile* m_window;
};

// The .vcf, .vcard and .csv files among dropped URLs; empty when there are none.
QStringList contactFilesAmong(const QList<QUrl>& urls);

} // namespace kinfile
