// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bad stored settings and bad files: dialer entries that are no port or speed, contact books
// that cannot be used, report templates and help files that are garbage. Each is told to the
// user in words, nothing crashes or hangs, no device is opened that the settings name, and a
// file that cannot be used is left as it was.

#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "dialer/DialerSettings.h"
#include "dialer/SerialPort.h"
#include "dialer/SerialPortFactory.h"
#include "dialer/frmDialSet.h"
#include "dialer/frmDialer.h"
#include "help/HelpBrowser.h"
#include "help/HelpViewer.h"
#include "reports/ReportEngine.h"
#include "reports/ReportTestSupport.h"
#include "shell/Shell.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/FakeModem.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <functional>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Stands for the path of a file of the test's own that is watched for being opened.
const char* const WatchedFile = "<watched file>";

// Every port the dialer asks for leads to the fake modem; which port numbers were asked
// for is recorded.
class RecordingPorts final : public SerialPortFactory
{
public:
    explicit RecordingPorts(QString device) : m_device(std::move(device)) {}
    std::unique_ptr<SerialPort> create() const override
    {
        // The lambda keeps a pointer to this factory, so the factory must outlive each SerialPort
        // it makes. create() is const, which is why the list that the lambda appends to is
        // mutable.
        return std::make_unique<SerialPort>([this](int port) {
            asked.append(port);
            return m_device;
        });
    }
    mutable QList<int> asked;

private:
    QString m_device;
};

// Reports whether a file was opened while it was watched.
class OpenWatch final
{
public:
    // With IN_NONBLOCK a read on an empty queue returns at once with an error instead of waiting,
    // so opened() can be asked when nothing has happened.
    explicit OpenWatch(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        // The watch is set on a file that must already exist. Opens made before this point are not
        // counted, and only opens are reported, not writes or closes.
        if (m_fd >= 0)
            m_valid = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_valid; }
    // Reading takes the queued events away, so a second call tells only of opens since the first.
    // An empty queue gives -1, which counts as not opened.
    bool opened() const
    {
        char buffer[4096];
        return ::read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd;
    bool m_valid = false;
};

// A speed is valid when it is in the list on offer, or when storedSpeed hands it back unchanged. A
// text that storedSpeed would alter counts as bad.
bool isValidSpeed(const QString& speed)
{
    return DialerSettings::speedList().contains(speed) ||
           DialerSettings::storedSpeed(speed) == speed;
}

// The seed is fixed by the caller, so the same size and seed give the same bytes on every run and
// a failing row can be repeated. bounded(256) gives 0 to 255, so zero bytes and bytes above 127
// occur as well.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

} // namespace

class TestBadInput final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Both dialer tests take their rows from this one function, so a bad value added here is tried
    // on the setup window and on the dialer alike.
    void badStoredSettings_data();
    void dialerSetupWithBadSettings_data() { badStoredSettings_data(); }
    void dialerSetupWithBadSettings();
    void dialerWithBadSettings_data() { badStoredSettings_data(); }
    void dialerWithBadSettings();

    void unusableBookAtStartUp_data();
    void unusableBookAtStartUp();
    void garbageTemplate_data();
    void garbageTemplate();
    void unusableHelpFile_data();
    void unusableHelpFile();

private:
    void storeSettings(const QString& port, const QString& speed);
    QByteArray realBook(int rows);

    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
    ScriptedMessages m_messages;
    QByteArray m_help;
};

// The built help file is read once and kept in memory. Rows that need a damaged help file change a
// copy of these bytes, never the file in bin.
void TestBadInput::initTestCase()
{
    QFile help(QCoreApplication::applicationDirPath() + s("/../bin/kinfile.hlp"));
    QVERIFY2(help.open(QIODevice::ReadOnly), qPrintable(help.fileName()));
    m_help = help.readAll();
}

