// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mail clients themselves ask a book of 100,000 contacts, each in a terminal of tmux's own
// with the configuration the README gives: neomutt's and mutt's query (Q) and address
// completion (Ctrl+T) through query_command and the key binding for add-address, aerc's
// completion of the To: field through address-book-cmd, and alot's through its abook command.

#include "store/ContactFields.h"
#include "support/BookFiles.h"
#include "support/ExchangeTools.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace kinfile;
using namespace kinfile::test;
using namespace Qt::StringLiterals;

namespace {

// Compares the bytes written with the length of the UTF-8 text, not with its number of characters,
// so a short write gives false. The file is closed on return, before a client is started on it.
bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// A terminal of 160 x 40 characters run by a tmux server of the test's own.
class Terminal final
{
public:
    // Starts a detached tmux session of a fixed size that runs the command. The socket is the
    // test's own, which keeps a tmux the user has running out of it. Success means that the
    // session was made, not that the client is ready; callers wait for that with shows().
    Terminal(const QString& socket, const QString& command) : m_socket(socket)
    {
        m_started = tmux({u"new-session"_s, u"-d"_s, u"-x"_s, u"160"_s, u"-y"_s, u"40"_s, command});
    }
    // Ending the server also ends the client in it. As the object is a local of the test, this
    // happens too when a failed check returns early.
    ~Terminal() { tmux({u"kill-server"_s}); }
    // A copy would kill the server that the first object still uses.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return m_started; }
    // tmux reads names such as Enter, Tab and C-t as keys and types other texts letter by letter.
    // The result is not looked at; a key that did not arrive shows in the wait that follows.
    void keys(const QStringList& keys) { tmux(QStringList{u"send-keys"_s} + keys); }
    // Returns the text now visible in the pane, without colours. A client draws in its own time,
    // so one call tells little; shows() and clears() repeat it.
    QString screen()
    {
        QProcess p;
        p.start(u"tmux"_s, {u"-S"_s, m_socket, u"capture-pane"_s, u"-p"_s});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Waits, at most ten seconds, for the screen to show `text`.
    bool shows(const QString& text)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (screen().contains(text))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Waits, at most ten seconds, for `text` to leave the screen.
    bool clears(const QString& text)
    {
        // Needed before keys that another screen must receive, since the old screen may still be
        // drawn when the next key is sent.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (!screen().contains(text))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

private:
    // Runs one tmux command against this object's server. The socket goes first in each call,
    // because it is how tmux tells one server from another.
    bool tmux(const QStringList& arguments)
    {
        QProcess p;
        p.start(u"tmux"_s, QStringList{u"-S"_s, m_socket} + arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    QString m_socket;
    bool m_started = false;
};

} // namespace

// The clients share one large book and one home folder made in initTestCase, while each has its
// own files and tmux socket. muttFamily adds a contact a client, with a sender address that begins
// with the client's name, so one row's search does not meet the other's.
class TestMailClients : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;
    QString m_home;

    static void requireProgram(const QString& program)
    {
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(u"%1 is not installed (scripts/install-deps)"_s.arg(program)));
    }

    // A prefix for the shell command that starts a client; the blank at its end separates the two.
    // The home folder is the test's, so the user's own settings are not read, and the UTF-8 locale
    // lets names beyond ASCII through.
    QString environment() const
    {
        return u"env HOME=%1 XDG_CONFIG_HOME=%1/.config LANG=C.UTF-8 TERM=xterm-256color "_s.arg(
            m_home);
    }

private slots:
    void initTestCase()
    {
        // All the clients need tmux. Skipping in initTestCase skips the whole class.
        for (const char* program : {"tmux"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps)")
                                     .arg(QLatin1String(program))));
        }
        QVERIFY(m_dir.isValid());
        m_home = m_dir.filePath(u"home"_s);
        // mkpath makes the home folder and .config on the way.
        QVERIFY(QDir().mkpath(m_home + u"/.config/aerc"_s));
        m_book = m_dir.filePath(u"book.mdb"_s);
        makeBook(m_book, 100000);
        // Added after the large book is made, as the one contact that "quuxl" is to find. The
        // completion tests need a single match, because a client puts that in place without a
        // choice.
        ContactFields zelda;
        zelda[Field::FName] = u"Zelda"_s;
        zelda[Field::LName] = u"Quuxley"_s;
        zelda[Field::AC] = u"416"_s;
        zelda[Field::City] = u"Toronto"_s;
        zelda[Field::Email] = u"zelda@quux.example"_s;
        addContacts(m_book, {zelda});
    }

