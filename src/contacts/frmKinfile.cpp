// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmKinfile.h"

#include "CommonDialog.h"
#include "ContactTransfer.h"
#include "DataControl.h"
#include "DatabaseMaintenance.h"
#include "FindCriterion.h"
#include "SlotRules.h"
#include "StoreFailure.h"
#include "frmFind.h"
#include "store/ContactTable.h"
#include "store/TextFold.h"
#include "ui/CenterForm.h"
#include "ui/Fonts.h"
#include "ui/MessageService.h"
#include "ui/Pictures.h"
#include "ui/ProgramIcon.h"
#include "ui/ScreenPointer.h"
#include "ui/Twips.h"
#include "windowkit/AppState.h"
#include "windowkit/ContactBoxes.h"
#include "windowkit/Environment.h"
#include "windowkit/FailureMessage.h"
#include "windowkit/HelpService.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace kinfile {

static_assert(frmKinfile::SlotCount == FieldCount);

namespace {

// The slots in the boxes' order; the field each shows is BoxFields's (windowkit/ContactBoxes.h),
// and its caption the field's (store/ContactFields.h).
struct SlotSpec
{
    int typedLength; // 0: no limit
    int labelLeft;
    int labelTop;
    int boxLeft;
    int boxTop;
    int boxWidth;
};

constexpr std::array<SlotSpec, frmKinfile::SlotCount> Slots = {{
    {20, 240, 120, 240, 360, 2295},     // First Name
    {2, 2640, 120, 2640, 360, 495},     // M.I
    {20, 3360, 120, 3360, 360, 2295},   // Last Name
    {40, 240, 720, 240, 960, 5415},     // Address
    {20, 240, 1320, 240, 1560, 2295},   // City
    {2, 3120, 1320, 2640, 1560, 1575},  // State
    {11, 4320, 1320, 4320, 1560, 1335}, // Zip
    {40, 240, 1920, 240, 2160, 5415},   // E-mail
    {3, 240, 2625, 240, 2880, 1095},    // Area Code
    {8, 1560, 2640, 1560, 2880, 1335},  // Voice Phone
    {8, 3120, 2640, 3120, 2880, 1215},  // Data Phone
    {0, 240, 3360, 120, 3600, 6375},    // Comments
}};

// The character code that the Enter key gives a box's key handler.
constexpr int KeyAsciiReturn = 13;

constexpr int BoxHeight = 360;
constexpr int CommentsHeight = 975;

// Where an edit of the user put new text: `head` characters of the start and `tail` of the end
// are as they were, whole characters each.
void insertedRun(const QString& before, const QString& after, qsizetype& head, qsizetype& tail)
{
    head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    if (head > 0 && head < after.size() && after[head].isLowSurrogate())
        --head;
    tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (tail > 0 && after.size() - tail < after.size() &&
        after[after.size() - tail].isLowSurrogate())
        --tail;
}

// The text after an edit of the user in a one-line box: each run of line breaks and tabs in what
// came in (a paste of several lines or of table cells) is one space, as the box shows it, so
// that a key field holds no control characters and Find meets the text as it is seen.
QString oneLine(const QString& before, const QString& after, int& cursor)
{
    qsizetype head = 0;
    qsizetype tail = 0;
    insertedRun(before, after, head, tail);
    const QString inserted = after.mid(head, after.size() - head - tail);
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t]+"));
    if (!inserted.contains(breaks))
        return after;
    const QString cleaned = QString(inserted).replace(breaks, QStringLiteral(" "));
    cursor = static_cast<int>(head + cleaned.size());
    return after.left(head) + cleaned + after.right(tail);
}