// The directory has to come first because the settings file lies inside it. The messages are
// cleared because the member lives on from row to row, while the directory and the settings are
// new each time.
void TestBadInput::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<QSettings>(m_dir->file(s("kinfile.ini")), QSettings::IniFormat);
    m_messages.clear();
}

// Runs after a failed row too, when the test returned early and its windows may still be open.
void TestBadInput::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Windows with WA_DeleteOnClose are only marked for deletion by close(). This deletes them
    // now, so that none lives on into the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The settings go before the directory, since QSettings may still write its file when it is
    // destroyed.
    m_settings.reset();
    m_dir.reset();
}

// Rows are built before init() has made a directory, so a row can only carry the placeholder. It
// is swapped here for the real path inside this row's directory.
void TestBadInput::storeSettings(const QString& port, const QString& speed)
{
    m_settings->setValue(s("Dialer/Port"),
                         port == s(WatchedFile) ? m_dir->file(s("ttyWatched")) : port);
    m_settings->setValue(s("Dialer/BPS"), speed);
    m_settings->sync();
}

void TestBadInput::badStoredSettings_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("speed");

    // The values sit close to what a lax number check might let through: 0 and 5 lie just outside
    // 1 to 4, " 2" and "1.0" look almost like ports, and the Arabic-Indic digit is a digit to
    // Unicode but not to ASCII.
    const QStringList ports = {QString(),     s("0"),         s("5"),  s("abc"),
                               s("/dev/sda"), s(WatchedFile), s("-1"), s(" 2"),
                               s("1.0"),      s("\xd9\xa2") /* an Arabic-Indic two */};
    // 2147483648 is one more than a signed 32-bit integer holds, and 99999999999 does not fit in
    // 32 bits at all, so a conversion that overflows would show up here.
    const QStringList speeds = {QString(), s("-1"),         s("abc"),      s("99999999999"),
                                s("0"),    s("2147483648"), s("300,E,7,2")};
    // Each port is paired with the speed 300, and each speed below with port 2, so a failing row
    // points to one setting. Only the last row spoils both.
    for (const QString& port : ports)
        QTest::addRow("Port \"%s\"", qPrintable(port)) << port << s("300");
    for (const QString& speed : speeds)
        QTest::addRow("BPS \"%s\"", qPrintable(speed)) << s("2") << speed;
    QTest::newRow("both bad") << s("/dev/sda") << s("abc");
}

// The setup window says what is wrong with what was stored, and OK never stores it again.
void TestBadInput::dialerSetupWithBadSettings()
{
    QFETCH(QString, port);
    QFETCH(QString, speed);
    storeSettings(port, speed);
    // The port is judged as it reads back from the settings, not as it stands in the row, because
    // storeSettings may have put a path in place of the placeholder.
    const bool portBad =
        !DialerSettings::portNumber(m_settings->value(s("Dialer/Port")).toString());
    const bool speedBad = !isValidSpeed(speed);

    TestEnvironment env(m_dir->path(), m_messages);
    env.settings = m_settings.get();
    AppState state;
    // OK may close the window, and closing deletes it. The QPointer then turns null, which the
    // check at the end relies on.
    QPointer<frmDialSet> w = new frmDialSet(env, state);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QTest::qWait(0); // what is wrong is told once the window is on the screen
    // A bad port must leave the first option chosen. In the rows with a good port the stored value
    // is 2, so the option at index 1 must be chosen instead.
    QCOMPARE(w->optPort[0]->isChecked(), portBad);
    if (!portBad)
        QVERIFY(w->optPort[1]->isChecked());
    // This is taken before OK is clicked, so that the complaint about the port has to come from
    // loading. The later text holds the messages of both moments, which is enough for the speed.
    const QString shownAtLoad = m_messages.texts().join(u'\n');
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    const QString shown = m_messages.texts().join(u'\n');
    if (portBad)
        QVERIFY2(shownAtLoad.contains(s("port")) && shownAtLoad.contains(s("1 to 4")),
                 qPrintable(shownAtLoad));

    QSettings after(m_dir->file(s("kinfile.ini")), QSettings::IniFormat);
    // Whatever port was stored before, what is in the settings after OK must be a port number.
    QVERIFY(DialerSettings::portNumber(after.value(s("Dialer/Port")).toString()));
    const QString storedSpeed = after.value(s("Dialer/BPS")).toString();
    if (speedBad) {
        // Told about it, or not stored again: never kept in silence.
        QVERIFY2(
            shown.contains(QLatin1Char('"') + DialerSettings::quoted(speed) + QLatin1Char('"')) ||
                isValidSpeed(storedSpeed),
            qPrintable(QStringLiteral("OK kept the stored speed \"%1\"; shown: \"%2\"")
                           .arg(storedSpeed, shown)));
    } else {
        // A good speed must come through loading and OK unchanged: "300" stays "300".
        QCOMPARE(storedSpeed, speed);
    }
    if (w)
        w->close();
}

