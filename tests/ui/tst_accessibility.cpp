// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window as a screen reader reads it, through a real accessibility bus (at-spi2-core)
// on a real X server: each control has a name that says what it is, no name ends in a space,
// a box's name is that of the caption tied to it, the record position and the texts of
// message boxes can be read, and a change of focus is announced.
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "reports/frmReport.h"
#include "shell/Shell.h"
#include "support/AccessibilityBus.h"
#include "support/DesktopSession.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/VisibleWindows.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

DesktopSession* desktop = nullptr;
AccessibilityBus* bus = nullptr;

// The roles of what a user works: each needs a name. Panels, fillers and scroll bars (which
// belong to the box they scroll) are not read by name.
const QStringList controlRoles = {QStringLiteral("push button"), QStringLiteral("toggle button"),
                                  QStringLiteral("check box"),   QStringLiteral("radio button"),
                                  QStringLiteral("text"),        QStringLiteral("password text"),
                                  QStringLiteral("entry"),       QStringLiteral("combo box"),
                                  QStringLiteral("list"),        QStringLiteral("list box"),
                                  QStringLiteral("spin button"), QStringLiteral("slider"),
                                  QStringLiteral("page tab"),    QStringLiteral("menu item"),
                                  QStringLiteral("tree"),        QStringLiteral("tree table"),
                                  QStringLiteral("table"),       QStringLiteral("progress bar"),
                                  QStringLiteral("tool bar"),    QStringLiteral("page tab list")};

// The boxes a caption before them names.
const QStringList boxRoles = {QStringLiteral("text"),        QStringLiteral("password text"),
                              QStringLiteral("entry"),       QStringLiteral("combo box"),
                              QStringLiteral("list"),        QStringLiteral("list box"),
                              QStringLiteral("spin button"), QStringLiteral("tree")};

// A caption as it is heard: without its access key's "&", the colon and the spaces around.
QString heard(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QJsonArray path(const QJsonObject& node)
{
    return node.value(QStringLiteral("path")).toArray();
}

QString role(const QJsonObject& node)
{
    return node.value(QStringLiteral("role")).toString();
}

QString name(const QJsonObject& node)
{
    return node.value(QStringLiteral("name")).toString();
}

QJsonArray children(const QJsonObject& node)
{
    return node.value(QStringLiteral("children")).toArray();
}

bool showing(const QJsonObject& node)
{
    return node.value(QStringLiteral("showing")).toBool();
}

QList<QJsonArray> targets(const QJsonObject& node, const QString& kind)
{
    QList<QJsonArray> found;
    for (const QJsonValue& r : node.value(QStringLiteral("relations")).toArray())
        if (r[QStringLiteral("kind")].toString() == kind)
            found.append(r[QStringLiteral("target")].toArray());
    return found;
}

// The shown nodes under `node`, itself included, depth first.
void walk(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit)
{
    if (!showing(node))
        return;
    visit(node);
    for (const QJsonValue& c : children(node))
        walk(c.toObject(), visit);
}

// What a screen reader would stumble on in one window: a control without a name, a name
// with a space at an end, a box named unlike its caption, a caption not tied to its box.
QStringList faults(const QJsonObject& window, const QHash<QString, QJsonObject>& byPath)
{
    QStringList found;
    const auto where = [](const QJsonObject& n) {
        return role(n) + QStringLiteral(" \"") + name(n) + QStringLiteral("\"");
    };
    walk(window, [&](const QJsonObject& node) {
        const QString n = name(node);
        if (controlRoles.contains(role(node))) {
            if (n.isEmpty())
                found.append(
                    QStringLiteral("a %1 without a name at %2")
                        .arg(role(node),
                             QString::fromUtf8(
                                 QJsonDocument(path(node)).toJson(QJsonDocument::Compact))));
            else if (n != n.trimmed())
                found.append(where(node) + QStringLiteral(" has a space at an end"));
        }
        for (const QJsonArray& label : targets(node, QStringLiteral("labelled-by"))) {
            const QJsonObject caption =
                byPath.value(QString::fromUtf8(QJsonDocument(label).toJson()));
            // A group box's title is read before the options in it, not as their names; a
            // combo box's name is its value on this desktop, read after its caption.
            if (role(caption) == QLatin1String("label") &&
                role(node) != QLatin1String("combo box") &&
                !n.contains(heard(name(caption)), Qt::CaseInsensitive))
                found.append(where(node) + QStringLiteral(" is unlike its caption \"") +
                             name(caption) + QStringLiteral("\""));
        }
        // A caption right before a box is that box's: it says so.
        const QJsonArray kids = children(node);
        for (qsizetype i = 0; i + 1 < kids.size(); ++i) {
            const QJsonObject label = kids[i].toObject();
            const QJsonObject box = kids[i + 1].toObject();
            if (role(label) != QLatin1String("label") || !showing(label) || !showing(box) ||
                !boxRoles.contains(role(box)))
                continue;
            if (!targets(label, QStringLiteral("label-for")).contains(path(box)))
                found.append(QStringLiteral("the caption \"%1\" is not tied to the %2 after it")
                                 .arg(name(label), role(box)));
        }
    });
    return found;
}

void index(const QJsonObject& node, QHash<QString, QJsonObject>& byPath)
{
    byPath.insert(QString::fromUtf8(QJsonDocument(path(node)).toJson()), node);
    for (const QJsonValue& c : children(node))
        index(c.toObject(), byPath);
}

// The names of the shown nodes of a role, in the order a screen reader meets them.
QStringList names(const QJsonObject& window, const QString& ofRole)
{
    QStringList found;
    walk(window, [&](const QJsonObject& n) {
        if (role(n) == ofRole)
            found.append(name(n));
    });
    return found;
}

} // namespace