    void muttFamily_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("neomutt") << u"neomutt"_s;
        QTest::newRow("mutt") << u"mutt"_s;
    }
    void muttFamily()
    {
        QFETCH(QString, client);
        requireProgram(client);
        const QString mbox = m_dir.filePath(client + u".mbox"_s);
        const QString sender = client + u"@new.example"_s;
        // The sender's name is in the coded form for mail headers: =C3=B6 is ö in UTF-8 and the
        // underscore is a blank, so the tool has to store Ann and Neukömmling. An mbox message
        // starts with the line "From " without a colon.
        QVERIFY(writeText(mbox, u"From ann@new.example Mon Jan  4 10:00:00 2027\n"
                                "From: =?UTF-8?Q?Ann_Neuk=C3=B6mmling?= <"_s +
                                    sender +
                                    u">\n"
                                    "To: me@example.com\nSubject: Hello there\n"
                                    "Date: Mon, 4 Jan 2027 10:00:00 +0000\n\nHi!\n"_s));
        const QString tool = kinfileToolPath();
        const QString rc = m_dir.filePath(client + u"rc"_s);
        // arg fills %1 to %3 and leaves %s alone, as no digit follows it; the client itself puts
        // the typed text there. wait_key is unset so that the client does not stop for a key press
        // after the piped command.
        QVERIFY(writeText(
            rc, u"set folder = \"%1\"\nset mbox_type = mbox\nunset wait_key\n"
                "set query_command = \"%2 --book %3 query %s\"\n"
                "macro index,pager A \"<pipe-message>%2 --book %3 add-address<enter>\" \"add the "
                "sender to Kinfile\"\n"_s.arg(m_dir.path(), tool, m_book)));
        // -n skips the system's settings, -F names the file just written and -f the mailbox, so
        // the client depends on nothing else on the machine.
        Terminal t(m_dir.filePath(client + u".tmux"_s),
                   environment() + u"%1 -n -F %2 -f %3"_s.arg(client, rc, mbox));
        QVERIFY(t.started());
        QVERIFY2(t.shows(u"Hello there"_s), qPrintable(t.screen()));

        // Q: the query menu lists what kinfile-tool query answered, one entry a contact.
        t.keys({u"Q"_s});
        QVERIFY2(t.shows(u"Query:"_s), qPrintable(t.screen()));
        // "ash4242" is the start of the names numbered 42420 to 42429, so the menu holds a handful
        // out of 100,000 contacts and fits one screen.
        t.keys({u"ash4242"_s, u"Enter"_s});
        QVERIFY2(t.shows(u"p42421@example.com"_s), qPrintable(t.screen()));
        const QString menu = t.screen();
        QVERIFY2(menu.contains(u"Fay Q Ash42421"_s), qPrintable(menu));
        QVERIFY2(menu.contains(u"p42429@example.com"_s), qPrintable(menu));
        QVERIFY2(!menu.contains(u"p42420@"_s), qPrintable(menu)); // no address, not listed
        t.keys({u"q"_s});

        // In the To: prompt, Ctrl+T puts the one match in place.
        t.keys({u"m"_s});
        QVERIFY2(t.shows(u"To:"_s), qPrintable(t.screen()));
        t.keys({u"quuxl"_s, u"C-t"_s});
        QVERIFY2(t.shows(u"To: Zelda Quuxley <zelda@quux.example>"_s), qPrintable(t.screen()));
        t.keys({u"C-g"_s});
        // The macro's key belongs to the index. Sent while the prompt is still there, it would be
        // typed into the address.
        QVERIFY2(t.clears(u"To: Zelda"_s), qPrintable(t.screen()));

        // The README's key binding adds the sender of the message at hand.
        t.keys({u"A"_s});
        // The client runs the macro in its own time, so the test asks the book itself until the
        // contact is there or ten seconds are over. A round that finds nothing gives an empty list
        // and goes on; its exit status is not checked for that reason.
        const QDeadlineTimer deadline(10000);
        QStringList added;
        while (added.isEmpty() && !deadline.hasExpired()) {
            const ToolRun r =
                runKinfileTool({u"--book"_s, m_book, u"find"_s, sender, u"--field"_s, u"Email"_s,
                                u"--format"_s, u"{FName}|{LName}|{Email}"_s});
            added = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
            QThread::msleep(100);
        }
        QVERIFY2(added == QStringList{u"Ann|Neukömmling|"_s + sender}, qPrintable(t.screen()));
        t.keys({u"q"_s});
    }

    void aerc()
    {
        requireProgram(u"aerc"_s);
        const QString maildir = m_dir.filePath(u"mail"_s);
        // A maildir folder consists of these three; the inbox may stay empty, since the test just
        // writes a new message.
        for (const char* sub : {"cur", "new", "tmp"})
            QVERIFY(QDir().mkpath(maildir + u"/INBOX/"_s + QLatin1String(sub)));
        const QString accounts = m_home + u"/.config/aerc/accounts.conf"_s;
        QVERIFY(
            writeText(accounts, u"[test]\nsource = maildir://%1\noutgoing = /bin/true\n"
                                "default = INBOX\nfrom = Me <me@example.com>\n"_s.arg(maildir)));
        // aerc reads no accounts file that others may read.
        QFile::setPermissions(accounts, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The path and the book are filled in, and %s stays for aerc to replace with what is typed
        // in the To: field.
        QVERIFY(writeText(
            m_home + u"/.config/aerc/aerc.conf"_s,
            u"[compose]\naddress-book-cmd = %1 --book %2 query --no-first-line %s\n"_s.arg(
                kinfileToolPath(), m_book)));
        Terminal t(m_dir.filePath(u"aerc.tmux"_s), environment() + u"aerc"_s);
        QVERIFY(t.started());
        QVERIFY2(t.shows(u"INBOX"_s), qPrintable(t.screen()));
        t.keys({u":compose"_s, u"Enter"_s});
        QVERIFY2(t.shows(u"To:"_s), qPrintable(t.screen()));
        t.keys({u"quuxl"_s});
        // The completion offers what query answered; Tab takes it.
        QVERIFY2(t.shows(u"\"Zelda Quuxley\" <zelda@quux.example>"_s), qPrintable(t.screen()));
        t.keys({u"Tab"_s});
        // The offer itself already shows the quoted name, so the check includes "To: " to prove
        // that Tab took it into the field.
        QVERIFY2(t.shows(u"To: \"Zelda Quuxley\" <zelda@quux.example>"_s), qPrintable(t.screen()));
    }
    void alot()
    {
        requireProgram(u"alot"_s);
        requireProgram(u"notmuch"_s);
        const QString maildir = m_dir.filePath(u"alotmail"_s);
        for (const char* sub : {"cur", "new", "tmp"})
            QVERIFY(QDir().mkpath(maildir + u"/INBOX/"_s + QLatin1String(sub)));
        QVERIFY(writeText(maildir + u"/INBOX/new/1.eml"_s,
                          u"From: Ann Newcomer <ann@new.example>\nTo: me@example.com\n"
                          "Subject: Hello there\nMessage-ID: <1@new.example>\n"
                          "Date: Mon, 4 Jan 2027 10:00:00 +0000\n\nHi!\n"_s));
        const QString notmuchConfig = m_home + u"/.notmuch-config"_s;
        QVERIFY(writeText(notmuchConfig, u"[database]\npath=%1\n[user]\nname=Me\n"
                                         "primary_email=me@example.com\n[new]\n"
                                         "tags=unread;inbox;\n"_s.arg(maildir)));
        // notmuch has to index the mail before alot starts, since alot lists what that database
        // holds. Both get the same configuration through NOTMUCH_CONFIG.
        QProcess index;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, m_home);
        env.insert(u"NOTMUCH_CONFIG"_s, notmuchConfig);
        index.setProcessEnvironment(env);
        index.start(u"notmuch"_s, {u"new"_s});
        QVERIFY(index.waitForFinished(30000) && index.exitCode() == 0);
        QVERIFY(QDir().mkpath(m_home + u"/.config/alot"_s));
        QVERIFY(writeText(m_home + u"/.config/alot/config"_s,
                          u"[accounts]\n    [[me]]\n        realname = Me\n"
                          "        address = me@example.com\n        [[[abook]]]\n"
                          "            type = shellcommand\n"
                          "            command = %1 --book %2 query --no-first-line\n"
                          "            regexp = '^(?P<email>[^\\t]+)\\t(?P<name>[^\\t]*)'\n"_s.arg(
                              kinfileToolPath(), m_book)));
        Terminal t(m_dir.filePath(u"alot.tmux"_s),
                   environment() + u"NOTMUCH_CONFIG=%1 alot"_s.arg(notmuchConfig));
        QVERIFY(t.started());
        QVERIFY2(t.shows(u"Hello there"_s), qPrintable(t.screen()));
        t.keys({u"m"_s});
        QVERIFY2(t.shows(u"To:"_s), qPrintable(t.screen()));
        t.keys({u"quuxl"_s, u"Tab"_s});
        // The completed text follows "To:" without a blank here, unlike in the other clients.
        QVERIFY2(t.shows(u"To:Zelda Quuxley <zelda@quux.example>"_s), qPrintable(t.screen()));
    }
};

QTEST_GUILESS_MAIN(TestMailClients)
#include "tst_mailclients.moc"