// The dialer says why it cannot use the port and opens no device at all: neither the one the
// settings name nor any port number's.
void TestBadInput::dialerWithBadSettings()
{
    QFETCH(QString, port);
    QFETCH(QString, speed);
    storeSettings(port, speed);
    // The file is created in every row, since a watch needs something to watch. Creating it also
    // opens it, so this must be over before the watch starts or the test would report its own
    // open.
    QFile watched(m_dir->file(s("ttyWatched")));
    QVERIFY(watched.open(QIODevice::WriteOnly));
    watched.close();
    const OpenWatch watch(watched.fileName());
    QVERIFY(watch.isValid());

    FakeModem modem;
    QVERIFY(modem.isValid());
    // Should the dialer wrongly ask for a port, it gets the fake modem instead of real hardware,
    // and the number it asked for is recorded.
    RecordingPorts ports(modem.devicePath());
    TestEnvironment env(m_dir->path(), m_messages);
    env.settings = m_settings.get();
    env.moduleServices.set<SerialPortFactory>(&ports);
    AppState state;
    state.AreaCode = s("512");
    state.VoicePhone = s("555-1234");
    QPointer<frmDialer> w = new frmDialer(env, state);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();

    // Once when the window opens (the hang-up it sends) and once for Dial.
    QTRY_VERIFY_WITH_TIMEOUT(!m_messages.shown().isEmpty(), 3000);
    // The click goes to the indicator at the left edge, halfway down. A radio button reacts only
    // on its indicator and label, so a click in the middle of a wide one could miss.
    QTest::mouseClick(w->optDialNum[0], Qt::LeftButton, {},
                      QPoint(6, w->optDialNum[0]->height() / 2));
    QTest::mouseClick(w->cmdDial, Qt::LeftButton);
    QCoreApplication::processEvents();
    // What the dialer may have sent is collected first, so that the check on received() below does
    // not pass merely because bytes were still waiting.
    modem.readPending();

    QCOMPARE(m_messages.shown().size(), 2);
    const bool portBad =
        !DialerSettings::portNumber(m_settings->value(s("Dialer/Port")).toString());
    // The port is named before the speed when both are bad. The "both bad" row must quote
    // "/dev/sda" and not "abc", while a row with port 2 and speed "abc" must quote "abc".
    const QString named =
        QLatin1Char('"') +
        DialerSettings::quoted(portBad ? m_settings->value(s("Dialer/Port")).toString() : speed) +
        QLatin1Char('"');
    for (const ScriptedMessages::Shown& m : m_messages.shown()) {
        QVERIFY2(m.style == 16, qPrintable(m.text));
        QVERIFY2(m.text.contains(named) && m.text.contains(s("Dialer Setup")), qPrintable(m.text));
    }
    // No number may be asked for at all, not even the good port 2 in the rows where only the speed
    // is bad.
    QVERIFY(ports.asked.isEmpty());
    QVERIFY(!watch.opened());
    QCOMPARE(modem.received(), QByteArray());
    QVERIFY(!w->MSComm1()->portOpen());
    if (w)
        w->close();
}

