// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Help menu and the help viewer: each command opens the viewer where it should, the viewer
// is reused, its index narrows as one types, every link of the help file leads somewhere, and a
// missing or damaged help file is reported by name without a crash.

#include "contacts/CommonDialog.h"
#include "contacts/frmKinfile.h"
#include "help/HelpBrowser.h"
#include "help/HelpViewer.h"
#include "help/UsingHelpPage.h"
#include "shell/Shell.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "windowkit/Environment.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// The help file that the build put beside the program.
QString builtHelpFile()
{
    // Relative to the folder of the test executable, so the build must keep that folder beside
    // bin.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/kinfile.hlp");
}

QUrl contentsTopic()
{
    return QUrl(QStringLiteral("qthelp://kinfile.help/kinfile/index.html"));
}

// Collects link targets in document order by walking the text fragments of each block. A fragment
// ends where the format changes, so a link that is partly bold is listed twice; callers that count
// links depend on the link text having one format.
QStringList anchorsOf(const QTextDocument* document)
{
    QStringList hrefs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty())
                hrefs << href;
        }
    }
    return hrefs;
}

} // namespace

// Runs the whole program for each test and drives the viewer through the contact window's Help
// menu. initTestCase() reads the built help file once, init() makes a fresh program folder, and
// each test calls start() with the bytes to put there before it uses m_shell. The viewer belongs
// to the program, so tests look it up with viewerShown() or waitForPage() instead of creating one.
// cleanup() closes the windows and takes the shell down before the folder.
class TestHelpViewer final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsFromTheContactWindow_data();
    void commandsFromTheContactWindow();
    void oneViewerAndNoCommandCarriesOver();
    void keywordNarrowsTheIndex();
    void everyLinkLeadsToAPage();
    void backAndForward();
    void unusableHelpFile_data();
    void unusableHelpFile();

private:
    // Starts the program on a temporary directory that holds `helpBytes` as its help file
    // (none when null).
    void start(const QByteArray& helpBytes);
    HelpViewer* waitForPage(const QUrl& url);
    // The viewer among the program's windows, or none.
    HelpViewer* viewerShown() const;

    // The good help file's bytes, read once and then left unchanged; damaged variants are made
    // from copies.
    QByteArray m_help;
    std::unique_ptr<TempProgramDir> m_dir;
    ScriptedMessages m_messages;
    std::unique_ptr<TestEnvironment> m_env;
    // Declared last so that it is destroyed before the environment it was built on.
    std::unique_ptr<Shell> m_shell;
};

// A failure here makes Qt Test skip the test functions, so a build without its help file is
// reported once.
void TestHelpViewer::initTestCase()
{
    QFile file(builtHelpFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(builtHelpFile()));
    m_help = file.readAll();
    QVERIFY(!m_help.isEmpty());
}

// Runs before each data row too, so a help file written for one row is not there for the next.
void TestHelpViewer::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
}

// The order matters: windows are closed first, their pending deletions are delivered while the
// shell still exists, and only then is the shell destroyed. The viewer lookup needs the shell and
// so has to come first.
void TestHelpViewer::cleanup()
{
    if (HelpViewer* viewer = viewerShown())
        viewer->close();
    if (m_shell && m_shell->contactWindow())
        m_shell->contactWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_shell.reset();
    // Stricter than the next loop: a help viewer that is merely hidden fails here as well.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<HelpViewer*>(w), "the help viewer outlived the program");
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" left open")));
    // Removed last, when the program that may have the help file open is gone.
    m_dir.reset();
}

