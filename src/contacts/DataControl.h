// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QKeySequence>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QToolButton;

namespace kinfile {

class MessageService;

// The contact window's data control: a record set over one table of a database file,
// editors bound to its fields, four arrow buttons and a caption. Every change of the
// current record goes through it, so that it can store the bound edits first and tell
// the window before (validate) and after (reposition).
class DataControl final : public QWidget
{
    Q_OBJECT
public:
    // What is about to happen to the current record, as the validate event reports it.
    enum Action
    {
        MoveFirst = 1,
        MovePrevious = 2,
        MoveNext = 3,
        MoveLast = 4,
        AddNew = 5,
        Update = 6,
        Delete = 7,
        Find = 8,
        Bookmark = 9,
        Close = 10,
    };

    DataControl(MessageService& messages, QWidget* parent = nullptr);
    ~DataControl() override;

    void setDatabaseName(const QString& path) { m_databaseName = path; }
    const QString& databaseName() const { return m_databaseName; }
    void setRecordSource(const QString& table) { m_recordSource = table; }
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    void setCaption(const QString& caption);
    QString caption() const;

    // The keys of the four arrows ("first", "previous", "next", "last"): Ctrl+Home,
    // Ctrl+Page Up, Ctrl+Page Down and Ctrl+End. A box that would take one of them for its
    // own cursor leaves it to the arrow.
    static QKeySequence moveKey(const QString& arrowName);
    static bool isMoveKey(const QKeyEvent& key);

    // Binds an editor's user property (a line edit's text, a plain text edit's text); the
    // caption names the field to the user.
    void bind(QWidget* editor, const QString& field, const QString& caption = {});
    bool dataChanged() const;

    // Handles a failure of the control's own work; returns the response: 0 to go on
    // silently, 1 to show the store's own message as well.
    void setErrorHandler(std::function<int(int number)> handler)
    {
        m_errorHandler = std::move(handler);
    }

    // Opens (or opens again) the file and the record set.
    Result<void> refresh();
    // refresh(), with a failure going to the error handler instead of the caller.
    void openReportingErrors();
    bool isOpen() const { return m_recordset != nullptr; }
    Database* database() const { return m_database.get(); }
    RecordSet* recordset() const { return m_recordset.get(); }
    void closeDatabase();

    // Changes of the current record, each with the validate and reposition events and with
    // the bound edits stored first.
    Result<void> moveNext();
    Result<void> moveToBookmark(const QByteArray& bookmark);
    Result<void> addNew();
    Result<void> deleteCurrent();
    Result<void> findFirst(const QString& criterion);
    Result<void> findNext(const QString& criterion);

    // Writes the bound editors into the current record, or adds the record begun by addNew.
    Result<void> updateRecord();
    // Stores the bound edits as a move away from the record does (validate with Close), when
    // there are any and a record to hold them.
    Result<void> storeEdits();

    // Shows a failure as the error event and, when asked, the store's own message.
    void raiseError(const Failure& error);
    // The texts of the editors bound to the primary key's fields, in the key's order.
    QStringList keyTexts() const;
    // Why the store refused the record's values, as the end of a sentence "The contact ... was
    // not saved: "; for a field changed by another program since it was shown, which field and
    // how to go on. Empty for failures that are not the record's.
    QString refusalOf(const Failure& error) const;
    bool isReadOnly() const { return m_database && m_database->isReadOnly(); }

signals:
    void validate(int action, bool save);
    void reposition();
    // A change that raised validate ended without a reposition: it failed or found nothing.
    void moveEnded();

private:
    struct Binding
    {
        QPointer<QWidget> editor;
        QString field;
        QString caption;
        int index = -1;
        QMetaProperty property;
        bool changed = false;
    };

    RecordSet& openRecordset() const;
    void change(Action action, const std::function<void(RecordSet&)>& op,
                const std::function<bool()>& moved = {});
    void find(const QString& criterion, bool first);
    void saveBound();
    void loadBound();
    void arrow(Action action);

private slots:
    void editorChanged();

private:
    MessageService& m_messages;
    QString m_databaseName;
    QString m_recordSource;
    int m_busyTimeoutMs = 2000;
    std::function<int(int)> m_errorHandler;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordSet> m_recordset;
    std::vector<Binding> m_bindings;
    bool m_loading = false;
    bool m_removedElsewhere = false; // the record shown was deleted by another program

    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_caption;
};

} // namespace kinfile