// The text after an edit of the user, held to the slot's typing limit, counted in characters
// as the store counts them: what was inserted is cut to what fits. Text set by the program
// (a stored value longer than the limit) is never cut, and a text over the limit can still
// be shortened. `cursor` comes back where the kept insertion ends.
QString heldToLimit(const QString& before, const QString& after, int limit, int& cursor)
{
    const qsizetype beforeCount = codePointCount(before);
    const qsizetype afterCount = codePointCount(after);
    const qsizetype allowed = std::max<qsizetype>(limit, beforeCount);
    if (limit <= 0 || afterCount <= allowed)
        return after;
    // The inserted run: what lies between the common start and the common end.
    qsizetype head = 0;
    qsizetype tail = 0;
    insertedRun(before, after, head, tail);
    const QString inserted = after.mid(head, after.size() - head - tail);
    const qsizetype room =
        std::max<qsizetype>(0, allowed - (afterCount - codePointCount(inserted)));
    qsizetype keep = 0;
    for (qsizetype points = 0; keep < inserted.size() && points < room; ++points)
        keep += (inserted[keep].isHighSurrogate() && keep + 1 < inserted.size()) ? 2 : 1;
    cursor = static_cast<int>(head + keep);
    return after.left(head) + inserted.left(keep) + after.right(tail);
}

// Changes one role in a copy of the box's palette and sets it back, so the other colours stay as
// they were.
void setBoxColor(QWidget* box, const QColor& color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QCursor buttonCursor()
{
    const QPixmap picture = builtInPicture("button-cursor-32.png");
    // Without the built-in picture the buttons still get a hand pointer from the platform.
    if (picture.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(picture, 10, 0); // the fingertip
}

} // namespace

frmKinfile::frmKinfile(const Environment& env, AppState& state, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_env(env), m_state(state)
{
    setObjectName(QStringLiteral("frmKinfile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kinfile"));
    setWindowIcon(programIcon());
    setAcceptDrops(true); // vCard and CSV files dropped here are imported
    setFont(msSansSerif(8.25, true));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips(6855), twips(5595));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Colors::DarkGrey);
    client->setPalette(pal);
    setCentralWidget(client);

    Data1 = new DataControl(*env.messages, client);
    Data1->setGeometry(twipsRect(0, 5250, 6855, 345));
    Data1->setRecordSource(QString::fromLatin1(PersonTable));
    Data1->setBusyTimeout(env.busyTimeoutMs);
    Data1->setCaption(tr("Click the arrows to move through your records"));
    Data1->setErrorHandler([this](int number) { return Data1_Error(number); });
    connect(Data1, &DataControl::validate, this, &frmKinfile::Data1_Validate);
    connect(Data1, &DataControl::reposition, this, &frmKinfile::Data1_Reposition);
    connect(Data1, &DataControl::moveEnded, this, [] { setScreenPointer(ScreenPointer::Default); });

    buildSlots(client);
    buildButtons(client);
    buildMenus();

    // Tab order: the slots, then the buttons.
    QList<QWidget*> chain(txtFields.begin(), txtFields.end());
    chain << cmdAdd << cmdDelete << cmdRefresh << cmdUpdate << cmdClose << cmdFind;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
    txtFields.front()->setFocus();

    Form_Load();
}

// Defaulted here, where DatabaseMaintenance is a complete type, as deleting the object held by
// m_maintenance requires.
frmKinfile::~frmKinfile() = default;

