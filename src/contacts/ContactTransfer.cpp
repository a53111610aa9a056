// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactTransfer.h"

#include "DataControl.h"
#include "contacts/frmKinfile.h"
#include "exchange/ContactExchange.h"
#include "store/Database.h"
#include "store/PrivateFiles.h"
#include "store/StoreError.h"
#include "ui/MessageService.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"
#include "windowkit/FailureMessage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace kinfile {

namespace {

// Moves contacts between files and the book on behalf of the contact window. The window's signals
// lead to a file choice or straight to importFiles, and both directions then go through run, which
// opens its own Database connection, shows a progress dialog and hands both to a body. The body
// does the transfer and leaves its result in an Outcome, which show turns into at most one message
// box. After an import that changed the book, the window's Data1 is refreshed so that it sees the
// new contacts.
constexpr int ListedProblems = 10;

// Gives an empty text for an empty list, so callers can append the result without a test. With 13
// problems it writes the heading, the first 10 and "... and 3 more.", which keeps the message box
// to a bounded number of lines.
QString listed(const QString& heading, const QList<ExchangeProblem>& problems)
{
    if (problems.isEmpty())
        return QString();
    QString text = QStringLiteral("\n\n") + heading;
    for (qsizetype i = 0; i < problems.size() && i < ListedProblems; ++i)
        text += QLatin1Char('\n') + problems[i].text();
    if (problems.size() > ListedProblems)
        text += QLatin1Char('\n') +
                ContactTransfer::tr("... and %Ln more.", nullptr,
                                    static_cast<int>(problems.size() - ListedProblems));
    return text;
}

// Qt's own file dialog leaves some of its captions untied to their boxes, which a screen
// reader then reads without a name. They are tied once the dialog has built its controls
// (a desktop's own dialog has none of these, and nothing is done to it).
int runFileDialog(QFileDialog& dialog)
{
    // The zero timer fires once exec() below runs its event loop. Having the dialog as context
    // drops the call if the dialog is gone, so the captured reference stays valid.
    QTimer::singleShot(0, &dialog, [&dialog] {
        const std::pair<const char*, const char*> captions[] = {
            {"lookInLabel", "lookInCombo"},
            {"fileNameLabel", "fileNameEdit"},
            {"fileTypeLabel", "fileTypeCombo"},
        };
        for (const auto& [labelName, boxName] : captions) {
            auto* label = dialog.findChild<QLabel*>(QLatin1String(labelName));
            auto* box = dialog.findChild<QWidget*>(QLatin1String(boxName));
            if (label && box && !label->buddy())
                label->setBuddy(box);
        }
    });
    return dialog.exec();
}

} // namespace

// Picks by name alone and keeps the order given: "team.old.VCF" passes, since only the part after
// the last dot counts and case does not. Whether the file exists or can be read is left to the
// import.
QStringList contactFilesAmong(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == u"vcf" || suffix == u"vcard" || suffix == u"csv")
            files.append(path);
    }
    return files;
}

