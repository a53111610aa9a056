// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the contact book lives: the rule over its facts, the facts of a real run, and the
// making of a data folder.

#include "store/BookFolder.h"
#include "support/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kinfile;
using kinfile::test::s;

namespace {

// Sets an environment variable for the life of the object, and puts the old value back.
class ScopedEnv final
{
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object, as a string
    // literal does. The old state is read in the initializer list, before the body changes the
    // variable. With `set` false the variable is removed and `value` is ignored.
    ScopedEnv(const char* name, const QByteArray& value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // An unset variable and an empty one both leave m_old empty. Only m_had tells them apart,
        // so that an unset one does not come back as set but empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. The rule
// is tested on made-up facts without touching a disk, while the other tests each work in a
// temporary folder of their own, so no test depends on another.
class TestBookFolder final : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void factsOfThisRun();
    void folderIsMadeForTheUserAlone();
    void folderThatCannotBeMade_data();
    void folderThatCannotBeMade();
};

// The columns writable, configured, dataHome and bookThere are facts given to the rule; folder and
// besideProgram are the expected answer. The home folder is fixed in rule() as /home/ann, which is
// where the expected paths under it come from.
void TestBookFolder::rule_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("bookThere"); // a book is in the program's folder

    // Must stay the same path as the literal in rule(), or the rows that expect the program folder
    // fail.
    const QString program = s("/opt/kinfile");
    QTest::newRow("writable program folder")
        << true << QString() << s("/xdg") << program << true << false;
    // A book beside the program is the book, also where it can only be read.
    QTest::newRow("read-only program folder with a book")
        << false << QString() << s("/xdg/data") << program << true << true;
    QTest::newRow("read-only, XDG_DATA_HOME set")
        << false << QString() << s("/xdg/data") << s("/xdg/data/Kinfile") << false << false;
    QTest::newRow("read-only, XDG_DATA_HOME unset")
        << false << QString() << QString() << s("/home/ann/.local/share/Kinfile") << false << false;
    // A relative XDG_DATA_HOME counts as unset: "data" is dropped and the default under the home
    // folder is used.
    QTest::newRow("read-only, XDG_DATA_HOME relative")
        << false << QString() << s("data") << s("/home/ann/.local/share/Kinfile") << false << false;
    QTest::newRow("read-only, XDG_DATA_HOME with a trailing slash")
        << false << QString() << s("/xdg/") << s("/xdg/Kinfile") << false << false;
    // The entry wins even where the program folder could be used, and besideProgram is then false.
    QTest::newRow("settings entry over a writable folder")
        << true << s("/srv/books/ann") << s("/xdg") << s("/srv/books/ann") << false << false;
    QTest::newRow("settings entry over a read-only folder")
        << false << s("/srv/books/ann/") << QString() << s("/srv/books/ann") << false << false;
    QTest::newRow("settings entry under ~")
        << false << s("~/Contacts") << QString() << s("/home/ann/Contacts") << false << false;
    // A relative entry is taken from the home folder, not from the working directory:
    // Documents/Contacts becomes /home/ann/Documents/Contacts.
    QTest::newRow("settings entry relative") << false << s("Documents/Contacts") << QString()
                                             << s("/home/ann/Documents/Contacts") << false << false;
    // besideProgram follows from the chosen path: it is true here although the folder is read-only
    // and holds no book.
    QTest::newRow("settings entry naming the program folder")
        << false << program << QString() << program << true << false;
    // An entry of nothing but blanks counts as no entry.
    QTest::newRow("settings entry of blanks")
        << false << s("  ") << QString() << s("/home/ann/.local/share/Kinfile") << false << false;
}

void TestBookFolder::rule()
{
    QFETCH(bool, writable);
    QFETCH(QString, configured);
    QFETCH(QString, dataHome);
    QFETCH(QString, folder);
    QFETCH(bool, besideProgram);
    QFETCH(bool, bookThere);

    // The facts are given by position. Configured path, data home and home are all strings, so a
    // change of their order in the struct would still compile and mix them up here.
    const BookFolder chosen = chooseBookFolder(
        {s("/opt/kinfile"), writable, configured, dataHome, s("/home/ann"), bookThere});
    QCOMPARE(chosen.path, folder);
    QCOMPARE(chosen.besideProgram, besideProgram);
}

// The facts are read from the folder itself, the environment and the settings file.
void TestBookFolder::factsOfThisRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Declared after dir, so the variable is put back before the folder goes, also when a failed
    // check returns early.
    const ScopedEnv dataHome("XDG_DATA_HOME", dir.filePath(s("data")).toLocal8Bit());
    QSettings settings(dir.filePath(s("Kinfile.conf")), QSettings::IniFormat);