void TestHelpViewer::start(const QByteArray& helpBytes)
{
    // Null and empty differ: QByteArray() writes no file, while QByteArray("") creates one of zero
    // bytes. The inner scope closes the file, and so flushes it, before the program starts.
    if (!helpBytes.isNull()) {
        QFile file(m_dir->file(QStringLiteral("kinfile.hlp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(helpBytes), helpBytes.size());
    }
    m_messages.clear();
    m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
    m_shell = std::make_unique<Shell>(*m_env);
    QVERIFY(m_shell->Main());
    // Key presses and focus checks need an active window, so tests may rely on one once this
    // returns.
    QVERIFY(QTest::qWaitForWindowActive(m_shell->contactWindow()));
    m_messages.clear(); // the new book's notice
}

HelpViewer* TestHelpViewer::viewerShown() const
{
    // Gives null when there is no shell, as when cleanup() runs after a failed start, and when no
    // window of that name is open.
    return m_shell
               ? qobject_cast<HelpViewer*>(m_shell->windows().find(QStringLiteral("HelpViewer")))
               : nullptr;
}

// Waits up to ten seconds for the viewer to reach the page, handling events meanwhile. Null means
// that there is no viewer; on a timeout it warns and still returns the viewer, so a caller that
// depends on the address compares it again.
HelpViewer* TestHelpViewer::waitForPage(const QUrl& url)
{
    HelpViewer* viewer = viewerShown();
    if (!viewer)
        return nullptr;
    if (!QTest::qWaitFor([&] { return viewer->page->source() == url; }, 10000))
        qWarning("the viewer shows %s", qPrintable(viewer->page->source().toString()));
    return viewer;
}

void TestHelpViewer::commandsFromTheContactWindow_data()
{
    QTest::addColumn<QKeySequence>("key"); // empty: the menu item is chosen
    QTest::addColumn<QString>("item");
    QTest::addColumn<QUrl>("page");
    QTest::addColumn<QString>("title");
    // 0 is the contents pane and 1 the keyword index.
    QTest::addColumn<int>("pane");

    QTest::newRow("F1: contents") << QKeySequence(Qt::Key_F1) << QStringLiteral("mnuHelpContents")
                                  << contentsTopic() << QStringLiteral("Kinfile Help") << 0;
    QTest::newRow("Shift+F1: keyword search")
        << QKeySequence(Qt::SHIFT | Qt::Key_F1) << QStringLiteral("mnuHelpSearch")
        << contentsTopic() << QStringLiteral("Kinfile Help") << 1;
    // The empty key does double duty: the test chooses the menu item, and also checks that the
    // item has no shortcut.
    QTest::newRow("Help On Using Help") << QKeySequence() << QStringLiteral("mnuHelpHelp")
                                        << usingHelpUrl() << QStringLiteral("Using Help") << 0;
}

void TestHelpViewer::commandsFromTheContactWindow()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, item);
    QFETCH(QUrl, page);
    QFETCH(QString, title);
    QFETCH(int, pane);

    start(m_help);
    frmKinfile* window = m_shell->contactWindow();
    auto* action = window->findChild<QAction*>(item);
    QVERIFY(action && action->isEnabled());
    QCOMPARE(action->shortcut(), key);
    // Keys are sent to the window and not to the action, so the shortcut itself is tested.
    if (key.isEmpty())
        action->trigger();
    else
        QTest::keySequence(window, key);

    // The command leaves the full path of the help file in the dialog object, here in the
    // temporary program folder.
    QCOMPARE(window->CommonDialog1->HelpFile, m_dir->file(QStringLiteral("kinfile.hlp")));
    HelpViewer* viewer = waitForPage(page);
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->isHelpLoaded());
    QCOMPARE(viewer->page->source(), page);
    QCOMPARE(viewer->page->documentTitle(), title);
    QCOMPARE(viewer->panes->currentIndex(), pane);
    if (pane == 1) {
        // The keyword search opens with nothing typed and the whole index listed.
        QCOMPARE(viewer->keywordBox->text(), QString());
        QVERIFY(viewer->keywordBox->hasFocus());
        // The index may fill after the page has appeared, hence the polling. More than 50 rows
        // tells the whole index from a narrowed one.
        QTRY_VERIFY(viewer->indexPane()->model()->rowCount() > 50);
    }
}

void TestHelpViewer::oneViewerAndNoCommandCarriesOver()
{
    start(m_help);
    frmKinfile* window = m_shell->contactWindow();
    menuItem(window, "mnuHelpSearch")->trigger();
    // A QPointer, so that the test can later see the viewer destroyed and not just closed.
    QPointer<HelpViewer> viewer = viewerShown();
    QVERIFY(viewer);
    // Left behind on purpose: the second search below must not show it.
    viewer->keywordBox->setText(QStringLiteral("dial"));

    menuItem(window, "mnuHelpHelp")->trigger();
    // The same object must come back, so the command reuses the open viewer.
    QCOMPARE(viewerShown(), viewer.data());
    QTRY_COMPARE(viewer->page->source(), usingHelpUrl());

    menuItem(window, "mnuHelpContents")->trigger();
    QCOMPARE(viewerShown(), viewer.data());
    QTRY_COMPARE(viewer->page->source(), contentsTopic());
    // The search had switched to pane 1; the contents command has to switch back.
    QCOMPARE(viewer->panes->currentIndex(), 0);

    // The search comes back empty, not with the keyword typed before.
    menuItem(window, "mnuHelpSearch")->trigger();
    QCOMPARE(viewer->panes->currentIndex(), 1);
    QCOMPARE(viewer->keywordBox->text(), QString());

    // Closed, the viewer is made anew.
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(viewer.isNull());
    menuItem(window, "mnuHelpContents")->trigger();
    QVERIFY(viewerShown());
    // Looked up again because the old pointer is null by now.
    QTRY_COMPARE(viewerShown()->page->source(), contentsTopic());
}