class TestAccessibility final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<ScreenReader> m_reader;
    ScriptedMessages m_messages;
    QHash<QString, QJsonObject> m_byPath;

    frmKinfile* contacts() const { return m_shell->contactWindow(); }

    // The window of that title as the screen reader has it now; empty when it is not there.
    QJsonObject read(const QString& title)
    {
        QJsonObject window;
        // A window just shown reaches the bus after a moment.
        (void)QTest::qWaitFor(
            [&] {
                const QJsonObject tree = m_reader->ask("tree");
                m_byPath.clear();
                for (const QJsonValue& w : tree.value(QStringLiteral("windows")).toArray()) {
                    index(w.toObject(), m_byPath);
                    if (name(w.toObject()) == title && showing(w.toObject()))
                        window = w.toObject();
                }
                return !window.isEmpty();
            },
            20000);
        return window;
    }

    // Reads the window of that title and fails on every fault in it.
    QJsonObject check(const QString& title)
    {
        const QJsonObject window = read(title);
        if (window.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("no window \"%1\" on the bus").arg(title)),
                         __FILE__, __LINE__);
            return window;
        }
        const QStringList found = faults(window, m_byPath);
        if (!found.isEmpty())
            QTest::qFail(
                qPrintable(title + QStringLiteral(": ") + found.join(QStringLiteral("; "))),
                __FILE__, __LINE__);
        return window;
    }

