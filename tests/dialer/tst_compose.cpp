// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialer's pure rules: number composition, the line settings text, what a modem's
// answer looks like in Modem Messages, and which stored speeds and ports are taken.

#include "dialer/DialerSettings.h"
#include "dialer/LineSettings.h"
#include "dialer/ModemAnswer.h"
#include "dialer/NumberComposition.h"

#include <QTest>

using namespace kinfile;

// Feeds fixed texts to the dialer's free functions and compares what they return, with no window,
// port or modem. Where a slot has a partner ending in _data, Qt Test runs the partner first to
// fill a table and then calls the slot once per row. A new case is therefore a new row, and the
// column names and types must match the QFETCH lines. The class holds no state, so the slots can
// run in any order or alone.
class TestCompose final : public QObject
{
    Q_OBJECT
private slots:
    void partRules_data();
    void partRules();
    void workedExample();
    void compose_data();
    void compose();
    void dialable_data();
    void dialable();
    void lineSettings_data();
    void lineSettings();
    void modemAnswer_data();
    void modemAnswer();
    void storedValues();
};

// The "function" column picks the call that partRules() makes: "prefix", "area", and anything else
// for stripping.
void TestCompose::partRules_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("prefix") << "prefix"
                            << "555-1234"
                            << "1-555-1234";
    QTest::newRow("prefix on empty") << "prefix"
                                     << ""
                                     << "1-";
    // The area rows all fit one pattern: the first two characters, the area code and a dash, then
    // the last eight characters. Here that is "1-", "512-" and "555-1234".
    QTest::newRow("area code after prefix") << "area"
                                            << "1-555-1234"
                                            << "1-512-555-1234";
    // By the same pattern the old "512-" falls between the first two and the last eight
    // characters, so inserting the code again changes nothing.
    QTest::newRow("area code twice is the same") << "area"
                                                 << "1-512-555-1234"
                                                 << "1-512-555-1234";
    // Without a prefix the first two characters are "55", which stay in front: "55", "512-",
    // "555-1234". The row pins this result for callers that skip AddLongDistancePrefix().
    QTest::newRow("area code on a bare number") << "area"
                                                << "555-1234"
                                                << "55512-555-1234";
    // Five characters are fewer than eight, so the whole "1-555" counts as the tail and its "1-"
    // shows up twice.
    QTest::newRow("area code on a short number") << "area"
                                                 << "1-555"
                                                 << "1-512-1-555";
    QTest::newRow("strip prefix") << "strip"
                                  << "1-555-1234"
                                  << "555-1234";
    QTest::newRow("strip prefix and area code") << "strip"
                                                << "1-512-555-1234"
                                                << "555-1234";
    // A text of eight characters or fewer comes back whole, so a prefix on a short number is not
    // removed by stripping.
    QTest::newRow("strip a short number") << "strip"
                                          << "1-555"
                                          << "1-555";
}

void TestCompose::partRules()
{
    QFETCH(QString, function);
    QFETCH(QString, number);
    QFETCH(QString, expected);
    const QString areaCode = QStringLiteral("512");
    if (function == u"prefix")
        QCOMPARE(AddLongDistancePrefix(number), expected);
    else if (function == u"area")
        QCOMPARE(InsertAreaCode(number, areaCode), expected);
    else
        QCOMPARE(StripToLocalNumber(number), expected);
}

// The Part's table, step by step, with the dialer's composition from the record's own numbers.
void TestCompose::workedExample()
{
    // Each call starts from the local number and the two flags, not from the previous result. That
    // is why the last step can repeat the first one and get the bare numbers back.
    const QString ac = QStringLiteral("512");
    const QString voice = QStringLiteral("555-1234");
    const QString data = QStringLiteral("555-6789");
    struct Step
    {
        bool longDistance;
        bool useAreaCode;
        const char* voice;
        const char* data;
    };
    const Step steps[] = {
        {false, false, "555-1234", "555-6789"},
        {true, false, "1-555-1234", "1-555-6789"},
        {true, true, "1-512-555-1234", "1-512-555-6789"},
        {false, false, "555-1234", "555-6789"},
    };
    for (const Step& s : steps) {
        QCOMPARE(ComposeNumber(voice, ac, NumberKind::Voice, s.longDistance, s.useAreaCode),
                 QString::fromLatin1(s.voice));
        QCOMPARE(ComposeNumber(data, ac, NumberKind::Data, s.longDistance, s.useAreaCode),
                 QString::fromLatin1(s.data));
    }
    // The Part's own rules give the same numbers along that path.
    QCOMPARE(InsertAreaCode(AddLongDistancePrefix(voice), ac), QStringLiteral("1-512-555-1234"));
    // Stripping undoes both insertions: "1-512-555-6789" becomes "555-6789", its last eight
    // characters.
    QCOMPARE(StripToLocalNumber(InsertAreaCode(AddLongDistancePrefix(data), ac)), data);
}