    BookFolderFacts facts = currentBookFolderFacts(dir.path(), settings);
    QCOMPARE(facts.programDir, dir.path());
    QVERIFY(facts.programDirWritable);
    QCOMPARE(facts.configuredPath, QString());
    QCOMPARE(facts.dataHome, dir.filePath(s("data")));
    QCOMPARE(facts.home, QDir::homePath());
    QVERIFY(!facts.bookBesideProgram);
    QCOMPARE(locateBookFolder(dir.path(), settings).path, dir.path());
    {
        // The block closes the file before the facts are read again. An empty file of this name is
        // enough to count as a book.
        QFile book(dir.filePath(s("kinfile.mdb")));
        QVERIFY(book.open(QIODevice::WriteOnly));
    }
    QVERIFY(currentBookFolderFacts(dir.path(), settings).bookBesideProgram);
    QVERIFY(QFile::remove(dir.filePath(s("kinfile.mdb"))));

    // A folder that does not exist counts as not writable, so the choice falls to Kinfile under
    // the XDG_DATA_HOME set above.
    const QString missing = dir.filePath(s("no such folder"));
    QVERIFY(!currentBookFolderFacts(missing, settings).programDirWritable);
    QCOMPARE(locateBookFolder(missing, settings).path, dir.filePath(s("data/Kinfile")));

    settings.setValue(QLatin1String(BookPathKey), dir.filePath(s("mine")));
    settings.sync();
    QSettings reread(dir.filePath(s("Kinfile.conf")), QSettings::IniFormat);
    // Reads the entry by its spelled-out key, so that a changed BookPathKey, which would leave
    // entries in existing settings files unread, fails here.
    QCOMPARE(reread.value(s("Book/Path")).toString(), dir.filePath(s("mine")));
    QCOMPARE(locateBookFolder(dir.path(), reread).path, dir.filePath(s("mine")));
}

void TestBookFolder::folderIsMadeForTheUserAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(s("home/.local/share/Kinfile"));
    QVERIFY(makeBookFolder(folder).ok());
    QVERIFY(QFileInfo(folder).isDir());
    // None of the four folders existed, so the parents made on the way are held to the same rule
    // as the last one. Only read and write bits are checked, not the execute bits.
    for (const char* made :
         {"home", "home/.local", "home/.local/share", "home/.local/share/Kinfile"}) {
        const QFile::Permissions p = QFileInfo(dir.filePath(s(made))).permissions();
        QVERIFY2(
            !(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)),
            made);
    }
    // A folder that is there already is left as it is.
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
    QVERIFY(makeBookFolder(folder).ok());
    // Qt's permission flags are hexadecimal digits, and 0x7755 includes ReadOther (0x0004). The
    // bit would be gone had the second call narrowed the folder's permissions.
    QVERIFY(QFileInfo(folder).permissions() & QFile::ReadOther);
}

void TestBookFolder::folderThatCannotBeMade_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("why"); // after the folder's name; %1 is the temporary folder
    QTest::newRow("a file in its place") << s("file") << s("File exists.");
    // Here the step that fails is a parent, so the message names that parent as well as the folder
    // asked for.
    QTest::newRow("a file in a parent's place") << s("parent") << s("%1/share: File exists.");
    QTest::newRow("a parent that cannot be written") << s("read-only") << s("Permission denied.");
}

void TestBookFolder::folderThatCannotBeMade()
{
    QFETCH(QString, how);
    QFETCH(QString, why);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString share = dir.filePath(s("share"));
    const QString folder = share + s("/Kinfile");
    if (how == s("file")) {
        QVERIFY(QDir().mkdir(share));
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (how == s("parent")) {
        QFile f(share);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // The folder made here is an ordinary writable one; the refusal comes from the maker
        // below.
        QVERIFY(QDir().mkdir(share));
    }

    // A folder that cannot be written refuses a new one in it, for root as for a user.
    const FolderMaker make = [&](const std::filesystem::path& made) {
        // Only a folder directly inside share is refused. The other rows go on to
        // makePrivateFolder and so meet the file system's own errors.
        if (how == s("read-only") &&
            QString::fromStdU16String(made.parent_path().u16string()) == QDir::cleanPath(share))
            return std::make_error_code(std::errc::permission_denied);
        return makePrivateFolder(made);
    };
    const Result<void> made = makeBookFolder(folder, make);
    QVERIFY(!made);
    // With a temporary folder /tmp/x, the parent row expects "The folder /tmp/x/share/Kinfile
    // could not be made: /tmp/x/share: File exists."
    QCOMPARE(made.errorText(), s("The folder %1 could not be made: ").arg(folder) +
                                   QString(why).replace(s("%1"), dir.path()));
    // Asks for a folder, not for mere existence, since in the first row a file does stand at this
    // path.
    QVERIFY(!QFileInfo(folder).isDir());
}

QTEST_GUILESS_MAIN(TestBookFolder)
#include "tst_bookfolder.moc"