void TestHelpViewer::keywordNarrowsTheIndex()
{
    start(m_help);
    menuItem(m_shell->contactWindow(), "mnuHelpSearch")->trigger();
    HelpViewer* viewer = viewerShown();
    QVERIFY(viewer);
    QAbstractItemModel* index = viewer->indexPane()->model();
    QTRY_VERIFY(index->rowCount() > 50);
    // Taken once the index has filled; the narrowed list is measured against it, and clearing the
    // box must bring the same count back.
    const int all = index->rowCount();

    QTest::keyClicks(viewer->keywordBox, QStringLiteral("find n"));
    QTRY_VERIFY(index->rowCount() < all);
    // The match may stand anywhere in the keyword and ignores case, so "find n" keeps "Find Next".
    for (int row = 0; row < index->rowCount(); ++row)
        QVERIFY(index->index(row, 0).data().toString().contains(u"find n", Qt::CaseInsensitive));
    // Typing also selects an entry, which is what lets Return open a topic without a click in the
    // list.
    QCOMPARE(viewer->indexPane()->currentIndex().data().toString(), QStringLiteral("Find Next"));

    QTest::keyClick(viewer->keywordBox, Qt::Key_Return);
    QTRY_COMPARE(viewer->page->source(),
                 QUrl(QStringLiteral("qthelp://kinfile.help/kinfile/finding.html")));

    // A keyword with several topics lists them to choose from.
    viewer->keywordBox->clear();
    // Waits for the full list first, so that the next typing does not start from the narrowed one.
    QTRY_COMPARE(index->rowCount(), all);
    QTest::keyClicks(viewer->keywordBox, QStringLiteral("NO Matches!"));
    QTest::keyClick(viewer->keywordBox, Qt::Key_Return);
    // With more than one topic the viewer shows a page of links at the address "topics" instead of
    // opening one of them.
    QTRY_COMPARE(viewer->page->source().path(), QStringLiteral("topics"));
    const QStringList topics = anchorsOf(viewer->page->document());
    QCOMPARE(topics.size(), 2);
    QVERIFY(topics.join(u' ').contains(u"finding.html"));

    // Typing what no keyword holds leaves the list empty rather than failing.
    viewer->keywordBox->setText(QStringLiteral("zzzz"));
    QTRY_COMPARE(index->rowCount(), 0);
}

// Walks the help breadth first: pages wait in toVisit, and each one opened adds the pages it links
// to. The seen set ends the walk although pages link back to each other.
void TestHelpViewer::everyLinkLeadsToAPage()
{
    start(m_help);
    menuItem(m_shell->contactWindow(), "mnuHelpContents")->trigger();
    HelpViewer* viewer = waitForPage(contentsTopic());
    QVERIFY(viewer);
    QHelpContentWidget* contents = viewer->contentsPane();
    QVERIFY(contents);
    // The contents have a single root entry, whose children are the pages; they too may arrive
    // late.
    QTRY_VERIFY(contents->model()->rowCount() == 1);

    // Every page of the contents, and every page that they link to, opens with a title.
    QList<QUrl> toVisit;
    const QModelIndex top = contents->model()->index(0, 0);
    toVisit << contentsTopic();
    auto* model = qobject_cast<QHelpContentModel*>(contents->model());
    QVERIFY(model);
    // Queues just the entries directly under the root; anything deeper has to be reached through
    // links.
    for (int row = 0; row < model->rowCount(top); ++row)
        toVisit << model->contentItemAt(model->index(row, 0, top))->url();
    QVERIFY(toVisit.size() >= 15);

    QSet<QUrl> seen;
    while (!toVisit.isEmpty()) {
        const QUrl url = toVisit.takeFirst();
        // A page can be queued several times before it is first opened, so the check belongs here
        // as well as where links are added.
        if (seen.contains(url))
            continue;
        seen.insert(url);
        viewer->page->setSource(url);
        const QString title = viewer->page->documentTitle();
        // An address that leads nowhere still yields a page, titled "Page not found", so a
        // non-empty title alone proves nothing.
        QVERIFY2(!title.isEmpty() && title != u"Page not found", qPrintable(url.toString()));
        for (const QString& href : anchorsOf(viewer->page->document())) {
            // Links are relative to the page they stand on. From index.html, "finding.html#next"
            // becomes the full address of finding.html; without its fragment it counts as the same
            // page as a plain link. No scheme is left out, so a web link would be opened in the
            // viewer and need a title too.
            QUrl target = url.resolved(QUrl(href));
            target.setFragment(QString());
            if (!seen.contains(target))
                toVisit << target;
        }
    }
    // Counts distinct pages, whereas the queue checked earlier may hold duplicates.
    QVERIFY(seen.size() >= 15);
}

