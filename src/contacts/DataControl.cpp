// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataControl.h"

#include "StoreFailure.h"
#include "ui/MessageService.h"
#include "windowkit/FailureMessage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

namespace kinfile {

namespace {

// Arrow pictures: a triangle, and for first and last a bar at the end it points to.
QIcon arrowIcon(bool forward, bool toEnd)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath tri;
    if (forward) {
        tri.moveTo(toEnd ? 3 : 5, 3);
        tri.lineTo(toEnd ? 11 : 12, 8);
        tri.lineTo(toEnd ? 3 : 5, 13);
    } else {
        tri.moveTo(toEnd ? 13 : 11, 3);
        tri.lineTo(toEnd ? 5 : 4, 8);
        tri.lineTo(toEnd ? 13 : 11, 13);
    }
    tri.closeSubpath();
    p.drawPath(tri);
    // The triangle leaves room for the bar: for the last record its tip is at x 11 and the bar
    // runs from 11.5 to 13.5, while a plain next arrow reaches 12.
    if (toEnd)
        p.drawRect(forward ? QRectF(11.5, 3, 2, 10) : QRectF(2.5, 3, 2, 10));
    return QIcon(pm);
}

QToolButton* arrowButton(QWidget* parent, bool forward, bool toEnd, const QString& name,
                         const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(arrowIcon(forward, toEnd));
    b->setToolTip(tip);
    // A click on an arrow leaves the keyboard focus in the editor the user was typing in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    return b;
}

} // namespace