// Makes a sound book under another name and returns only its bytes. The caller can then damage
// them and write them to the program's own path, with no second book left in the directory.
QByteArray TestBadInput::realBook(int rows)
{
    const QString path = m_dir->file(s("seed.mdb"));
    makeBook(path, rows, 3);
    const QByteArray bytes = fileBytes(path);
    QFile::remove(path);
    return bytes;
}

void TestBadInput::unusableBookAtStartUp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error"); // 0: any

    // Rows with a number also fix the start of the second message at start-up. With 0 the damage
    // may be noticed in different ways, so the wording is left open.
    QTest::newRow("garbage") << s("garbage") << int(StoreErrorNumber::NotADatabase);
    QTest::newRow("0 bytes") << s("empty") << 0;
    QTest::newRow("SQLite without Person")
        << s("no person") << int(StoreErrorNumber::TableNotFound);
    QTest::newRow("Person without its fields")
        << s("thin person") << int(StoreErrorNumber::ItemNotFound);
    QTest::newRow("truncated to its first page") << s("first page") << 0;
    QTest::newRow("truncated to half") << s("half") << 0;
    QTest::newRow("pages zeroed") << s("zeroed") << 0;
    QTest::newRow("directory named kinfile.mdb")
        << s("directory") << int(StoreErrorNumber::NotADatabase);
}