// The two choosers are replaceable function members, so a caller can supply paths without a
// dialog. An empty list or an empty path means that the user chose nothing.
ContactTransfer::ContactTransfer(const Environment& env, AppState& state, frmKinfile* window)
    : QObject(window), m_env(env), m_state(state), m_window(window)
{
    setObjectName(QStringLiteral("ContactTransfer"));
    chooseImportFiles = [this] {
        QFileDialog dialog(m_window, tr("Kinfile: Import Contacts"), m_env.outputFolder(),
                           tr("Contacts (*.vcf *.vcard *.csv)") +
                               QStringLiteral(";;vCard (*.vcf *.vcard);;CSV (*.csv);;") +
                               tr("All files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        return runFileDialog(dialog) == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    chooseExportFile = [this] {
        QFileDialog dialog(m_window, tr("Kinfile: Export Contacts"), m_env.outputFolder(),
                           QStringLiteral("vCard (*.vcf);;CSV (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        //: The file name the export proposes; a missing .vcf or .csv is added.
        dialog.selectFile(tr("contacts.vcf"));
        if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString filter = dialog.selectedNameFilter();
        QString path = dialog.selectedFiles().constFirst();
        // Only a name without a suffix gets one, taken from the chosen filter. The suffix matters
        // beyond the name, because exportTo picks the format from it.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += filter.startsWith(u"CSV") ? QStringLiteral(".csv") : QStringLiteral(".vcf");
        return path;
    };
}

// The window becomes the parent of the new object and so deletes it; the pointer returned is not
// the caller's to delete. Dropped files skip the chooser and go straight to importFiles.
ContactTransfer* ContactTransfer::attach(const Environment& env, AppState& state,
                                         frmKinfile* window)
{
    auto* transfer = new ContactTransfer(env, state, window);
    connect(window, &frmKinfile::importRequested, transfer, &ContactTransfer::chooseAndImport);
    connect(window, &frmKinfile::exportRequested, transfer, &ContactTransfer::chooseAndExport);
    connect(window, &frmKinfile::contactFilesDropped, transfer, &ContactTransfer::importFiles);
    return transfer;
}

// Scales the work to the dialog's 0 to 1000: 512 of 2048 gives 250. The cap of 999 keeps the bar
// short of its maximum until the work has really ended, and a total of 0 shows 0 instead of
// dividing by it. The result is false once the user has cancelled, which the exchange functions
// take as the word to stop.
bool ContactTransfer::progress(QProgressDialog& dialog, qint64 done, qint64 total)
{
    dialog.setValue(total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 999)) : 0);
    // The hook runs before the cancel test, so a cancel it makes counts in this same call.
    if (onProgress)
        onProgress(dialog);
    return !dialog.wasCanceled();
}

void ContactTransfer::chooseAndImport()
{
    const QStringList files = chooseImportFiles();
    if (!files.isEmpty())
        importFiles(files);
}

// Runs the import once without replacing anything, and a second time with update set if the user
// agrees to replace the contacts that differ. Both runs share the changed and replaceable
// variables below through the lambda, and only the last outcome is shown.
void ContactTransfer::importFiles(const QStringList& files)
{
    // Edits in progress stop the import before any file is read, because a successful import
    // reloads Data1 at the end.
    if (m_window->Data1->dataChanged()) {
        m_env.messages->show(tr("The contact on the screen has changes that are not saved.") +
                                 QStringLiteral("\r\n") +
                                 tr("Click Update to save them or Refresh to drop them, then "
                                    "import again."),
                             MessageStyle::Exclamation);
        return;
    }
    const QString failed = tr("Nothing was imported.");
    bool changed = false;
    int replaceable = 0;
    auto importWith = [&](const ImportOptions& options) {
        return run(tr("Importing contacts..."), failed,
                   [&](Database& db, QProgressDialog& dialog, Outcome& out) {
                       const Result<ImportSummary> imported =
                           importContacts(db, files, options, [&](qint64 done, qint64 total) {
                               return progress(dialog, done, total);
                           });
                       // Cleared first so that a failed or cancelled run leaves no count from an
                       // earlier one.
                       replaceable = 0;
                       if (!imported) {
                           tell(out, failed, imported.failure());
                       } else if (imported->cancelled) {
                           out.message =
                               tr("The import was cancelled: the contact book is as it was.");
                       } else {
                           const ImportSummary& summary = *imported;
                           // Accumulates over both runs: if the first added contacts and the
                           // second fails or is cancelled, the window must still be refreshed.
                           changed = changed || summary.added + summary.updated > 0;
                           replaceable = summary.replaceable;
                           // arg() applies only to the first text, before the lists are joined on,
                           // so a "%1" inside a problem's text stays as it is.
                           out.message = tr("Import Contacts: %1").arg(summary.text(QLocale())) +
                                         listed(tr("Not imported:"), summary.problems) +
                                         listed(tr("Kept apart:"), summary.keptApart) +
                                         listed(tr("Read only in part:"), summary.warnings);
                           if (!summary.problems.isEmpty() || !summary.warnings.isEmpty())
                               out.style = MessageStyle::Exclamation;
                       }
                   });
    };
    Outcome outcome = importWith(ImportOptions{});
    // Contacts the files have with other fields are replaced only when the user says so, as
    // kinfile-tool import --update does.
    if (replaceable > 0 && outcome.details.isEmpty()) {
        // The question opens with the first run's summary, so that run needs no message box of its
        // own.
        const QString question =
            outcome.message + QStringLiteral("\n\n") +
            (replaceable == 1 ? tr("One contact of the files is in the book already, with other "
                                   "fields. Replace it with the file's?")
                              : tr("%Ln contacts of the files are in the book already, with "
                                   "other fields. Replace them with the files'?",
                                   nullptr, replaceable));
        if (m_env.messages->show(question, MessageStyle::YesNo | MessageStyle::Question) ==
            MessageAnswer::Yes) {
            // The second run opens the book again and goes through all the files from the start;
            // its outcome replaces the first one.
            ImportOptions update;
            update.update = true;
            outcome = importWith(update);
        } else {
            outcome.message.clear(); // the question told it all
        }
    }
    if (changed) {
        // A failed refresh is added to the import's message, not put in its place, since the
        // import itself has already taken effect. After a "No" the message is empty, so this text
        // is then all that is shown.
        if (const Result<void> opened = m_window->Data1->refresh(); !opened) {
            const FailureMessage message =
                failureMessage({}, opened.failure(), m_state.DatabasePath);
            outcome.message += QStringLiteral("\r\n\r\n") +
                               tr("The contact book could not be read again.") + QLatin1Char(' ') +
                               message.text;
            outcome.details = message.details;
        }
    }
    show(outcome);
}

void ContactTransfer::chooseAndExport()
{
    const QString path = chooseExportFile();
    if (!path.isEmpty())
        exportTo(path);
}

// The suffix alone decides the format: "list.CSV" gives CSV, while "list.txt" or a name without a
// suffix gives vCard.
void ContactTransfer::exportTo(const QString& path)
{
    const ExportFormat format = QFileInfo(path).suffix().compare(u"csv", Qt::CaseInsensitive) == 0
                                    ? ExportFormat::Csv
                                    : ExportFormat::VCard;
    const QString failed = tr("The contacts were not exported.");
    show(run(tr("Exporting contacts..."), failed,
             [&](Database& db, QProgressDialog& dialog, Outcome& out) {
                 // QSaveFile writes to a temporary file and puts it in place of the target only at
                 // commit(), so on failure or cancelling an existing file at this path keeps its
                 // contents.
                 QSaveFile file(path);
                 const auto notWritten = [&] {
                     // The error text is read when the lambda is called, so it fits both a failed
                     // open and a failed commit. The two-argument arg() fills both places in one
                     // pass, so a "%2" in the path is not taken for a marker.
                     tell(out, failed,
                          failure(tr("%1 cannot be written: %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString())));
                 };
                 if (!openPrivateForWriting(file)) {
                     notWritten();
                     return;
                 }
                 const Result<qint64> exported =
                     exportContacts(db, &file, format, [&](qint64 done, qint64 total) {
                         return progress(dialog, done, total);
                     });
                 if (!exported) {
                     file.cancelWriting();
                     tell(out, failed, exported.failure());
                 } else if (dialog.wasCanceled()) {
                     // The dialog is asked directly, since exportContacts has given a value here,
                     // not a failure. A cancel therefore counts even if it comes after the last
                     // contact was written.
                     file.cancelWriting();
                     out.message = tr("The export was cancelled: no file was written.");
                 } else if (!file.commit()) {
                     notWritten();
                 } else {
                     // tr() fills %Ln itself and leaves %1 for the path. Its count is an int,
                     // hence the cap at INT_MAX.
                     out.message = tr("Exported %Ln contacts to %1.", nullptr,
                                      static_cast<int>(std::min<qint64>(*exported, INT_MAX)))
                                       .arg(QDir::toNativeSeparators(path));
                 }
             }));
}

// The body runs only if the book opens; otherwise the outcome carries the open failure under the
// text in failed. The connection lasts for this one call and is closed on return.
ContactTransfer::Outcome ContactTransfer::run(const QString& label, const QString& failed,
                                              const Body& body)
{
    QProgressDialog dialog(label, tr("Cancel"), 0, 1000, m_window);
    dialog.setWindowTitle(QStringLiteral("Kinfile"));
    // For a modal dialog setValue() also processes events, which is how a click on Cancel gets
    // noticed while the body keeps this thread busy.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(progressDelayMs);
    // An automatic reset would clear the cancelled state that the export reads after its work.
    dialog.setAutoReset(false);
    dialog.setValue(0);

    Outcome outcome;
    OpenOptions options;
    options.busyTimeoutMs = m_env.busyTimeoutMs;
    const Result<std::unique_ptr<Database>> db = Database::open(m_state.DatabasePath, options);
    if (db)
        body(**db, dialog, outcome);
    else
        tell(outcome, failed, db.failure());
    // Must follow the body: QProgressDialog treats being closed as a cancel.
    dialog.close();
    return outcome;
}

// Overwrites all three parts of the outcome. Details set here also keep importFiles from asking
// its question about replacing contacts.
void ContactTransfer::tell(Outcome& outcome, const QString& failed, const Failure& why) const
{
    outcome.style = MessageStyle::Critical;
    const FailureMessage message = failureMessage({}, why, m_state.DatabasePath);
    outcome.message = failed + QStringLiteral("\r\n") + message.text;
    outcome.details = message.details;
}

void ContactTransfer::show(const Outcome& outcome)
{
    // An empty message means there is nothing left to say, as after a "No" to replacing contacts.
    if (outcome.message.isEmpty())
        return;
    if (outcome.details.isEmpty())
        m_env.messages->show(outcome.message, outcome.style);
    else
        m_env.messages->showDetailed(outcome.message, outcome.details, outcome.style);
}

} // namespace kinfile