void frmKinfile::buildSlots(QWidget* client)
{
    for (int i = 0; i < SlotCount; ++i) {
        const SlotSpec& s = Slots[static_cast<std::size_t>(i)];

        const QString caption = fieldCaption(fieldOfBox(i));
        auto* label = new QLabel(caption, client);
        label->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFont(msSansSerif(9.75, true));
        label->setAutoFillBackground(true);
        label->move(twips(s.labelLeft), twips(s.labelTop));
        label->adjustSize();
        lblLabels[static_cast<std::size_t>(i)] = label;

        QWidget* box;
        if (fieldOfBox(i) == Field::Comments) {
            auto* memo = new QPlainTextEdit(client);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setTabChangesFocus(true);
            memo->viewport()->installEventFilter(this); // where a drop on the box arrives
            memo->setGeometry(twips(s.boxLeft), twips(s.boxTop), twips(s.boxWidth),
                              twips(CommentsHeight));
            box = memo;
        } else {
            auto* edit = new QLineEdit(client);
            edit->setGeometry(twips(s.boxLeft), twips(s.boxTop), twips(s.boxWidth),
                              twips(BoxHeight));
            box = edit;
        }
        box->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        box->setFont(arial(fieldOfBox(i) == Field::Zip ? 9.75 : 9));
        box->setCursor(Qt::IBeamCursor);
        setBoxColor(box, Colors::LightGrey);
        box->installEventFilter(this);
        txtFields[static_cast<std::size_t>(i)] = box;
        // A screen reader names the box by its caption, without the E-mail caption's space.
        box->setAccessibleName(caption.trimmed());
        lblLabels[static_cast<std::size_t>(i)]->setBuddy(box);
        Data1->bind(box, fieldName(fieldOfBox(i)), caption);
        if (auto* edit = qobject_cast<QLineEdit*>(box); edit && s.typedLength > 0) {
            // Every way text comes in (keys, either paste, input methods) is an edit of the
            // user; the text before it is the one last shown.
            // textEdited comes before textChanged, and a text set while it is handled is
            // followed by the textChanged of the edit: the box's own text is what it shows.
            auto shown = std::make_shared<QString>();
            connect(edit, &QLineEdit::textChanged, edit, [edit, shown] { *shown = edit->text(); });
            connect(edit, &QLineEdit::textEdited, edit,
                    [edit, shown, limit = s.typedLength](const QString& text) {
                        int cursor = edit->cursorPosition();
                        const QString held =
                            heldToLimit(*shown, oneLine(*shown, text, cursor), limit, cursor);
                        if (held != text) {
                            edit->setText(held);
                            edit->setCursorPosition(cursor);
                        }
                    });
        }
    }
}

void frmKinfile::buildButtons(QWidget* client)
{
    auto make = [&](const char* name, const QString& caption, int left, bool customPointer) {
        auto* b = new QPushButton(caption, client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twipsRect(left, 4800, 975, 420));
        b->setAutoDefault(false);
        // An access key presses the button as a click does: the slot that had the focus
        // loses it first, so that its leaving (the phone formatting) comes before the command.
        connect(b, &QPushButton::pressed, b, [b] { b->setFocus(Qt::ShortcutFocusReason); });
        if (customPointer)
            b->setCursor(buttonCursor());
        return b;
    };
    cmdAdd = make("cmdAdd", tr("&Add"), 120, true);
    cmdDelete = make("cmdDelete", tr("&Delete"), 1200, true);
    cmdRefresh = make("cmdRefresh", tr("&Refresh"), 2280, true);
    cmdUpdate = make("cmdUpdate", tr("&Update"), 3360, true);
    cmdClose = make("cmdClose", tr("&Close"), 4440, true);
    cmdFind = make("cmdFind", tr("&Find"), 5520, false);
    // Alt+F is the File menu's: a key shared with a button would take turns between the two.
    cmdFind->setShortcut(QKeySequence());
    connect(cmdAdd, &QPushButton::clicked, this, &frmKinfile::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmKinfile::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmKinfile::cmdRefresh_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmKinfile::cmdUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmKinfile::cmdClose_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmKinfile::cmdFind_Click);
}

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