void TestCompose::compose_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<bool>("isVoice");
    QTest::addColumn<bool>("longDistance");
    QTest::addColumn<bool>("useAreaCode");
    QTest::addColumn<QString>("expected");

    // The two flags are independent: the area code goes in front without a "1-" when only the
    // second one is set.
    QTest::newRow("area code without long distance")
        << "555-1234"
        << "512" << true << false << true << "512-555-1234";
    QTest::newRow("area code unchecked again") << "555-1234"
                                               << "512" << true << true << false << "1-555-1234";
    // Voice and data differ on an empty number: voice becomes "1-", while the data row below stays
    // empty with the same area code and Long Distance on.
    QTest::newRow("empty voice takes the prefix") << ""
                                                  << "512" << true << true << false << "1-";
    QTest::newRow("empty voice never the area code") << ""
                                                     << "512" << true << true << true << "1-";
    QTest::newRow("empty data stays empty") << ""
                                            << "512" << false << true << true << "";
    // Six characters are too few to take the area code, so only the prefix is added although both
    // flags are set.
    QTest::newRow("short data: prefix only") << "555-12"
                                             << "512" << false << true << true << "1-555-12";
    QTest::newRow("short voice: prefix only") << "5551"
                                              << "512" << true << true << true << "1-5551";
    // Composing from the local number is what makes this work. The prefixed form "1-555-12" has
    // eight characters, so keeping the last eight would leave the "1-" in place.
    QTest::newRow("short number loses the prefix") << "555-12"
                                                   << "512" << false << false << false << "555-12";
    QTest::newRow("no area code to insert") << "555-1234"
                                            << "" << true << true << true << "1-555-1234";
    // Nine characters must survive in full. The last-eight pattern of InsertAreaCode() would drop
    // the first 5 and give "1-512-551-2345".
    QTest::newRow("longer local number kept whole")
        << "5551-2345"
        << "512" << true << true << true << "1-512-5551-2345";
}

void TestCompose::compose()
{
    QFETCH(QString, local);
    QFETCH(QString, areaCode);
    QFETCH(bool, isVoice);
    QFETCH(bool, longDistance);
    QFETCH(bool, useAreaCode);
    QFETCH(QString, expected);
    QCOMPARE(ComposeNumber(local, areaCode, isVoice ? NumberKind::Voice : NumberKind::Data,
                           longDistance, useAreaCode),
             expected);
}

void TestCompose::dialable_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("expected");
    QTest::newRow("composed") << "1-512-555-1234" << true;
    QTest::newRow("punctuated") << "(512) 555.1234,,*70#" << true;
    // A carriage return ends a modem command, so text after it would reach the modem as a command
    // of its own.
    QTest::newRow("carriage return") << "555-1234\rATZ" << false;
    QTest::newRow("line feed") << "555\n1234" << false;
    QTest::newRow("semicolon") << "555;1234" << false;
    QTest::newRow("letters") << "555-CALL" << false;
    // These full-width digits count as digits in Unicode, so a check with QChar::isDigit() would
    // let them through. Only ASCII digits may pass.
    QTest::newRow("wide digit") << QString::fromUtf8("５５５") << false;
}

void TestCompose::dialable()
{
    QFETCH(QString, number);
    QFETCH(bool, expected);
    QCOMPARE(isDialable(number), expected);
}

// Refused rows carry 0 in the speed column, and their other columns are only fillers. Parity
// cannot serve as the marker, because QSerialPort::NoParity is itself 0.
void TestCompose::lineSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speed"); // 0: not valid settings
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");

    // Takes its text from dialerLineSettings(), so the row also checks that the text the dialer
    // builds can be parsed back.
    QTest::newRow("default") << dialerLineSettings(QStringLiteral("300")) << 300
                             << int(QSerialPort::NoParity) << 8 << int(QSerialPort::OneStop);
    QTest::newRow("fast") << "28800,N,8,1" << 28800 << int(QSerialPort::NoParity) << 8
                          << int(QSerialPort::OneStop);
    // The parity letter is accepted in lower case too.
    QTest::newRow("even, 7, 2") << "1200,e,7,2" << 1200 << int(QSerialPort::EvenParity) << 7
                                << int(QSerialPort::TwoStop);
    QTest::newRow("empty speed") << dialerLineSettings(QString()) << 0 << 0 << 0 << 0;
    QTest::newRow("word for a speed")
        << dialerLineSettings(QStringLiteral("fast")) << 0 << 0 << 0 << 0;
    QTest::newRow("zero") << "0,N,8,1" << 0 << 0 << 0 << 0;
    QTest::newRow("negative") << "-300,N,8,1" << 0 << 0 << 0 << 0;
    // The value does not fit a 32-bit int, so it must be refused and not wrapped round to some
    // other speed.
    QTest::newRow("too large") << "99999999999,N,8,1" << 0 << 0 << 0 << 0;
    QTest::newRow("bad parity") << "300,X,8,1" << 0 << 0 << 0 << 0;
    QTest::newRow("nine bits") << "300,N,9,1" << 0 << 0 << 0 << 0;
    QTest::newRow("short") << "300,N,8" << 0 << 0 << 0 << 0;
}