private slots:
    void initTestCase()
    {
        if (!desktop || !desktop->isRunning())
            QSKIP(qPrintable(QStringLiteral("no X server: ") + desktop->error()));
        if (!bus || !bus->isRunning())
            QSKIP(qPrintable(QStringLiteral("no accessibility bus: ") + bus->error()));
        m_dir = std::make_unique<TempProgramDir>();
        QVERIFY(m_dir->isValid());
        // The help file and the report templates, as the build puts them beside the program.
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        for (const char* file : {"kinfile.hlp", "mailaddr.rpt", "phnemail.rpt"})
            QFile::copy(built + QLatin1String(file), m_dir->file(QString::fromLatin1(file)));
        orThrow(createContactBook(m_dir->file(QStringLiteral("kinfile"))));
        insertContacts(m_dir->databasePath(), {QStringList{QStringLiteral("Ann"),
                                                           {},
                                                           QStringLiteral("Ash"),
                                                           {},
                                                           QStringLiteral("Rome"),
                                                           {},
                                                           {},
                                                           {},
                                                           QStringLiteral("555"),
                                                           QStringLiteral("555-1234"),
                                                           {},
                                                           {}}});
        m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
        m_shell = std::make_unique<Shell>(*m_env);
        QVERIFY(m_shell->Main());
        QVERIFY(QTest::qWaitForWindowExposed(contacts()));
        m_reader = std::make_unique<ScreenReader>();
    }

    void cleanupTestCase()
    {
        m_reader.reset();
        if (m_shell && contacts())
            contacts()->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
    }

    // The twelve boxes are named by their captions (E-mail without its space), the arrows
    // by what they do, and the record position is read from the bar.
    void contactWindow()
    {
        const QJsonObject window = check(QStringLiteral("Kinfile"));
        QCOMPARE(names(window, QStringLiteral("text")),
                 QStringLiteral("First Name|M.I|Last Name|Address|City|State|Zip|E-mail|Area Code|"
                                "Voice Phone|Data Phone|Comments")
                     .split(u'|'));
        const QStringList buttons = names(window, QStringLiteral("push button"));
        for (const char* arrow :
             {"First contact", "Previous contact", "Next contact", "Last contact"})
            QVERIFY2(buttons.contains(QLatin1String(arrow)), qPrintable(buttons.join(u'|')));
        QVERIFY(names(window, QStringLiteral("label")).contains(QStringLiteral("Record: 1")));
    }

    void findDialog()
    {
        QJsonObject window;
        QTimer::singleShot(0, this, [&] {
            auto* find = contacts()->findChild<frmFind*>();
            if (!find)
                return;
            window = check(find->windowTitle());
            find->cmdCancel->click();
        });
        contacts()->cmdFind->click();
        QVERIFY(!window.isEmpty());
    }

    void menuWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("heard"); // names the window must have, "|" between them
        QTest::newRow("Dialer Setup") << "mnuToolDialSetup"
                                      << "frmDialSet"
                                      << "Com1|Port Speed(BPS)";
        // The options show the numbers alone.
        QTest::newRow("Dialer") << "mnuToolDial"
                                << "frmDialer"
                                << "Voice phone number to dial|Data phone number to dial, 555-1234";
        QTest::newRow("Print Reports") << "mnuFileRpt"
                                       << "frmReport"
                                       << "A Window";
        QTest::newRow("About") << "mnuHelpAbout"
                               << "frmAbout"
                               << "OK";
        QTest::newRow("Synchronize") << "mnuToolsSync"
                                     << "frmSync"
                                     << "Server address:|Password:";
    }

    void menuWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, heard);
        menuItem(contacts(), item.toLatin1().constData())->trigger();
        QWidget* shown = m_shell->windows().find(window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QJsonObject tree = check(shown->windowTitle());
        QStringList all;
        walk(tree, [&](const QJsonObject& n) { all.append(name(n)); });
        for (const QString& wanted : heard.split(u'|'))
            QVERIFY2(all.contains(wanted),
                     qPrintable(wanted + QStringLiteral(" not in ") + all.join(u'|')));
        shown->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void reportPreview()
    {
        menuItem(contacts(), "mnuFileRpt")->trigger();
        auto* report =
            qobject_cast<frmReport*>(m_shell->windows().find(QStringLiteral("frmReport")));
        QVERIFY(report);
        report->optRptType[1]->click();
        report->optRptDest[0]->click();
        report->cmdOK->click();
        QWidget* preview = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((preview =
                                      [] {
                                          for (QWidget* w : visibleWindows())
                                              if (w->objectName() == QLatin1String("ReportPreview"))
                                                  return w;
                                          return static_cast<QWidget*>(nullptr);
                                      }()),
                                 20000);
        check(preview->windowTitle());
        preview->close();
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void helpViewer()
    {
        menuItem(contacts(), "mnuHelpContents")->trigger();
        QWidget* viewer = m_shell->windows().find(QStringLiteral("HelpViewer"));
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        const QJsonObject window = check(viewer->windowTitle());
        QVERIFY(names(window, QStringLiteral("label")).contains(QStringLiteral("Help topic")));
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void importAndExportDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("Import") << "mnuToolsImport"
                                << "Kinfile: Import Contacts";
        QTest::newRow("Export") << "mnuToolsExport"
                                << "Kinfile: Export Contacts";
    }

    void importAndExportDialogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        bool read = false;
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    return dialog != nullptr;
                },
                10000);
            if (!dialog)
                return;
            (void)QTest::qWaitForWindowExposed(dialog);
            check(title);
            read = true;
            dialog->reject();
        });
        menuItem(contacts(), item.toLatin1().constData())->trigger();
        QVERIFY(read);
    }

    // The message box's text is what the screen reader reads in it.
    void messageBoxText()
    {
        const QString text = QStringLiteral("The database file is not present.");
        bool found = false;
        QTimer::singleShot(0, this, [&] {
            QWidget* box = nullptr;
            (void)QTest::qWaitFor(
                [&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 10000);
            if (!box)
                return;
            (void)QTest::qWaitForWindowExposed(box);
            const QJsonObject window = check(box->windowTitle());
            walk(window, [&](const QJsonObject& n) { found = found || name(n) == text; });
            box->close();
        });
        DialogMessageService messages;
        messages.showOver(contacts(), text, MessageStyle::Information);
        QVERIFY(found);
    }

    // Tab from box to box is announced with each box's name, as is the move by a key.
    void focusChangesAreAnnounced()
    {
        contacts()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(contacts()));
        contacts()->txtFields[0]->setFocus();
        QTRY_VERIFY(contacts()->txtFields[0]->hasFocus());
        QCOMPARE(m_reader->ask("listen").value(QStringLiteral("listening")).toBool(), true);
        // The reader's wish for the events reaches the bus a moment after it is made.
        QTest::qWait(500);
        m_reader->ask("events");
        QTest::keyClick(contacts()->txtFields[0], Qt::Key_Tab);
        QTest::keyClick(contacts()->txtFields[1], Qt::Key_Tab);
        QStringList heardNames;
        const auto heardLastName = [&] {
            for (const QJsonValue& e :
                 m_reader->ask("events").value(QStringLiteral("events")).toArray())
                heardNames.append(e[QStringLiteral("name")].toString());
            return heardNames.contains(QStringLiteral("Last Name"));
        };
        QVERIFY2(QTest::qWaitFor(heardLastName, 10000), qPrintable(heardNames.join(u'|')));
        QVERIFY2(heardNames.indexOf(QStringLiteral("M.I")) >= 0 &&
                     heardNames.indexOf(QStringLiteral("M.I")) <
                         heardNames.indexOf(QStringLiteral("Last Name")),
                 qPrintable(heardNames.join(u'|')));
    }
};

int main(int argc, char** argv)
{
    DesktopSession session;
    desktop = &session;
    AccessibilityBus a11y;
    bus = &a11y;
    QApplication app(argc, argv);
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
