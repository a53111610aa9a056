// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window at a scale factor, a screen resolution or in a language of ctest's choosing
// (QT_SCALE_FACTOR 1.25, 1.5 and 2, a 192 dpi screen through QT_FONT_DPI, German and Spanish
// through LANGUAGE): no text is cut off by its control or runs into another control, and a
// report printed to a file is the same as at scale 1. Each window's picture is left in the
// build's tests/screenshots/<run>/ to look at.
//
// With KINFILE_TEST_LANGUAGE=pseudo every text the program asks to have translated comes back
// marked, and a text in a window without the mark was never given to the translation: those
// are the texts a translator cannot reach.
#include "base/Translations.h"
#include "contacts/ContactTransfer.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPreview.h"
#include "reports/ReportTestSupport.h"
#include "reports/frmReport.h"
#include "shell/Shell.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/VisibleWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// The language of the run: "de", "es", "pseudo", or empty for the program's own English.
QString language()
{
    const QByteArray asked = qgetenv("KINFILE_TEST_LANGUAGE");
    return QString::fromLatin1(asked);
}

bool pseudo()
{
    return language() == QLatin1String("pseudo");
}

constexpr QChar PseudoOpen(0x27E6);  // ⟦
constexpr QChar PseudoClose(0x27E7); // ⟧

// Gives back every text marked, so that a window shows which of its texts went through it.
class PseudoTranslator final : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return PseudoOpen + QString::fromUtf8(source) + PseudoClose;
    }
};

QString runName()
{
    if (!language().isEmpty())
        return QStringLiteral("language-") + language();
    const QByteArray dpi = qgetenv("QT_FONT_DPI");
    if (!dpi.isEmpty())
        return QStringLiteral("dpi-") + QString::fromLatin1(dpi);
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    return QStringLiteral("scale-") +
           (scale.isEmpty() ? QStringLiteral("1") : QString::fromLatin1(scale));
}