// The window comes up on a book it cannot use, says so, and every command afterwards says
// what it cannot do; the file is never changed, only Compact moves it aside as the backup.
void TestBadInput::unusableBookAtStartUp()
try {
    QFETCH(QString, kind);
    QFETCH(int, error);
    const QString path = m_dir->databasePath();
    // The "empty" and "directory" kinds have no branch below. The first is written as a file of no
    // bytes, and the second never uses this array.
    QByteArray bytes;
    if (kind == s("garbage")) {
        bytes = randomBytes(8192, 7);
    } else if (kind == s("no person") || kind == s("thin person")) {
        {
            // The inner block ends the life of db before fileBytes reads the file, so the bytes
            // are those of a finished book.
            auto db = NewDatabase::create(path, QString::fromLatin1(ContactLocale), QString());
            // One kind has no Person table at all. The other has Person with LName alone, so the
            // table is found but the remaining fields are not.
            TableDef table = db->createTableDef(kind == s("no person") ? s("People") : s("Person"));
            table.appendField(table.createField(s("LName"), FieldType::Text, 20));
            db->appendTableDef(table);
        }
        bytes = fileBytes(path);
    } else if (kind == s("first page") || kind == s("half") || kind == s("zeroed")) {
        bytes = realBook(400);
        // An SQLite file keeps its page size in two bytes at offset 16, high byte first: 0x10 0x00
        // is 4096.
        const int pageSize = static_cast<int>(qFromBigEndian<quint16>(bytes.constData() + 16));
        // With more than eight pages there is enough left to cut off or blank. For 4096-byte pages
        // that means more than 32768 bytes.
        QVERIFY(pageSize >= 512 && bytes.size() > 8 * pageSize);
        // Take 20 pages of 4096 bytes, 81920 in all. "first page" keeps 4096 bytes and "half"
        // keeps 40960. "zeroed" blanks 73728 bytes from offset 4096, so the first and last pages
        // survive and the size stays the same.
        if (kind == s("first page"))
            bytes.truncate(pageSize);
        else if (kind == s("half"))
            bytes.truncate(bytes.size() / 2);
        else
            bytes.replace(pageSize, bytes.size() - 2 * pageSize,
                          QByteArray(bytes.size() - 2 * pageSize, '\0'));
    }
    if (kind == s("directory"))
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(writeFileBytes(path, bytes));

    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    QVERIFY(shell.Main());
    QPointer<frmKinfile> window = shell.contactWindow();
    QVERIFY(window && window->isVisible());
    const QStringList atStart = m_messages.texts();
    // Only the "half" and "zeroed" kinds may open at all. Any other kind must fail at start with
    // exactly two messages.
    if (window->Data1->isOpen()) {
        // Some damage shows only when a page is read: moving must say so.
        QVERIFY2(kind == s("half") || kind == s("zeroed"), qPrintable(kind));
    } else {
        QCOMPARE(atStart.size(), 2);
        QVERIFY(atStart.at(0).startsWith(s("Data error event hit err:")));
        if (error != 0)
            QVERIFY2(atStart.at(1).startsWith(plainErrorText(error, path)),
                     qPrintable(atStart.at(1)));
    }

    // Every command: a message each, and the file as it was.
    auto commandSays = [&](const char* what, const std::function<void()>& command) {
        // Counting from here separates the messages of this command from the earlier ones. On a
        // closed book at least one must be added; on an open one none is required, but none may be
        // blank.
        const qsizetype before = m_messages.shown().size();
        command();
        QCoreApplication::processEvents();
        // QVERIFY2 returns only from the lambda here. The row is marked as failed, yet the
        // commands after it still run.
        if (!window->Data1->isOpen())
            QVERIFY2(m_messages.shown().size() > before, what);
        for (qsizetype i = before; i < m_messages.shown().size(); ++i)
            QVERIFY2(!m_messages.shown().at(i).text.trimmed().isEmpty(), what);
    };
    auto arrow = [&](const char* name) {
        QTest::mouseClick(window->Data1->findChild<QToolButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };
    // The moves are repeated so that each is also tried after others have already failed.
    for (int i = 0; i < 3; ++i) {
        commandSays("last", [&] { arrow("last"); });
        commandSays("previous", [&] { arrow("previous"); });
        commandSays("next", [&] { arrow("next"); });
    }
    commandSays("refresh", [&] { QTest::mouseClick(window->cmdRefresh, Qt::LeftButton); });
    // These commands could change a book that did open, and then the comparison of bytes below
    // would mean nothing. They are therefore tried on a closed book only.
    if (!window->Data1->isOpen()) {
        commandSays("find", [&] { QTest::mouseClick(window->cmdFind, Qt::LeftButton); });
        commandSays("add", [&] { QTest::mouseClick(window->cmdAdd, Qt::LeftButton); });
        // The text is put in before a save that cannot succeed, to show that a failed update does
        // not wipe what the user typed.
        window->setSlotText(2, s("Typed"));
        commandSays("update", [&] { QTest::mouseClick(window->cmdUpdate, Qt::LeftButton); });
        QCOMPARE(window->slotText(2), s("Typed"));
        commandSays("delete", [&] { QTest::mouseClick(window->cmdDelete, Qt::LeftButton); });
        if (kind == s("directory"))
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(fileBytes(path), bytes);
    }

    // Compact sets the unusable file aside as the backup, whole, and keeps it there.
    const QString backup = m_dir->file(s("kinfile.bak"));
    commandSays("compact", [&] { menuItem(window, "mnuToolsCompact")->trigger(); });
    // If Compact made no backup, the file must still be at its old path. Either way the content is
    // checked wherever it now lies.
    const QString kept = QFileInfo::exists(backup) ? backup : path;
    if (kind == s("directory"))
        QVERIFY(QFileInfo(kept).isDir());
    else if (!window->Data1->isOpen())
        QCOMPARE(fileBytes(kept), bytes);
    QVERIFY(window->close());
} catch (const StoreError& e) {
    failOn(e);
}

void TestBadInput::garbageTemplate_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("mayRun"); // an odd template that is still a template

    // Rows that begin with this head get past the signature and the title, so what is refused is
    // the part that follows.
    const QByteArray head = "Kinfile report 1\ntitle = T\n";
    QTest::newRow("random bytes") << randomBytes(4096, 11) << false;
    QTest::newRow("NUL bytes") << QByteArray(2048, '\0') << false;
    QTest::newRow("signature then random bytes") << head + randomBytes(2048, 12) << false;
    QTest::newRow("not UTF-8") << head + "column = Nom \xe9l\xe8ve | 1 | {LName}\n" << false;
    // The NUL is added as a single character because a string literal would be cut off at it.
    QTest::newRow("NUL in a line") << head + QByteArray("column = A | 1 | {LN") + '\0' + "ame}\n"
                                   << false;
    QTest::newRow("later version")
        << QByteArray("Kinfile report 99\ntitle = T\ncolumn = A | 1 | {LName}\n") << false;
    QTest::newRow("signature only") << QByteArray("Kinfile report 1\n") << false;
    // This row and the next would drop the table if template text were pasted into a statement.
    // The comparison of the rows after the run would show it.
    QTest::newRow("statement as a field") << head + "column = A | 1 | {LName; DROP TABLE Person}\n"
                                          << false;
    QTest::newRow("statement as sort")
        << head + "sort = LName; DROP TABLE Person --\ncolumn = A | 1 | {LName}\n"
        << false;
    QTest::newRow("quoted field") << head + "column = A | 1 | {\"LName\"}\n" << false;
    QTest::newRow("unclosed brace") << head + "column = A | 1 | {LName\n" << false;
    QTest::newRow("braces only") << head + "column = A | 1 | " + QByteArray(5000, '{') + "\n"
                                 << false;
    // Number parsers commonly accept "nan" and "inf", so a check that the text is a number is not
    // enough for a width.
    QTest::newRow("width not finite")
        << head + "column = A | nan | {LName}\ncolumn = B | inf | {FName}\n"
        << false;
    QTest::newRow("a megabyte line")
        << head + "column = A | 1 | {LName}" + QByteArray(1 << 20, 'x') + "\n"
        << false;
    QTest::newRow("very large file") << head + QByteArray(3 << 20, '#') << false;
    // A null array, as opposed to an empty one, tells the test to make a directory in place of the
    // template file.
    QTest::newRow("directory") << QByteArray() << false;

    // The 400 widths of 0.001 add up to only 0.4. The next row goes to the other extreme, with one
    // column ten million times as wide as its neighbour.
    QByteArray narrow = head;
    for (int i = 0; i < 400; ++i)
        narrow += "column = " + QByteArray::number(i) + " | 0.001 | {LName} {FName}\n";
    QTest::newRow("four hundred hairline columns") << narrow << true;
    QTest::newRow("one wide, one hairline")
        << head + "column = A | 1000 | {Comments}\ncolumn = B | 0.0001 | {Comments}\n"
        << true;
}