void frmKinfile::buildMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileRpt = addItem(mnuFile, "mnuFileRpt", tr("Print Reports..."));
    addSeparator(mnuFile, "mnuFileSep2");
    mnuFileExit = addItem(mnuFile, "mnuFileExit", tr("E&xit"));

    mnuToolS = menuBar()->addMenu(tr("&Tools"));
    mnuToolS->setObjectName(QStringLiteral("mnuToolS"));
    mnuToolDialSetup = addItem(mnuToolS, "mnuToolDialSetup", tr("Dialer Setup"));
    mnuToolDial = addItem(mnuToolS, "mnuToolDial", tr("Dial Phone Number"));
    addSeparator(mnuToolS, "mnuToolSep1");
    mnuToolsCompact = addItem(mnuToolS, "mnuToolsCompact", tr("Compact Database"));
    mnuToolsRepair = addItem(mnuToolS, "mnuToolsRepair", tr("Repair Database"));
    // New Tools items come here, one addToolsRequest each, with a signal of their own.
    addToolsRequest("mnuToolsImport", tr("Import Contacts..."), &frmKinfile::importRequested);
    addToolsRequest("mnuToolsExport", tr("Export Contacts..."), &frmKinfile::exportRequested);
    addToolsRequest("mnuToolsSync", tr("Synchronize Contacts..."), &frmKinfile::syncRequested);

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = addItem(mnuHelp, "mnuHelpContents", tr("&Contents"));
    mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpSearch = addItem(mnuHelp, "mnuHelpSearch", tr("&Search for Help On..."));
    mnuHelpSearch->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    mnuHelpHelp = addItem(mnuHelp, "mnuHelpHelp", tr("Help On &Using Help"));
    addSeparator(mnuHelp, "mnuHelpSep1");
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", tr("&About"));

    connect(mnuFileRpt, &QAction::triggered, this, &frmKinfile::reportsRequested);
    connect(mnuFileExit, &QAction::triggered, this, &frmKinfile::cmdClose_Click);
    connect(mnuToolDialSetup, &QAction::triggered, this, &frmKinfile::dialerSetupRequested);
    connect(mnuToolDial, &QAction::triggered, this, &frmKinfile::dialRequested);
    connect(mnuToolsCompact, &QAction::triggered, this, &frmKinfile::mnuToolsCompact_Click);
    connect(mnuToolsRepair, &QAction::triggered, this, &frmKinfile::mnuToolsRepair_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmKinfile::aboutRequested);
    connectHelpMenu();
}

void frmKinfile::addToolsRequest(const char* name, const QString& caption, Request request)
{
    if (!m_toolsRequestsBegun) {
        addSeparator(mnuToolS, "mnuToolSep2");
        m_toolsRequestsBegun = true;
    }
    connect(addItem(mnuToolS, name, caption), &QAction::triggered, this, request);
}