// The width a control's text needs beside what else the control draws.
int textWidth(const QWidget* w, const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

bool hasWords(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The texts of a window that the translation never saw: its title, its menus, and the words
// of its labels, buttons and frames. Boxes hold the user's data and are left out.
QStringList untranslated(QWidget* window)
{
    QStringList found;
    // What reads the same in every language: the serial ports Com1 to Com4, the About box's
    // memory figure (digits and the unit K), and the program's name as a title alone.
    static const QRegularExpression sameEverywhere(QStringLiteral("^(Com[1-4]|\\P{L}*K|Kinfile)$"));
    const auto check = [&](const QObject* o, const QString& what, const QString& text) {
        if (hasWords(text) && !text.contains(PseudoOpen) && !sameEverywhere.match(text).hasMatch())
            found.append(QStringLiteral("%1 %2 \"%3\"").arg(o->objectName(), what, text));
    };
    check(window, QStringLiteral("title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            check(label, QStringLiteral("label"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(button, QStringLiteral("button"), button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            check(box, QStringLiteral("frame"), box->title());
        if (!w->toolTip().isEmpty())
            check(w, QStringLiteral("tip"), w->toolTip());
        if (!w->accessibleName().isEmpty())
            check(w, QStringLiteral("name"), w->accessibleName());
    }
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        check(menu, QStringLiteral("menu"), menu->title());
        for (const QAction* action : menu->actions())
            if (!action->isSeparator() && action->isVisible())
                check(action, QStringLiteral("item"), action->text());
    }
    return found;
}

// What in a window would show cut off or on top of something else.
QStringList faults(QWidget* window)
{
    QStringList found;
    const auto named = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->text().isEmpty() && label->pixmap().isNull()) {
            const QSize need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                                 : label->sizeHint();
            if (need.width() > label->width() + 1 || need.height() > label->height() + 1)
                found.append(QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                                 .arg(named(label), label->text())
                                 .arg(need.width())
                                 .arg(need.height())
                                 .arg(label->width())
                                 .arg(label->height()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !button->text().isEmpty()) {
            // A push button's text needs its own width and a little margin; a check box or
            // an option also its indicator, which its size hint counts.
            const int need = qobject_cast<QPushButton*>(button)
                                 ? textWidth(button, button->text()) + 4
                                 : button->sizeHint().width();
            if (need > button->width() + 1 || button->fontMetrics().height() > button->height())
                found.append(QStringLiteral("%1 \"%2\" needs %3 wide, has %4x%5")
                                 .arg(named(button), button->text())
                                 .arg(need)
                                 .arg(button->width())
                                 .arg(button->height()));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (textWidth(box, box->title()) + 16 > box->width())
                found.append(named(box) + QStringLiteral(" title \"") + box->title() +
                             QStringLiteral("\" is cut off"));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // The entries of a list the program fills (not the user's data) show whole.
            for (int i = 0; i < list->count(); ++i)
                if (textWidth(list, list->item(i)->text()) + 4 > list->viewport()->width())
                    found.append(QStringLiteral("%1 entry \"%2\" is cut off")
                                     .arg(named(list), list->item(i)->text()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w);
                   edit && !qobject_cast<QComboBox*>(edit->parentWidget())) {
            if (edit->fontMetrics().height() > edit->height())
                found.append(named(edit) + QStringLiteral(" is lower than a line of its text"));
        }
    }
    // Controls side by side in the same parent must not run into each other.
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents.append(window);
    for (QWidget* parent : parents) {
        QList<QWidget*> kids;
        for (QObject* o : parent->children())
            if (auto* k = qobject_cast<QWidget*>(o);
                k && k->isVisibleTo(window) && !k->isWindow() &&
                (qobject_cast<QLabel*>(k) || qobject_cast<QAbstractButton*>(k) ||
                 qobject_cast<QLineEdit*>(k) || qobject_cast<QComboBox*>(k)))
                kids.append(k);
        for (qsizetype i = 0; i < kids.size(); ++i)
            for (qsizetype j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    found.append(
                        QStringLiteral("%1 and %2 overlap").arg(named(kids[i]), named(kids[j])));
    }
    return found;
}

} // namespace

class TestScaling final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RecordingPrinter> m_printer;
    std::unique_ptr<Shell> m_shell;
    ScriptedMessages m_messages;
    QString m_pictures;

    frmKinfile* contacts() const { return m_shell->contactWindow(); }

    void look(QWidget* window, const QString& name)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->grab().save(m_pictures + QLatin1Char('/') + name + QStringLiteral(".png")));
        // Marked texts are longer than any language's: in that run only the marks count.
        const QStringList found = pseudo() ? untranslated(window) : faults(window);
        QVERIFY2(found.isEmpty(),
                 qPrintable(name + QStringLiteral(" at ") + runName() + QStringLiteral(": ") +
                            found.join(QStringLiteral("; "))));
    }

private slots:
    void initTestCase()
    {
        // The program's start installs the language's translation the same way.
        if (pseudo()) {
            QCoreApplication::installTranslator(new PseudoTranslator(this));
        } else if (!language().isEmpty()) {
            const QString built =
                QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
            QCOMPARE(installTranslations(translationsFolder(built)), language());
        }
        m_pictures =
            QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + runName();
        QVERIFY(QDir().mkpath(m_pictures));
        m_dir = std::make_unique<TempProgramDir>();
        QVERIFY(m_dir->isValid());
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        for (const char* file : {"kinfile.hlp", "mailaddr.rpt", "phnemail.rpt"})
            QFile::copy(built + QLatin1String(file), m_dir->file(QString::fromLatin1(file)));
        orThrow(createContactBook(m_dir->file(QStringLiteral("kinfile"))));
        insertContacts(
            m_dir->databasePath(),
            {QStringList{QStringLiteral("Maximiliana"), QStringLiteral("Q"),
                         QStringLiteral("Wolfeschlegelstein"),
                         QStringLiteral("1234 Wide Boulevard of the Long Names"),
                         QStringLiteral("Westminster"), QStringLiteral("WY"),
                         QStringLiteral("82001-1234"), QStringLiteral("maximiliana@example.org"),
                         QStringLiteral("307"), QStringLiteral("555-0199"),
                         QStringLiteral("555-0142"), QStringLiteral("Met at the conference.")}});
        m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
        m_printer = std::make_unique<RecordingPrinter>(m_dir->path());
        m_env->moduleServices.set<PrinterService>(m_printer.get());
        m_shell = std::make_unique<Shell>(*m_env);
        QVERIFY(m_shell->Main());
    }

    void cleanupTestCase()
    {
        if (m_shell && contacts())
            contacts()->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
    }

    void contactWindow() { look(contacts(), QStringLiteral("frmKinfile")); }

    void findDialog()
    {
        bool looked = false;
        QTimer::singleShot(0, this, [&] {
            auto* find = contacts()->findChild<frmFind*>();
            if (!find)
                return;
            look(find, QStringLiteral("frmFind"));
            looked = true;
            find->cmdCancel->click();
        });
        contacts()->cmdFind->click();
        QVERIFY(looked);
    }

    // After a find that matched, the button reads Find Next.
    void contactWindowFindingNext()
    {
        QTimer::singleShot(0, this, [&] {
            auto* find = contacts()->findChild<frmFind*>();
            if (!find)
                return;
            find->txtFind->setText(QStringLiteral("W"));
            find->lstFind->setCurrentRow(2);
            find->cmdOK->click();
        });
        contacts()->cmdFind->click();
        QCOMPARE(contacts()->cmdFind->text(),
                 QCoreApplication::translate("kinfile::frmKinfile", "Find Next"));
        look(contacts(), QStringLiteral("frmKinfile-find-next"));
    }

    // An export's progress, looked at on its first step and cancelled there.
    void transferProgress()
    {
        auto* transfer = contacts()->findChild<ContactTransfer*>();
        QVERIFY(transfer);
        transfer->progressDelayMs = 0;
        bool looked = false;
        transfer->onProgress = [&](QProgressDialog& dialog) {
            if (looked)
                return;
            looked = true;
            look(&dialog, QStringLiteral("ContactTransfer-progress"));
            dialog.cancel();
        };
        transfer->exportTo(m_dir->file(QStringLiteral("export.vcf")));
        transfer->onProgress = nullptr;
        QVERIFY(looked);
    }

    void menuWindows_data() { addMenuWindowRows(); }

    void menuWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        menuItem(contacts(), item.toLatin1().constData())->trigger();
        QWidget* shown = m_shell->windows().find(window);
        QVERIFY(shown);
        look(shown, window);
        shown->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A report to a window opens the preview, which is a window of its own.
    void reportPreview()
    {
        menuItem(contacts(), "mnuFileRpt")->trigger();
        auto* report =
            qobject_cast<frmReport*>(m_shell->windows().find(QStringLiteral("frmReport")));
        QVERIFY(report);
        report->optRptType[1]->click();
        report->optRptDest[0]->click();
        report->cmdOK->click();
        QPointer<ReportPreview> preview = report->CrystalReport1->lastPreview();
        QVERIFY(preview);
        look(preview, QStringLiteral("ReportPreview"));
        // On a screen of 1024 pixels or more the preview opens 860 wide: there every command of
        // its tool bar shows, none behind the bar's overflow button. Fonts at twice the pixels
        // (192 dpi) need more than any width the window has.
        if (qEnvironmentVariableIsEmpty("QT_FONT_DPI") && !pseudo()) {
            preview->resize(860, preview->height());
            QCoreApplication::processEvents();
            auto* bar = preview->findChild<QToolBar*>(QStringLiteral("toolbar"));
            QVERIFY(bar);
            QStringList hidden;
            for (QAction* action : bar->actions())
                if (!action->isSeparator() && !bar->widgetForAction(action)->isVisible())
                    hidden.append(action->text());
            QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("behind the overflow button: ") +
                                                  hidden.join(QStringLiteral(", "))));
        }
        preview->close();
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The report printed to a PDF file here, its words and where each stands, is the one a
    // run at scale 1 prints (this program again, started without the scale).
    void printoutsDoNotChange()
    {
        const QString here = m_dir->file(QStringLiteral("here.pdf"));
        menuItem(contacts(), "mnuFileRpt")->trigger();
        auto* report =
            qobject_cast<frmReport*>(m_shell->windows().find(QStringLiteral("frmReport")));
        QVERIFY(report);
        m_printer->saveAnswers = {here};
        report->optRptType[1]->click();
        report->optRptDest[2]->click();
        report->cmdOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(here).size() > 0, 20000);
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QByteArray scaled = qgetenv("KINFILE_SCALING_REFERENCE");
        if (!scaled.isEmpty()) {
            // This is the run at scale 1, asked for the reference: it leaves its file there.
            QVERIFY(QFile::copy(here, QFile::decodeName(scaled)));
            return;
        }
        if (runName() == QLatin1String("scale-1"))
            QSKIP("the reference run itself");
        if (!language().isEmpty())
            QSKIP("printouts in other languages are checked by their own words, not by place");
        const QString reference = m_dir->file(QStringLiteral("reference.pdf"));
        QProcess plain;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        env.remove(QStringLiteral("QT_FONT_DPI"));
        env.insert(QStringLiteral("KINFILE_SCALING_REFERENCE"), reference);
        plain.setProcessEnvironment(env);
        plain.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("printoutsDoNotChange")});
        QVERIFY(plain.waitForFinished(120000));
        QCOMPARE(plain.exitCode(), 0);
        const auto words = [](const QString& pdf) {
            QProcess p;
            p.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
            p.waitForFinished(60000);
            QByteArray out = p.readAllStandardOutput();
            // The file's own name and date differ from run to run; the words and places do not.
            out.replace(QByteArray(pdf.toLocal8Bit()), "");
            QList<QByteArray> lines;
            for (const QByteArray& line : out.split('\n'))
                if (line.contains("<word") || line.contains("<page"))
                    lines.append(line.trimmed());
            return lines;
        };
        const auto plainWords = words(reference);
        QVERIFY(!plainWords.isEmpty());
        QCOMPARE(words(here), plainWords);
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
