// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kinfile {

// A small schema API over SQLite: a new database, table definitions with fields of a type
// code and size, and indexes, one of which may be primary. Nothing is written into the
// file until a table definition is appended to the database.

struct FieldDef
{
    QString name;
    int type = 0;
    int size = 0;
};

class IndexDef final
{
public:
    explicit IndexDef(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    bool primary() const { return m_primary; }
    void setPrimary(bool primary) { m_primary = primary; }

    // An index field: a field name alone, sorted ascending.
    FieldDef createField(const QString& name) const { return FieldDef{name, 0, 0}; }
    void appendField(const FieldDef& field) { m_fields.append(field.name); }
    const QStringList& fieldNames() const { return m_fields; }

private:
    QString m_name;
    bool m_primary = false;
    QStringList m_fields;
};

class TableDef final
{
public:
    explicit TableDef(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    FieldDef createField(const QString& name, int type, int size = 0) const;
    void appendField(const FieldDef& field);
    const QList<FieldDef>& fields() const { return m_fields; }

    IndexDef createIndex(const QString& name) const { return IndexDef(name); }
    void appendIndex(const IndexDef& index);
    const QList<IndexDef>& indexes() const { return m_indexes; }

private:
    QString m_name;
    QList<FieldDef> m_fields;
    QList<IndexDef> m_indexes;
};

class NewDatabase final
{
public:
    // Creates the file `name`, with ".mdb" appended when the name has no extension.
    // Fails with DatabaseExists when a file of that name is there already.
    static std::unique_ptr<NewDatabase> create(const QString& name, const QString& locale,
                                               const QString& options);
    ~NewDatabase();
    NewDatabase(const NewDatabase&) = delete;
    NewDatabase& operator=(const NewDatabase&) = delete;

    const QString& path() const { return m_path; }

    TableDef createTableDef(const QString& name) const { return TableDef(name); }
    // Writes the table and its indexes into the file, in one transaction.
    void appendTableDef(const TableDef& table);
    void close();

private:
    NewDatabase(sqlite3* db, QString path);

    sqlite3* m_db;
    QString m_path;
};

// The SQL that creates a table definition. Exposed for tests.
QStringList tableDefinitionSql(const TableDef& table);

} // namespace kinfile
