// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExchangeTools.h"

#include "store/ContactTable.h"
#include "store/Database.h"
#include "support/StoreErrorCheck.h"

#include <QStandardPaths>
#include <QVariant>

#include <sqlite3.h>

namespace kinfile::test {

// Lets tests run the command-line tool and compare its work with the book itself. runKinfileTool()
// feeds the tool its input and collects exit code and output, while contactsInBook() and
// addContacts() reach the Person table directly, without the tool. Both take their columns from
// personFieldNames(), so position i in a ContactFields is the same field in reading and writing.
QString kinfileToolPath()
{
#ifdef KINFILE_PROGRAM_DIR
    return QStringLiteral(KINFILE_PROGRAM_DIR "/kinfile-tool");
#else
    return QStandardPaths::findExecutable(QStringLiteral("kinfile-tool"));
#endif
}

ToolRun runKinfileTool(const QStringList& arguments, const QByteArray& input)
{
    QProcess p;
    p.start(kinfileToolPath(), arguments);
    ToolRun r;
    if (!p.waitForStarted(30000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Signals the end of input; a tool that reads its standard input to the end would otherwise
    // wait for more.
    p.closeWriteChannel();
    p.waitForFinished(240000);
    // An exit code means something only after a normal exit, so a crash gives -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString systemPython()
{
    // Looks in /usr/bin before PATH, so that another python3 earlier in PATH does not take the
    // place of the system's.
    const QString debian =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}

QList<ContactFields> contactsInBook(const QString& path)
{
    auto db = orThrow(Database::open(path));
    Statement st(db->handle(),
                 QStringLiteral("SELECT %1 FROM Person ORDER BY LName, FName, AC, City")
                     .arg(personFieldNames().join(QStringLiteral(", "))));
    QList<ContactFields> contacts;
    while (st.step()) {
        ContactFields c;
        for (int i = 0; i < FieldCount; ++i) {
            // A NULL leaves the value unset, which keeps it apart from an empty text;
            // addContacts() turns an unset value back into NULL.
            if (!st.isNull(i))
                c.values[std::size_t(i)] = st.text(i);
        }
        contacts.append(c);
    }
    return contacts;
}

void addContacts(const QString& path, const QList<ContactFields>& contacts)
{
    auto db = orThrow(Database::open(path));
    // One transaction for all rows spares a disk sync per row, and rows not yet committed are
    // dropped if the connection closes early.
    db->execute(QStringLiteral("BEGIN"));
    const QStringList marks(FieldCount, QStringLiteral("?"));
    Statement st(db->handle(), QStringLiteral("INSERT INTO Person (%1) VALUES (%2)")
                                   .arg(personFieldNames().join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))));
    for (const ContactFields& c : contacts) {
        for (int i = 0; i < FieldCount; ++i) {
            const FieldValue& v = c.values[std::size_t(i)];
            // Parameters count from 1 and fields from 0, so field 0 goes to parameter 1.
            st.bind(i + 1, v ? QVariant(*v) : QVariant());
        }
        st.execute();
        // SQLite refuses new bindings on a statement that has run until it is reset.
        st.reset();
    }
    db->execute(QStringLiteral("COMMIT"));
}

} // namespace kinfile::test