void frmKinfile::connectHelpMenu()
{
    CommonDialog1 = new CommonDialog(m_env, this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
    // File and command are set afresh on every click, so no earlier command carries over.
    auto showHelp = [this](int command) {
        // Built from the program's folder, so the help file is found whatever the current
        // directory is.
        CommonDialog1->HelpFile = m_env.programDir + QStringLiteral("/kinfile.hlp");
        CommonDialog1->HelpCommand = command;
        CommonDialog1->ShowHelp();
    };
    const std::pair<QAction*, int> items[] = {{mnuHelpContents, HelpCommands::Contents},
                                              {mnuHelpSearch, HelpCommands::PartialKey},
                                              {mnuHelpHelp, HelpCommands::HelpOnHelp}};
    // Each connection keeps its own copy of showHelp and of the command, because both locals are
    // gone by the time an item is clicked.
    for (const auto& [action, command] : items)
        connect(action, &QAction::triggered, this, [showHelp, command] { showHelp(command); });
}

// ---- Record commands ------------------------------------------------------------------------

void frmKinfile::reportFailure(const QString& what, const Failure& error)
{
    showFailure(*m_env.messages, what, error, Data1->databaseName());
}

QString frmKinfile::shownContact() const
{
    return describeContact(slotText(boxOf(Field::LName)), slotText(boxOf(Field::FName)),
                           slotText(boxOf(Field::AC)), slotText(boxOf(Field::City)));
}

void frmKinfile::reportNotSaved(const Failure& error, const QString& advice)
{
    const QString refusal = Data1->refusalOf(error);
    if (refusal.isEmpty()) {
        reportFailure(tr("The contact %1 was not saved.").arg(shownContact()), error);
        return;
    }
    QString text = tr("The contact %1 was not saved: %2").arg(shownContact(), refusal);
    if (!advice.isEmpty())
        text += QLatin1Char(' ') + advice;
    m_env.messages->showDetailed(text, error.details, MessageStyle::Critical);
}

void frmKinfile::cmdAdd_Click()
{
    if (const Result<void> begun = Data1->addNew(); !begun) {
        reportFailure(tr("A new contact could not be begun."), begun.failure());
        return;
    }
    txtFields.front()->setFocus();
}

void frmKinfile::cmdUpdate_Click()
{
    RecordSet* rs = Data1->recordset();
    if (!rs) {
        reportNotSaved(storeFailure(StoreErrorNumber::NotOpen, Data1->databaseName()), QString());
        return;
    }
    if (!rs->hasCurrent() && !rs->isAdding()) {
        // No record to save into (an empty book, or past the last record): a contact typed
        // straight into the slots is begun with those texts and saved, rather than thrown
        // away. With nothing typed, an empty book means Add.
        QStringList typed;
        bool any = false;
        for (int i = 0; i < SlotCount; ++i) {
            typed.append(slotText(i));
            any = any || !typed.last().isEmpty();
        }
        const Result<qint32> count = rs->recordCount();
        if (!count) {
            reportNotSaved(count.failure(), QString());
            return;
        }
        if (!any && *count == 0) {
            cmdAdd_Click();
            return;
        }
        if (any) {
            if (const Result<void> begun = Data1->addNew(); !begun) {
                reportNotSaved(begun.failure(), QString());
                return;
            }
            for (int i = 0; i < SlotCount; ++i)
                setSlotText(i, typed.at(i));
        }
    }
    saveAndShowSaved();
}

void frmKinfile::saveAndShowSaved()
{
    bool saved = false;
    auto showSaved = [&]() -> Result<void> {
        const Result<QByteArray> last = Data1->recordset()->lastModified();
        if (!last)
            return last.failure();
        return Data1->moveToBookmark(*last);
    };
    auto report = [&](const Failure& e) {
        reportNotSaved(e, e.number == StoreErrorNumber::DuplicateKey
                              ? tr("Change one of them and click Update again.")
                              : QString());
    };
    {
        Result<void> done = Data1->updateRecord();
        if (done) {
            saved = true;
            done = showSaved();
        }
        if (done)
            return;
        if (done.failure().number != StoreErrorNumber::KeyFieldNull) {
            report(done.failure());
            return;
        }
    }

    // An empty key field: every empty slot gets a single space, then the step that failed
    // is done once more. A slot that holds any text, a space included, is left alone.
    for (int i = 0; i < SlotCount; ++i) {
        if (slotText(i).isEmpty())
            setSlotText(i, QStringLiteral(" "));
    }
    Result<void> done = saved ? Result<void>() : Data1->updateRecord();
    if (done)
        done = showSaved();
    if (!done)
        report(done.failure());
}

void frmKinfile::cmdDelete_Click()
{
    RecordSet* rs = Data1->recordset();
    if (!rs) {
        reportFailure(tr("No contact was deleted."),
                      storeFailure(StoreErrorNumber::NotOpen, Data1->databaseName()));
        return;
    }
    const Result<qint32> count = rs->recordCount();
    if (!count) {
        reportFailure(tr("No contact was deleted."), count.failure());
        return;
    }
    if (*count == 0) {
        m_env.messages->show(tr("There are no records to delete!"), MessageStyle::OkOnly);
        return;
    }
    // Asking first would be for nothing: the answer could not be carried out.
    if (Data1->isReadOnly()) {
        reportFailure(tr("The contact %1 was not deleted.").arg(shownContact()),
                      storeFailure(StoreErrorNumber::ReadOnly));
        return;
    }
    const int answer = m_env.messages->show(tr("Are you SURE you want to delete this record?"),
                                            MessageStyle::YesNo | MessageStyle::Critical |
                                                MessageStyle::DefaultButton2);
    if (answer != MessageAnswer::Yes)
        return;
    Result<void> done = Data1->deleteCurrent();
    if (done)
        done = Data1->moveNext();
    if (!done)
        reportFailure(tr("The contact %1 was not deleted.").arg(shownContact()), done.failure());
}

void frmKinfile::cmdRefresh_Click()
{
    if (const Result<void> opened = Data1->refresh(); !opened)
        reportFailure(tr("The contact book could not be opened again."), opened.failure());
}

void frmKinfile::cmdClose_Click()
{
    // Only asks to close: closeEvent decides, and may refuse.
    close();
}

void frmKinfile::closeEvent(QCloseEvent* event)
{
    // Edits typed into the slots are stored as a move away from the record stores them; when
    // the store refuses them the window stays, with the text as typed.
    if (const Result<void> stored = Data1->storeEdits(); !stored) {
        const Failure& e = stored.failure();
        QString text = tr("The changes to the contact %1 were not saved, so the window stays "
                          "open with them.")
                           .arg(shownContact()) +
                       QLatin1Char(' ');
        const QString refusal = Data1->refusalOf(e);
        if (refusal.isEmpty()) {
            text += e.number == StoreErrorNumber::ReadOnly
                        ? tr("Click Refresh to drop them, then close the window.")
                        : tr("Click Refresh to drop them, or try again later.");
            reportFailure(text, e);
        } else {
            text += tr("Correct them, or click Refresh to drop them.") + QStringLiteral("\n\n") +
                    refusal.left(1).toUpper() + refusal.mid(1);
            m_env.messages->showDetailed(text, e.details, MessageStyle::Critical);
        }
        event->ignore();
        return;
    }
    Data1->closeDatabase();
    QMainWindow::closeEvent(event);
}

// ---- Compact and repair ---------------------------------------------------------------------

void frmKinfile::mnuToolsCompact_Click()
{
    // The result is not needed here: compact tells the user about each failure itself.
    maintenance().compact();
}

void frmKinfile::mnuToolsRepair_Click()
{
    maintenance().repair();
}

// Created on first use and then kept, so a beforeStep set on it stays in force for later commands.
// It holds references to Data1, m_env and m_state, which must outlive it.
DatabaseMaintenance& frmKinfile::maintenance()
{
    if (!m_maintenance)
        m_maintenance = std::make_unique<DatabaseMaintenance>(*Data1, m_env, m_state);
    return *m_maintenance;
}

// ---- Find -----------------------------------------------------------------------------------

void frmKinfile::cmdFind_Click()
{
    // Any step that fails ends the find, told by what failed.
    struct Failed
    {
        Failure failure;
    };
    const auto step = [](const Result<void>& done) {
        if (!done)
            throw Failed{done.failure()};
    };
    try {
        RecordSet* rs = Data1->recordset();
        if (!rs)
            throw Failed{storeFailure(StoreErrorNumber::NotOpen, Data1->databaseName())};
        const Result<QByteArray> start = rs->bookmark();
        if (!start)
            throw Failed{start.failure()};
        // What was typed is stored before the search moves away from it. A save that is refused
        // (the contact was changed or removed by another copy since it was read) is told as
        // Update tells it, the text staying in the boxes, and no search is made. Typing with no
        // contact to hold it is left to the search, which says there is no place to start.
        const auto savePending = [&] {
            const RecordSet* shown = Data1->recordset();
            if (!shown || !Data1->dataChanged() || (!shown->hasCurrent() && !shown->isAdding()))
                return true;
            if (const Result<void> saved = Data1->storeEdits(); !saved) {
                reportNotSaved(saved.failure(), QString());
                return false;
            }
            return true;
        };

        if (FindPending) {
            if (!savePending())
                return;
            step(Data1->findNext(FindCriteria));
        } else {
            if (!m_findDialog)
                m_findDialog = new frmFind(m_state, this);
            m_findDialog->exec();
            if (m_findDialog->isUnloaded())
                delete m_findDialog;
            if (m_state.FindField == FindCancelled)
                return;
            const auto field =
                static_cast<std::size_t>(std::clamp<int>(m_state.FindField, 0, SlotCount - 1));
            // A Wayland compositor may show the window without ever making it the active one,
            // so the names that activation reads may not be there yet.
            if (m_state.FieldNames[field].isEmpty())
                Form_Activate();
            FindCriteria = buildFindCriterion(m_state.FieldNames[field], m_state.FindText);
            if (!savePending())
                return;
            step(Data1->findFirst(FindCriteria));
        }

        rs = Data1->recordset();
        if (rs->noMatch()) {
            m_env.messages->show(FindPending ? tr("No more Matches!") : tr("NO Matches!"),
                                 MessageStyle::OkOnly);
            FindPending = false;
            cmdFind->setText(tr("Find"));
            step(Data1->moveToBookmark(*start));
        } else {
            FindPending = true;
            cmdFind->setText(tr("Find Next"));
        }
    } catch (const Failed& failed) {
        const Failure& e = failed.failure;
        const RecordSet* rs = Data1->recordset();
        const auto empty = [&] {
            const Result<qint32> count = rs->recordCount();
            return count && *count == 0;
        };
        if (e.number == StoreErrorNumber::NoCurrentRecord && (!rs || empty()))
            m_env.messages->show(tr("There are NO records in the database."),
                                 MessageStyle::Critical);
        else if (e.number == StoreErrorNumber::NoCurrentRecord)
            m_env.messages->show(tr("No contact is shown, so there is no place to "
                                    "search from. Move to a contact with the arrows, "
                                    "then click Find again."),
                                 MessageStyle::Critical);
        else
            m_env.messages->showDetailed(tr("Untrapped error: %1").arg(e.number),
                                         plainErrorText(e.number, Data1->databaseName()) +
                                             QLatin1Char('\n') + e.details,
                                         MessageStyle::Critical);
    }
}

void frmKinfile::Form_Load()
{
    // Runs at the end of the constructor, once the window has its final size to centre by. The
    // path is only noted here.
    CenterForm(*this);
    Data1->setDatabaseName(m_state.DatabasePath);
}

void frmKinfile::openDatabase()
{
    // Failures go to Data1_Error and are not thrown to the caller.
    Data1->openReportingErrors();
}

void frmKinfile::Form_Activate()
{
    // Entry i names the field bound to slot i, read from the open record set each time.
    const RecordSet* rs = Data1->recordset();
    if (!rs)
        return;
    for (int i = 0; i < SlotCount; ++i) {
        const int index = rs->fieldIndex(fieldName(fieldOfBox(i)));
        if (index >= 0)
            m_state.FieldNames[static_cast<std::size_t>(i)] = rs->fields().at(index).name;
    }
}

QString frmKinfile::slotText(int slot) const
{
    // at() throws for a slot number outside the array instead of reading past it.
    QWidget* box = txtFields.at(static_cast<std::size_t>(slot));
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

void frmKinfile::setSlotText(int slot, const QString& text)
{
    QWidget* box = txtFields.at(static_cast<std::size_t>(slot));
    // setText does not emit textEdited, so the typing limit is not applied and text set this way
    // stays whole.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setText(text);
    else
        static_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

// Returns -1 for anything that is not a slot's box, the inner viewport of the Comments box
// included.
int frmKinfile::slotOf(QObject* object) const
{
    for (int i = 0; i < SlotCount; ++i) {
        if (txtFields[static_cast<std::size_t>(i)] == object)
            return i;
    }
    return -1;
}

bool frmKinfile::event(QEvent* event)
{
    // Runs before the base class handles the event, and also when the window becomes active again
    // after a dialog or another program.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(event);
}

// Shared by the window's own drag handlers and by eventFilter. True means the event carried
// contact files and has been dealt with; false leaves it to the normal handling.
bool frmKinfile::takeContactFiles(QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // The enter and move events derive from QDropEvent, so the cast holds for all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drop->mimeData();
    if (!mime || !mime->hasUrls())
        return false;
    const QStringList files = contactFilesAmong(mime->urls());
    if (files.isEmpty())
        return false;
    // Accepted on enter and move too, since Qt delivers no drop to a target that refused the drag.
    // The files are announced only on the drop itself.
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        emit contactFilesDropped(files);
    return true;
}

// Covers drags over the window outside the slots; those over a slot's box reach eventFilter first.
void frmKinfile::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takeContactFiles(event))
        QMainWindow::dragEnterEvent(event);
}

void frmKinfile::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takeContactFiles(event))
        QMainWindow::dragMoveEvent(event);
}