void TestCompose::lineSettings()
{
    QFETCH(QString, text);
    QFETCH(int, speed);
    const std::optional<LineSettings> s = parseLineSettings(text);
    QCOMPARE(s.has_value(), speed != 0);
    // A refused text has no settings to read, and going on would dereference an empty optional.
    if (!s)
        return;
    QFETCH(int, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QCOMPARE(s->speed, speed);
    QCOMPARE(int(s->parity), parity);
    QCOMPARE(int(s->dataBits), dataBits);
    QCOMPARE(int(s->stopBits), stopBits);
}

void TestCompose::modemAnswer_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");

    QTest::newRow("nothing") << QByteArray() << "" << false;
    // A run of carriage returns and line feeds becomes one space between lines and disappears at
    // the end, so the echoed command and the result share one line.
    QTest::newRow("echo and OK") << QByteArray("ATH\r\r\nOK\r\n") << "ATH OK" << true;
    QTest::newRow("echo only, so far") << QByteArray("ATH\r") << "ATH" << false;
    QTest::newRow("half an answer") << QByteArray("ATH\r\r\nO") << "ATH O" << false;
    QTest::newRow("error") << QByteArray("\r\nERROR\r\n") << "ERROR" << true;
    // The result word has to fill a line by itself. A plain search for "OK" would end the wait too
    // early here.
    QTest::newRow("OK inside a word") << QByteArray("\r\nBROKEN\r\n") << "BROKEN" << false;
    // Only the escape and bell characters go, while the printable rest of the sequence stays. The
    // line then reads "[2JOK", which is not a bare OK, so the answer is still incomplete.
    QTest::newRow("control characters dropped")
        << QByteArray("\x1b[2JOK\x07\r\n") << "[2JOK" << false;
    // Each byte is read as one Latin-1 character. The closing OK has no line end after it and
    // still completes the answer.
    QTest::newRow("latin-1") << QByteArray("\xe9t\xe9\r\nOK") << QString::fromUtf8("été OK")
                             << true;
}

void TestCompose::modemAnswer()
{
    QFETCH(QByteArray, received);
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QCOMPARE(modemAnswerText(received), text);
    QCOMPARE(modemAnswerComplete(received), complete);
}

void TestCompose::storedValues()
{
    using namespace DialerSettings;
    QCOMPARE(speedList(),
             QStringList({QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("1200"),
                          QStringLiteral("2400"), QStringLiteral("9600"), QStringLiteral("14400"),
                          QStringLiteral("19200"), QStringLiteral("28800")}));
    QCOMPARE(portNumber(QStringLiteral("1")), std::optional<int>(1));
    QCOMPARE(portNumber(QStringLiteral("4")), std::optional<int>(4));
    // Only the bare digits 1 to 4 pass. Unlike a typed speed, a port with a space in front is
    // refused. The second argument of QVERIFY2 names the failing text.
    for (const char* bad : {"", "0", "5", " 2", "2.0", "-1", "Com1", "x"})
        QVERIFY2(!portNumber(QString::fromLatin1(bad)), bad);

    // A typed speed need not be one from speedList(), as 38400 shows.
    QCOMPARE(typedSpeed(QStringLiteral("38400")), std::optional<QString>(QStringLiteral("38400")));
    QCOMPARE(typedSpeed(QStringLiteral(" 115200 ")),
             std::optional<QString>(QStringLiteral("115200")));
    // The result is the number written plainly, without leading zeros, just as the spaces are
    // removed above. What gets stored then has one form per speed.
    QCOMPARE(typedSpeed(QStringLiteral("01200")), std::optional<QString>(QStringLiteral("1200")));
    QCOMPARE(typedSpeed(QStringLiteral("230400")),
             std::optional<QString>(QStringLiteral("230400")));
    for (const char* bad : {"", "0", "1000000000", "1,200", "12.5", "-300", "fast", "99999999999"})
        QVERIFY2(!typedSpeed(QString::fromLatin1(bad)), bad);
}

// Creates no application object, which is enough as long as the slots use neither widgets nor an
// event loop.
QTEST_APPLESS_MAIN(TestCompose)
#include "tst_compose.moc"
