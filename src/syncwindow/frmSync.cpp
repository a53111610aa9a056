// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmSync.h"

#include "SecretStore.h"
#include "store/SyncState.h"
#include "sync/AddressBookChoice.h"
#include "sync/HttpClient.h"
#include "sync/SyncEngine.h"
#include "ui/CenterForm.h"
#include "ui/MessageService.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"
#include "windowkit/FailureMessage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include <utility>

namespace kinfile {

namespace {

// Key prefix for this window's values: setting() and setSetting() join it to the key, so "Server"
// is stored as "Sync/Server".
const QString group = QStringLiteral("Sync");

// A key that was never written and a null store both give an empty string, so callers treat "not
// set" and "no settings" alike.
QString setting(QSettings* s, const char* key)
{
    return s ? s->value(group + QLatin1Char('/') + QLatin1String(key)).toString() : QString();
}

// Without a store the value is dropped silently; the sync itself still runs with what was typed.
void setSetting(QSettings* s, const char* key, const QString& value)
{
    if (!s)
        return;
    s->setValue(group + QLatin1Char('/') + QLatin1String(key), value);
    // Writes the value out now instead of at some later turn of the event loop, so it survives a
    // program that ends during the sync.
    s->sync();
}

bool isLoopback(const QUrl& url)
{
    const QHostAddress address(url.host());
    return url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           address.isLoopback();
}

} // namespace

// `env` and `state` are kept as references and must outlive the window. `secrets` may be null, and
// each use of it is guarded by a check. Qt::Window gives the form a frame of its own even when it
// has a parent.
frmSync::frmSync(const Environment& env, const AppState& state, SecretStore* secrets,
                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_env(env), m_state(state), m_secrets(secrets)
{
    setObjectName(QStringLiteral("frmSync"));
    setWindowTitle(tr("Kinfile: Synchronize Contacts"));
    // An accepted close deletes the object, so callbacks that can arrive later hold a QPointer and
    // test it before touching a widget.
    setAttribute(Qt::WA_DeleteOnClose);

    txtServer = new QLineEdit(this);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtServer->setPlaceholderText(QStringLiteral("https://dav.example.org/"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    chkRemember = new QCheckBox(tr("&Keep the password in the desktop's secret store"), this);
    chkRemember->setObjectName(QStringLiteral("chkRemember"));
    chkRemember->setEnabled(m_secrets != nullptr);

    auto* form = new QFormLayout;
    form->addRow(tr("Ser&ver address:"), txtServer);
    form->addRow(tr("&User name:"), txtUser);
    form->addRow(tr("&Password:"), txtPassword);
    form->addRow(QString(), chkRemember);

    prgSync = new QProgressBar(this);
    prgSync->setObjectName(QStringLiteral("prgSync"));
    // Shown only while a sync runs: an idle bar at 0% before any sync says nothing.
    prgSync->hide();
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    txtResult = new QPlainTextEdit(this);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    txtResult->setReadOnly(true);
    txtResult->setMinimumHeight(90);
    lblNever = new QLabel(tr("This book has not been synchronized yet."), this);
    lblNever->setObjectName(QStringLiteral("lblNever"));
    lblNever->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNever->setWordWrap(true);
    // Before the first sync the words take the place of the empty box, at the same size.
    stkResult = new QStackedWidget(this);
    stkResult->addWidget(lblNever);
    stkResult->addWidget(txtResult);

    cmdSync = new QPushButton(tr("&Synchronize"), this);
    cmdSync->setObjectName(QStringLiteral("cmdSync"));
    cmdSync->setDefault(true);
    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSync);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(prgSync);
    layout->addWidget(lblStatus);
    auto* lblResult = new QLabel(tr("Last result:"), this);
    lblResult->setBuddy(txtResult);
    layout->addWidget(lblResult);
    layout->addWidget(stkResult);
    layout->addLayout(buttons);
    // Lower than the contact window, so that centred over it the contact window's title bar
    // stays in sight: a click there brings it forward while this window stays open.
    resize(520, 330);
    // On a small screen (or a large scale) the window shrinks to the screen, frame included,
    // so that centring it keeps all of it in sight.
    if (const QScreen* shown = screen()) {
        // The margins leave room for the frame. With 500 x 300 available, room is 484 x 236 and
        // the 520 x 330 window shrinks to that. expandedTo() comes last, so the layout's minimum
        // size wins over the screen's limit.
        const QSize room = shown->availableGeometry().size() - QSize(16, 64);
        resize(size().boundedTo(room).expandedTo(minimumSizeHint()));
    }
    // As the other windows of the program, it opens in the middle of the screen.
    CenterForm(*this);

    // Esc is the Close button, as in the desktop's dialogs; during a sync that button stops it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdClose, &QPushButton::click);

    connect(cmdSync, &QPushButton::clicked, this, &frmSync::cmdSync_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSync::cmdClose_Click);
    // Comes last because it fills the widgets made above.
    Form_Load();
}

// The worker reads m_cancel through a pointer and uses `this`, so it must end before the members
// go. Setting the flag first keeps the wait down to the time the worker needs to notice it.
frmSync::~frmSync()
{
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
    }
}

QString frmSync::secretKey() const
{
    return QStringLiteral("carddav %1 %2")
        .arg(txtUser->text().trimmed(), txtServer->text().trimmed());
}

// Restores what cmdSync_Click() and finished() saved. Server and user must be set before the
// secret store is asked, because secretKey() reads them from their boxes.
void frmSync::Form_Load()
{
    txtServer->setText(setting(m_env.settings, "Server"));
    txtUser->setText(setting(m_env.settings, "User"));
    showResult(setting(m_env.settings, "LastResult"));
    if (m_secrets && !txtServer->text().isEmpty() && !txtUser->text().isEmpty()) {
        QPointer<frmSync> self(this);
        m_secrets->read(secretKey(), [self](const Result<QString>& password) {
            // The answer may come after the user has begun to type or has closed the window; a
            // password already in the box is left alone.
            if (self && password && self->txtPassword->text().isEmpty()) {
                self->txtPassword->setText(*password);
                // Ticked because a password is in the store: left unticked, the next sync would
                // remove it.
                self->chkRemember->setChecked(true);
            }
        });
    }
}

// Checks the input, saves it and hands it to start(). Each refusal returns before anything is
// saved or sent, and the refusals for missing or wrong input put the focus on the box to correct.
void frmSync::cmdSync_Click()
{
    const QString server = txtServer->text().trimmed();
    const QString user = txtUser->text().trimmed();
    // Not trimmed, unlike the other two: a blank at either end may belong to the password.
    const QString password = txtPassword->text();
    const QUrl url = QUrl::fromUserInput(server);
    if (server.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        m_env.messages->showOver(this,
                                 tr("Type the address of the address book or of its server, "
                                    "such as https://dav.example.org/."),
                                 MessageStyle::Exclamation);
        txtServer->setFocus();
        return;
    }
    // The address is saved in the settings and shown in messages, where a password inside it would
    // be readable.
    if (!url.userInfo().isEmpty()) {
        m_env.messages->showOver(this,
                                 tr("Leave the user name and password out of the address: "
                                    "type them in their own boxes."),
                                 MessageStyle::Exclamation);
        txtServer->setFocus();
        return;
    }
    if (user.isEmpty() || password.isEmpty()) {
        m_env.messages->showOver(this, tr("Type your user name and password for the server."),
                                 MessageStyle::Exclamation);
        (user.isEmpty() ? txtUser : txtPassword)->setFocus();
        return;
    }
    // The second button, No, is the default, so pressing Enter by habit does not send the password
    // in the clear.
    if (url.scheme() == QLatin1String("http") && !isLoopback(url) &&
        m_env.messages->showOver(
            this,
            tr("The address begins with http://, so your password and contacts "
               "would cross the network unprotected.\n\nSynchronize anyway?"),
            MessageStyle::YesNo | MessageStyle::Exclamation | MessageStyle::DefaultButton2) !=
            MessageAnswer::Yes)
        return;

    // The address and the user name are kept; the password only in the secret store.
    setSetting(m_env.settings, "Server", server);
    setSetting(m_env.settings, "User", user);
    // Emptied before the write below, whose callback may fill it again; otherwise a notice from an
    // earlier sync would be repeated.
    m_secretNotice.clear();
    if (m_secrets) {
        if (chkRemember->isChecked()) {
            QPointer<frmSync> self(this);
            // A failure here does not hold up the sync: the password in hand is used anyway, and
            // only the notice is kept for finished().
            m_secrets->write(secretKey(), password, [self](const Result<void>& kept) {
                if (!self || kept)
                    return;
                self->m_secretNotice =
                    tr("The password could not be kept in the secret store (%1); it "
                       "will be asked for next time.")
                        .arg(kept.errorText());
                // The sync's own progress would hide it: it is shown again at the end.
                self->lblStatus->setText(self->m_secretNotice);
            });
        } else {
            // An unticked box also forgets a password kept earlier, but only the one for the user
            // and server now in the boxes.
            m_secrets->remove(secretKey());
        }
    }
    start(server, user, password);
}

// Runs one sync on a worker thread. What the worker needs is copied here, on the window's thread;
// the worker touches no widget and reports back through queued calls. finished() calls this again
// after a Yes to one of its questions, so m_worker must be null on entry.
void frmSync::start(const QString& server, const QString& user, const QString& password)
{
    HttpOptions options;
    if (setting(m_env.settings, "TrustedFor") == server)
        options.trustedFingerprint = setting(m_env.settings, "TrustedCertificate").toLatin1();
    const QString book = m_state.DatabasePath;
    const QUrl url = QUrl::fromUserInput(server);
    // Cleared before the thread starts, or a Stop pressed in the run before would end this one at
    // once.
    m_cancel = false;
    setRunning(true);
    lblStatus->setText(tr("Connecting to %1...").arg(HttpClient::shown(url)));
    QPointer<frmSync> self(this);
    // The consent is good for one run. It is taken and reset here, so a later sync that meets
    // another address book asks again.
    const bool allowSwitch = std::exchange(m_allowSwitch, false);
    // Opens the book, picks the address book, settles a switch and then runs the engine. Each way
    // out calls tell() once, and last: that call leads to finished(), which deletes the thread and
    // enables the form again. A new early return must do the same.
    m_worker = QThread::create([=, this] {
        SyncReport report;
        const auto tell = [&](const SyncReport& done, const QString& previous) {
            // The report lives on the worker's stack, so the queued call carries a copy of it.
            QMetaObject::invokeMethod(
                self,
                [self, done, server, user, password, previous] {
                    if (self)
                        self->finished(done, server, user, password, previous);
                },
                Qt::QueuedConnection);
        };
        // A failure of the book is told as every window tells one, naming the book.
        const auto bookFailed = [&](const Failure& f) {
            const FailureMessage message = failureMessage({}, f, book);
            report.failure = Failure{f.number, message.text, message.details};
            return tell(report, QString());
        };
        Result<SyncStore> store = SyncStore::open(book);
        if (!store)
            return bookFailed(store.failure());
        const Result<QStringList> synced = store->syncedCollections();
        if (!synced)
            return bookFailed(synced.failure());
        HttpClient http(options, user, password);
        // The client holds a pointer to the flag, which is how Stop reaches a running request; it
        // is set before the client is first used.
        http.setCancelFlag(&m_cancel);
        const Result<AddressBookChoice> choice = chooseAddressBook(*synced, http, url);
        if (!choice) {
            report.failure = choice.failure();
            // Lets finished() offer to trust the certificate; when it is empty, that question is
            // not asked.
            report.certificateFingerprint = http.refusedCertificate();
            return tell(report, QString());
        }
        // Another address book than the one the book synced with: only once the user says so.
        if (!choice->previous.isEmpty() && !allowSwitch) {
            // A non-empty `previous` makes finished() ask about the switch, naming both address
            // books. On Yes it starts a new run with m_allowSwitch set, which passes this check.
            report.addressBook = choice->book;
            report.failure =
                httpFailure(HttpFailure::Address,
                            tr("Not synchronized: this book is synchronized with the address "
                               "book %1, not with %2.")
                                .arg(choice->previous, HttpClient::shown(choice->book)));
            return tell(report, choice->previous);
        }
        // Reached with a non-empty `previous` only after the user's consent. The switch must be
        // recorded before the engine runs against the new address book.
        if (!choice->previous.isEmpty()) {
            if (const Result<void> switched = switchAddressBook(*store, choice->book); !switched)
                return bookFailed(switched.failure());
        }
        SyncEngine engine(*store, http);
        report = engine.run(choice->book, [self](const QString& what, int done, int total) {
            // The engine calls this on the worker thread, and widgets may be used only on the
            // window's thread, hence the queued call.
            QMetaObject::invokeMethod(
                self,
                [self, what, done, total] {
                    if (!self)
                        return;
                    self->lblStatus->setText(what + QStringLiteral("..."));
                    // A total of 0 or less gives the range 0 to 0, which Qt draws as a busy bar; a
                    // total of 40 gives an ordinary bar from 0 to 40.
                    self->prgSync->setRange(0, std::max(total, 0));
                    self->prgSync->setValue(done);
                },
                Qt::QueuedConnection);
        });
        tell(report, QString());
    });
    m_worker->start();
}

// Runs on the window's thread once the worker has told its result. It clears the worker away
// first, since start() needs the place free and closeEvent() refuses to close while m_worker is
// set. Then it either starts again after a Yes or shows and saves the outcome.
void frmSync::finished(const SyncReport& report, const QString& server, const QString& user,
                       const QString& password, const QString& previous)
{
    // The result is posted shortly before the thread function returns, so the thread may still be
    // running; deleting a running QThread ends the program.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    setRunning(false);
    if (failedWith(report.failure, HttpFailure::Tls) && !report.certificateFingerprint.isEmpty() &&
        m_env.messages->showOver(
            this,
            tr("The server's certificate is not one this computer trusts. Its "
               "SHA-256 fingerprint is:\n\n%1\n\nTrust this certificate for %2 "
               "only if you know it is your server's. Trust it?")
                .arg(HttpClient::shownFingerprint(report.certificateFingerprint), server),
            MessageStyle::YesNo | MessageStyle::Exclamation | MessageStyle::DefaultButton2) ==
            MessageAnswer::Yes) {
        // Both values must be saved before start(), which reads them back. There is one pair only:
        // trusting a second server replaces the first.
        setSetting(m_env.settings, "TrustedFor", server);
        setSetting(m_env.settings, "TrustedCertificate",
                   QString::fromLatin1(report.certificateFingerprint));
        start(server, user, password);
        return;
    }
    // On No the code falls through, and the report, whose failure says that nothing was
    // synchronized, becomes the last result.
    if (!previous.isEmpty() &&
        m_env.messages->showOver(
            this,
            tr("This book is synchronized with the address book %1.\n\nSynchronize it "
               "with %2 instead? Its contacts are then matched with that address "
               "book's cards.")
                .arg(previous, HttpClient::shown(report.addressBook)),
            MessageStyle::YesNo | MessageStyle::Exclamation | MessageStyle::DefaultButton2) ==
            MessageAnswer::Yes) {
        // Must be set before start(), which takes it and resets it.
        m_allowSwitch = true;
        start(server, user, password);
        return;
    }
    const QString when = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QStringList lines;
    lines.append((report.complete() ? tr("Synchronized %1.") : tr("Stopped %1.")).arg(when));
    // With `previous` set, report.addressBook is the one that was not synchronized with, so it is
    // not listed.
    if (report.addressBook.isValid() && previous.isEmpty())
        lines.append(tr("Address book: %1").arg(HttpClient::shown(report.addressBook)));
    lines.append(report.summary());
    const QString text = lines.join(QLatin1Char('\n'));
    showResult(text);
    // Form_Load() shows this text again the next time the window opens.
    setSetting(m_env.settings, "LastResult", text);
    // A sync that went through with changes the server would not take is not done: those
    // changes are still only in this book.
    QString status = !report.complete() ? report.failure.text
                     : report.refused.isEmpty()
                         ? tr("Done.")
                         : tr("Done, but the server refused %n change(s): they are tried again "
                              "at the next sync.",
                              nullptr, int(report.refused.size()));
    if (!m_secretNotice.isEmpty())
        status += QLatin1Char('\n') + m_secretNotice;
    lblStatus->setText(status);
    // Sent after a stopped or failed sync too, as part of the changes may already be in the book.
    // The two restarts above return before it; the run they start sends it.
    emit synchronized();
}

// Empty text means that no result was ever saved, and brings up lblNever in place of the box. The
// cast gives both branches of the choice one type.
void frmSync::showResult(const QString& text)
{
    txtResult->setPlainText(text);
    stkResult->setCurrentWidget(text.isEmpty() ? static_cast<QWidget*>(lblNever) : txtResult);
}

// Locks the input while a sync runs, so that the boxes keep matching the values the worker was
// given. cmdClose stays enabled because it becomes the Stop button.
void frmSync::setRunning(bool running)
{
    // Busy until the sync tells how much there is to do.
    prgSync->setRange(0, 0);
    prgSync->setVisible(running);
    cmdSync->setEnabled(!running);
    txtServer->setEnabled(!running);
    txtUser->setEnabled(!running);
    txtPassword->setEnabled(!running);
    cmdClose->setText(running ? tr("S&top") : tr("&Close"));
}

// During a sync this only raises the flag. The worker ends when it notices, finished() then turns
// the button back into Close, and a second click closes the window.
void frmSync::cmdClose_Click()
{
    if (m_worker) {
        m_cancel = true;
        lblStatus->setText(tr("Stopping..."));
        return;
    }
    close();
}

// Covers the ways to close that bypass cmdClose, such as the title bar. The refused close is not
// repeated afterwards: the window stays open to show the outcome and has to be closed again.
void frmSync::closeEvent(QCloseEvent* event)
{
    // A sync under way is stopped first; the book is sound at every point it can stop.
    if (m_worker) {
        m_cancel = true;
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace kinfile