void frmKinfile::dropEvent(QDropEvent* event)
{
    if (!takeContactFiles(event))
        QMainWindow::dropEvent(event);
}

bool frmKinfile::eventFilter(QObject* watched, QEvent* event)
{
    // Contact files dropped on a slot are imported, not pasted into it as a file name.
    if (takeContactFiles(event))
        return true;
    const int slot = slotOf(watched);
    if (slot < 0)
        return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Comments would move its cursor on Ctrl+Home and Ctrl+End: the moves between
        // contacts come first in every slot.
        if (DataControl::isMoveKey(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusIn:
        txtFields_GotFocus(slot);
        break;
    case QEvent::FocusOut: {
        // Switching to another window or opening a menu (by mouse or key) is no change of slot: the
        // slot keeps the focus within this window, so it keeps its colours and its text.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            txtFields_LostFocus(slot);
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
            // The line break goes in before the focus moves on, so that the box that is
            // left does not go on drawing its caret.
            memo->textCursor().insertText(QStringLiteral("\n"));
            txtFields_KeyPress(slot, KeyAsciiReturn);
            return true;
        }
        txtFields_KeyPress(slot, KeyAsciiReturn);
        break;
    }
    default:
        break;
    }
    // Nothing is consumed: the box still gets its own handling of the event.
    return false;
}