DataControl::DataControl(MessageService& messages, QWidget* parent)
    : QWidget(parent), m_messages(messages)
{
    setObjectName(QStringLiteral("Data1"));
    m_first = arrowButton(this, false, true, QStringLiteral("first"), tr("First record"));
    m_previous = arrowButton(this, false, false, QStringLiteral("previous"), tr("Previous record"));
    m_next = arrowButton(this, true, false, QStringLiteral("next"), tr("Next record"));
    m_last = arrowButton(this, true, true, QStringLiteral("last"), tr("Last record"));
    // The arrows show pictures only: a screen reader says what each does.
    m_first->setAccessibleName(tr("First contact"));
    m_previous->setAccessibleName(tr("Previous contact"));
    m_next->setAccessibleName(tr("Next contact"));
    m_last->setAccessibleName(tr("Last contact"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    m_caption->setPalette(pal);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);

    connect(m_first, &QToolButton::clicked, this, [this] { arrow(MoveFirst); });
    connect(m_previous, &QToolButton::clicked, this, [this] { arrow(MovePrevious); });
    connect(m_next, &QToolButton::clicked, this, [this] { arrow(MoveNext); });
    connect(m_last, &QToolButton::clicked, this, [this] { arrow(MoveLast); });

    // The arrows take no focus, so that Tab keeps to the boxes and buttons; the keys that
    // record programs use for the same moves reach them from anywhere in the window.
    for (QToolButton* button : {m_first, m_previous, m_next, m_last}) {
        auto* key = new QShortcut(moveKey(button->objectName()), this);
        connect(key, &QShortcut::activated, button, &QToolButton::click);
    }
}

QKeySequence DataControl::moveKey(const QString& arrowName)
{
    if (arrowName == QLatin1String("first"))
        return QKeySequence(Qt::CTRL | Qt::Key_Home);
    if (arrowName == QLatin1String("previous"))
        return QKeySequence(Qt::CTRL | Qt::Key_PageUp);
    if (arrowName == QLatin1String("next"))
        return QKeySequence(Qt::CTRL | Qt::Key_PageDown);
    if (arrowName == QLatin1String("last"))
        return QKeySequence(Qt::CTRL | Qt::Key_End);
    return {};
}

bool DataControl::isMoveKey(const QKeyEvent& key)
{
    const QKeySequence pressed(key.keyCombination());
    for (const char* name : {"first", "previous", "next", "last"})
        if (moveKey(QString::fromLatin1(name)) == pressed)
            return true;
    return false;
}

DataControl::~DataControl() = default;

void DataControl::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString DataControl::caption() const
{
    return m_caption->text();
}

void DataControl::bind(QWidget* editor, const QString& field, const QString& caption)
{
    Binding b;
    b.editor = editor;
    b.field = field;
    b.caption = caption.trimmed().isEmpty() ? field : caption.trimmed();
    b.property = editor->metaObject()->userProperty();
    Q_ASSERT(b.property.isValid() && b.property.hasNotifySignal());
    connect(editor, b.property.notifySignal(), this,
            metaObject()->method(metaObject()->indexOfSlot("editorChanged()")));
    m_bindings.push_back(b);
}

void DataControl::editorChanged()
{
    // Texts written by loadBound() raise the same signals as typing and must not count as edits.
    if (m_loading)
        return;
    for (Binding& b : m_bindings) {
        if (b.editor == sender())
            b.changed = true;
    }
}

bool DataControl::dataChanged() const
{
    for (const Binding& b : m_bindings) {
        if (b.changed)
            return true;
    }
    return false;
}

namespace {

// Inside the data control a failure is carried, as this, from the step that meets it to the
// call that gives it back as a Result.
struct Refused
{
    Failure failure;
};

template <typename T> T fromStore(Result<T> result)
{
    return valueOrThrow<Refused>(std::move(result));
}
[[noreturn]] void refuse(int number, QString detail = {})
{
    throw Refused{storeFailure(number, std::move(detail))};
}

template <typename Work> Result<void> carried(Work work)
{
    try {
        work();
    } catch (const Refused& r) {
        return r.failure;
    }
    return {};
}

} // namespace

RecordSet& DataControl::openRecordset() const
{
    if (!m_recordset)
        refuse(StoreErrorNumber::NotOpen, m_databaseName.isEmpty() ? QString() : m_databaseName);
    return *m_recordset;
}

Result<void> DataControl::refresh()
{
    return carried([&] {
        closeDatabase();
        try {
            m_database = fromStore(Database::open(m_databaseName, OpenOptions{m_busyTimeoutMs}));
            m_recordset = fromStore(RecordSet::open(*m_database, m_recordSource));
            for (Binding& b : m_bindings) {
                b.index = m_recordset->fieldIndex(b.field);
                if (b.index < 0)
                    refuse(StoreErrorNumber::ItemNotFound,
                           tr("The table %1 has no field %2.").arg(m_recordSource, b.field));
            }
        } catch (...) {
            closeDatabase();
            loadBound();
            throw;
        }
        loadBound();
        emit reposition();
    });
}

void DataControl::openReportingErrors()
{
    if (const Result<void> opened = refresh(); !opened)
        raiseError(opened.failure());
}

void DataControl::closeDatabase()
{
    // The record set was built on the database object and has to go before it.
    m_recordset.reset();
    if (m_database)
        m_database->close();
    m_database.reset();
}

void DataControl::raiseError(const Failure& error)
{
    const int response = m_errorHandler ? m_errorHandler(error.number) : 1;
    if (response != 1)
        return;
    // The store's own message: a refused record is named by its key as typed, any other
    // failure by the file. The engine's words are only in the details.
    const QString refusal = refusalOf(error);
    const QStringList key = keyTexts();
    QString text;
    if (!refusal.isEmpty() && key.size() == 4)
        text = tr("The contact %1 was not saved: %2")
                   .arg(describeContact(key.at(0), key.at(1), key.at(2), key.at(3)), refusal);
    // A book that lacks the field of a slot does not open: the user learns which, and what
    // mends it.
    else if (error.number == StoreErrorNumber::ItemNotFound && !m_recordset)
        text = failureMessage({}, error, m_databaseName,
                              error.details + QLatin1Char(' ') +
                                  tr("Tools, Repair Database rebuilds the book with every field "
                                     "and keeps what it holds."))
                   .text;
    else
        text = failureMessage({}, error, m_databaseName).text;
    m_messages.showDetailed(text, error.details, MessageStyle::Critical);
}

QString DataControl::refusalOf(const Failure& error) const
{
    using namespace StoreErrorNumber;
    if (error.number == NoCurrentRecord && dataChanged())
        return tr("no contact is shown to hold what you typed. It is still on the "
                  "screen: click Update to store it as a new contact, or Refresh to "
                  "drop it.");
    if (error.number == RecordDeleted && dataChanged())
        return tr("another program has removed it from the book. What you typed is "
                  "still on the screen: click Add to store it as a new contact, then "
                  "Update.");
    if (error.number != ChangedElsewhere || !m_recordset)
        return recordRefusal(error.number);
    QStringList captions;
    for (int index : m_recordset->conflictingFields()) {
        for (const Binding& b : m_bindings) {
            if (b.index == index) {
                captions.append(b.caption);
                break;
            }
        }
    }
    QString fields = captions.join(QStringLiteral(", "));
    if (captions.size() > 1)
        fields = tr("%1 and %2")
                     .arg(captions.mid(0, captions.size() - 1).join(QStringLiteral(", ")),
                          captions.last());
    return tr("another program changed its %1 since it was shown. What you typed is "
              "still on the screen: click Refresh to see the other version instead, "
              "or save again to replace it with yours.")
        .arg(fields.isEmpty() ? tr("fields") : fields);
}

// Reads the key from the editors, not from the stored record, in the order of the table's primary
// key whatever the order of binding. The first editor bound to a key field counts.
QStringList DataControl::keyTexts() const
{
    QStringList texts;
    if (!m_recordset)
        return texts;
    for (int k : m_recordset->table().primaryKey) {
        for (const Binding& b : m_bindings) {
            if (b.index == k && b.editor) {
                texts.append(b.property.read(b.editor).toString());
                break;
            }
        }
    }
    return texts;
}

void DataControl::loadBound()
{
    m_removedElsewhere = false;
    m_loading = true;
    for (Binding& b : m_bindings) {
        QString text;
        if (m_recordset && b.index >= 0) {
            const QVariant v = m_recordset->values().value(b.index);
            if (!v.isNull())
                text = v.toString();
        }
        if (b.editor)
            b.property.write(b.editor, text);
        b.changed = false;
    }
    m_loading = false;
}

void DataControl::saveBound()
{
    RecordSet& rs = openRecordset();
    QList<QPair<int, QVariant>> values;
    // Only what the user changed is written: a field left alone keeps its stored value as it
    // is, even where an editor cannot show it exactly (line ends, bytes that are not UTF-8).
    for (const Binding& b : m_bindings) {
        if (b.editor && b.index >= 0 && (b.changed || rs.isAdding()))
            values.append({b.index, b.property.read(b.editor)});
    }
    try {
        fromStore(rs.save(values));
    } catch (const Refused& r) {
        m_removedElsewhere = r.failure.number == StoreErrorNumber::RecordDeleted;
        throw;
    }
    for (Binding& b : m_bindings)
        b.changed = false;
}

void DataControl::change(Action action, const std::function<void(RecordSet&)>& op,
                         const std::function<bool()>& moved)
{
    RecordSet& rs = openRecordset();
    // Edits are stored into the current record or the one being added. With neither (after
    // the last contact in order was deleted) there is nothing to store them into, and the move
    // would drop them unseen: it fails instead, the text staying in the boxes.
    const bool save = dataChanged() && (rs.hasCurrent() || rs.isAdding());
    if (dataChanged() && !save && action != AddNew)
        refuse(StoreErrorNumber::NoCurrentRecord, QStringLiteral("unsaved typing"));
    emit validate(action, save);
    try {
        if (save)
            saveBound();
        op(rs);
    } catch (...) {
        emit moveEnded();
        throw;
    }
    if (moved && !moved()) {
        emit moveEnded();
        return;
    }
    loadBound();
    emit reposition();
}

Result<void> DataControl::storeEdits()
{
    return carried([&] {
        if (!dataChanged())
            return;
        // Typing with no book open, or no record to hold it, is not dropped in silence.
        RecordSet& rs = openRecordset();
        if (!rs.hasCurrent() && !rs.isAdding())
            refuse(StoreErrorNumber::NoCurrentRecord, QStringLiteral("unsaved typing"));
        emit validate(Close, true);
        try {
            saveBound();
        } catch (...) {
            emit moveEnded();
            throw;
        }
        emit moveEnded();
    });
}

Result<void> DataControl::moveNext()
{
    return carried([&] { change(MoveNext, [](RecordSet& rs) { fromStore(rs.moveNext()); }); });
}

Result<void> DataControl::moveToBookmark(const QByteArray& bookmark)
{
    return carried(
        [&] { change(Bookmark, [&](RecordSet& rs) { fromStore(rs.move(0, bookmark)); }); });
}

Result<void> DataControl::addNew()
{
    return carried([&] {
        RecordSet& rs = openRecordset();
        // Typing with no record to hold it (none is shown, or another program removed the one
        // shown) goes into the new contact, so that Update stores it as one.
        const bool carry =
            dataChanged() && ((!rs.hasCurrent() && !rs.isAdding()) || m_removedElsewhere);
        if (!carry) {
            change(AddNew, [](RecordSet& r) { fromStore(r.addNew()); });
            return;
        }
        std::vector<QString> typed;
        for (Binding& b : m_bindings) {
            // The whole contact as the boxes show it, typed and shown alike.
            typed.push_back(b.editor ? b.property.read(b.editor).toString() : QString());
            b.changed = false;
        }
        change(AddNew, [](RecordSet& r) { fromStore(r.addNew()); });
        for (std::size_t i = 0; i < m_bindings.size(); ++i) {
            Binding& b = m_bindings[i];
            if (b.editor && !typed[i].isEmpty()) {
                b.property.write(b.editor, typed[i]);
                b.changed = true;
            }
        }
    });
}

Result<void> DataControl::deleteCurrent()
{
    return carried([&] {
        // Edits of a record that is going away are not stored.
        RecordSet& rs = openRecordset();
        emit validate(Delete, false);
        try {
            fromStore(rs.deleteCurrent());
        } catch (...) {
            emit moveEnded();
            throw;
        }
        for (Binding& b : m_bindings)
            b.changed = false;
        emit moveEnded();
    });
}

Result<void> DataControl::findFirst(const QString& criterion)
{
    return carried([&] { find(criterion, true); });
}

Result<void> DataControl::findNext(const QString& criterion)
{
    return carried([&] { find(criterion, false); });
}

void DataControl::find(const QString& criterion, bool first)
{
    // A find that finds nothing leaves the current record where it was; the caller moves
    // back itself, so no reposition follows.
    bool found = false;
    change(
        Find,
        [&](RecordSet& rs) {
            if (first)
                fromStore(rs.findFirst(criterion));
            else
                fromStore(rs.findNext(criterion));
            found = !rs.noMatch();
        },
        [&] { return found; });
}

Result<void> DataControl::updateRecord()
{
    return carried([&] { saveBound(); });
}

void DataControl::arrow(Action action)
{
    // The arrows stop at the ends: past the last record is the last record again.
    try {
        change(action, [action](RecordSet& rs) {
            switch (action) {
            case MoveFirst:
                fromStore(rs.moveFirst());
                break;
            case MoveLast:
                fromStore(rs.moveLast());
                break;
            case MoveNext:
                if (!rs.eof())
                    fromStore(rs.moveNext());
                if (rs.eof())
                    fromStore(rs.moveLast());
                break;
            case MovePrevious:
                if (!rs.bof())
                    fromStore(rs.movePrevious());
                if (rs.bof())
                    fromStore(rs.moveFirst());
                break;
            default:
                break;
            }
        });
    } catch (const Refused& r) {
        raiseError(r.failure);
    }
}

} // namespace kinfile