void TestBadInput::garbageTemplate()
try {
    QFETCH(QByteArray, text);
    QFETCH(bool, mayRun);
    makeBook(m_dir->databasePath(), 30, 4);
    // The contacts are noted before the report and compared after it, whether it ran or not, since
    // a report may only read the book.
    const QMap<qint64, QString> before = bookRows(m_dir->databasePath());
    const QString templatePath = m_dir->file(s("bad.rpt"));
    if (text.isNull())
        QVERIFY(QDir().mkdir(templatePath));
    else
        QVERIFY(writeFileBytes(templatePath, text));

    RecordingPrinter printer(m_dir->path());
    const QString output = m_dir->file(s("out.pdf"));
    printer.saveAnswers = {output};
    TestEnvironment env(m_dir->path(), m_messages);
    env.moduleServices.set<PrinterService>(&printer);
    ReportEngine engine(env);
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(templatePath);
    engine.setDestination(ReportEngine::ToFile);
    const bool ran = engine.printReport();

    // Rows with mayRun may still be refused. A report that ran must be silent; a refusal must give
    // exactly one message naming the template and leave no output file behind.
    if (ran) {
        QVERIFY2(mayRun, "a garbage template made a report");
        QVERIFY(m_messages.shown().isEmpty());
    } else {
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().at(0).style, 16);
        QVERIFY2(m_messages.shown().at(0).text.contains(templatePath),
                 qPrintable(m_messages.shown().at(0).text));
        QVERIFY(!QFile::exists(output));
    }
    QVERIFY(bookRows(m_dir->databasePath()) == before);
    QCOMPARE(integrityCheck(m_dir->databasePath()), s("ok"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestBadInput::unusableHelpFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("random bytes") << s("random");
    QTest::newRow("a contact book") << s("book");
    QTest::newRow("directory") << s("directory");
    QTest::newRow("pages zeroed") << s("zeroed");
    QTest::newRow("pages of random bytes") << s("scrambled");
}

// Help on a file that is not one (or no longer one): the viewer says so or shows what it can,
// and the page on using help, which is the program's own, still opens.
void TestBadInput::unusableHelpFile()
{
    QFETCH(QString, kind);
    const QString path = m_dir->file(s("kinfile.hlp"));
    QByteArray bytes;
    if (kind == s("random")) {
        bytes = randomBytes(16384, 5);
    } else if (kind == s("book")) {
        makeBook(m_dir->file(s("other.mdb")), 20);
        bytes = fileBytes(m_dir->file(s("other.mdb")));
    } else if (kind == s("zeroed") || kind == s("scrambled")) {
        bytes = m_help;
        const int pageSize = static_cast<int>(qFromBigEndian<quint16>(bytes.constData() + 16));
        // The first two pages and the last one stay whole. With 50 pages of 4096 bytes, 192512
        // bytes are replaced from offset 8192, which ends at 200704, one page before the end.
        const qsizetype from = 2 * pageSize;
        const qsizetype length = bytes.size() - 3 * pageSize;
        QVERIFY(length > 0);
        bytes.replace(from, length,
                      kind == s("zeroed") ? QByteArray(length, '\0') : randomBytes(int(length), 9));
    }
    if (kind == s("directory"))
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(writeFileBytes(path, bytes));

    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    QVERIFY(shell.Main());
    frmKinfile* window = shell.contactWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Messages from start-up are dropped, so the check after the loop sees only those that the
    // help commands caused.
    m_messages.clear();

    // Contents is asked for twice with Search in between, so the commands also run when an earlier
    // one has already met the bad file.
    for (QAction* action : {menuItem(window, "mnuHelpContents"), menuItem(window, "mnuHelpSearch"),
                            menuItem(window, "mnuHelpContents")}) {
        action->trigger();
        auto* viewer = qobject_cast<HelpViewer*>(shell.windows().find(s("HelpViewer")));
        QVERIFY(viewer && viewer->isVisible());
        QTest::qWait(50);
        // A damaged file may still load, and then nothing more is asked of it. If it did not load,
        // the page itself must name the file and say what is wrong.
        if (!viewer->isHelpLoaded()) {
            const QString text = viewer->page->toPlainText();
            QVERIFY2(text.contains(path) && (text.contains(s("cannot be read")) ||
                                             text.contains(s("cannot be found"))),
                     qPrintable(text));
        }
    }
    // Trouble with the help file belongs on the viewer's page, so no message box may have
    // appeared.
    QVERIFY(m_messages.shown().isEmpty());
    menuItem(window, "mnuHelpHelp")->trigger();
    auto* viewer = qobject_cast<HelpViewer*>(shell.windows().find(s("HelpViewer")));
    QVERIFY(viewer);
    QTRY_COMPARE(viewer->page->documentTitle(), s("Using Help"));
    viewer->close();
    window->close();
    // The closed windows are deleted here, while the shell and the environment, which are locals
    // of this function, still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