void TestHelpViewer::backAndForward()
{
    start(m_help);
    menuItem(m_shell->contactWindow(), "mnuHelpContents")->trigger();
    HelpViewer* viewer = waitForPage(contentsTopic());
    QVERIFY(viewer);
    // Opening the viewer must not leave an earlier page in the history.
    QVERIFY(!viewer->actBack->isEnabled());
    const QUrl finding(QStringLiteral("qthelp://kinfile.help/kinfile/finding.html"));
    viewer->page->setSource(finding);
    QVERIFY(viewer->actBack->isEnabled());
    // The contents pane follows the page shown, possibly a little later, so this is polled while
    // the page itself is compared at once.
    QTRY_COMPARE(viewer->contentsPane()->currentIndex().data().toString(),
                 QStringLiteral("Finding a contact"));

    viewer->actBack->trigger();
    QCOMPARE(viewer->page->source(), contentsTopic());
    QVERIFY(viewer->actForward->isEnabled());
    viewer->actForward->trigger();
    QCOMPARE(viewer->page->source(), finding);
}

void TestHelpViewer::unusableHelpFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    // %1 is filled in by the test, since each row gets its own folder.
    const QString damaged =
        QStringLiteral("The help file %1 cannot be read: it is damaged or is not a help file.");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("The help file %1 cannot be found.");
    QTest::newRow("empty") << QByteArray("") << damaged;
    QTest::newRow("not a help file")
        << QByteArray("this is not a help file\n").repeated(100) << damaged;
    // A marker and not the real content: the test replaces it with the first third of the built
    // help file.
    QTest::newRow("cut short") << QByteArray("\x01") << damaged;
}

void TestHelpViewer::unusableHelpFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    // The first bytes of the real file, as a copy broken off would leave it.
    if (bytes == QByteArray("\x01"))
        bytes = m_help.left(m_help.size() / 3);
    start(bytes);
    frmKinfile* window = m_shell->contactWindow();
    const QString path = m_dir->file(QStringLiteral("kinfile.hlp"));
    // The expected text is built in two steps: the path goes into the problem sentence, and that
    // sentence into the page.
    const QString page =
        QStringLiteral("Help cannot be shown\n%1\nThe help pages are kept in the file kinfile.hlp "
                       "in the program's folder. Restore that file from your copy of Kinfile, "
                       "then open help again. Using Help can still be read.")
            .arg(problem.arg(path));

    // The first command creates the viewer and the second meets it already open; both must end on
    // the same page.
    for (QAction* action :
         {menuItem(window, "mnuHelpContents"), menuItem(window, "mnuHelpSearch")}) {
        action->trigger();
        HelpViewer* viewer = viewerShown();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(!viewer->isHelpLoaded());
        QCOMPARE(viewer->page->toPlainText(), page);
        QCOMPARE(viewer->page->documentTitle(), QStringLiteral("Help cannot be shown"));
    }
    // The problem is told in the viewer alone, with no message box.
    QVERIFY(m_messages.shown().isEmpty());

    // The page on using help is the program's own and still opens.
    menuItem(window, "mnuHelpHelp")->trigger();
    QTRY_COMPARE(viewerShown()->page->documentTitle(), QStringLiteral("Using Help"));

    // Once the file is put right, the next command opens it.
    QFile::remove(path);
    QVERIFY(QFile::copy(builtHelpFile(), path));
    // The viewer is still open from before, so this shows that a command tries the file again
    // without a restart.
    menuItem(window, "mnuHelpContents")->trigger();
    QVERIFY(waitForPage(contentsTopic()));
    QVERIFY(viewerShown()->isHelpLoaded());
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