void frmKinfile::txtFields_GotFocus(int index)
{
    setBoxColor(txtFields[static_cast<std::size_t>(index)], Colors::White);
    setLabelColor(lblLabels[static_cast<std::size_t>(index)], Colors::LightGreen);
}

void frmKinfile::txtFields_LostFocus(int index)
{
    setBoxColor(txtFields[static_cast<std::size_t>(index)], Colors::LightGrey);
    setLabelColor(lblLabels[static_cast<std::size_t>(index)], Colors::Black);
    if (fieldOfBox(index) == Field::VPhone || fieldOfBox(index) == Field::DPhone) {
        const QString text = slotText(index);
        const QString formatted = FormatPhoneText(text);
        if (formatted != text)
            setSlotText(index, formatted);
    }
}

void frmKinfile::txtFields_KeyPress(int index, int keyAscii)
{
    if (keyAscii == KeyAsciiReturn)
        txtFields[static_cast<std::size_t>(slotAfterEnter(index))]->setFocus(Qt::TabFocusReason);
}

int frmKinfile::Data1_Error(int dataErr)
{
    if (dataErr == StoreErrorNumber::FileNotFound)
        return 0;
    m_env.messages->show(tr("Data error event hit err:%1").arg(standardErrorText(dataErr)),
                         MessageStyle::OkOnly);
    return 1;
}

void frmKinfile::Data1_Validate(int, bool)
{
    // Stays until Data1_Reposition or moveEnded sets the pointer back; which action is coming
    // makes no difference.
    setScreenPointer(ScreenPointer::Hourglass);
}

void frmKinfile::Data1_Reposition()
{
    setScreenPointer(ScreenPointer::Default);
    // Each step goes on when the one before fails.
    if (RecordSet* rs = Data1->recordset()) {
        if (const Result<qint32> position = rs->absolutePosition())
            Data1->setCaption(positionCaption(*position));
    }
    m_state.AreaCode = slotText(boxOf(Field::AC));
    m_state.VoicePhone = slotText(boxOf(Field::VPhone));
    m_state.DataPhone = slotText(boxOf(Field::DPhone));
}

} // namespace kinfile
