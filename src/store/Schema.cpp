// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Schema.h"

#include "PrivateFiles.h"
#include "StoreError.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace kinfile {

namespace {

// Turns table definitions into SQL and carries them out on a newly made SQLite file. The
// definition classes refuse bad names, bad sizes, repeated fields and a second primary index while
// they are being filled; tableDefinitionSql then checks the table as a whole and yields its CREATE
// TABLE followed by the index statements. NewDatabase owns the engine handle: create makes and
// opens the file, appendTableDef runs one table's statements in a transaction, and close reports a
// failure that the destructor would pass over. Refusals travel as StoreError exceptions.
bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ')))
            return false;
    }
    return !name.front().isSpace() && !name.back().isSpace();
}

[[noreturn]] void invalid(const QString& why)
{
    throw StoreError(StoreErrorNumber::InvalidDefinition, why);
}

} // namespace

// Only checks and returns the definition; the table is unchanged until appendField takes it. A
// Memo's size becomes 0 whatever the caller passed, and any type code other than Text and Memo is
// refused.
FieldDef TableDef::createField(const QString& name, int type, int size) const
{
    if (!isPlainName(name))
        invalid(StoreError::tr("\"%1\" is not a valid field name.").arg(name));
    if (type == FieldType::Text) {
        if (size < 1 || size > 255)
            invalid(StoreError::tr("The text field %1 needs a size from 1 to 255.").arg(name));
    } else if (type == FieldType::Memo) {
        size = 0;
    } else {
        invalid(StoreError::tr("The field %1 has an unknown type code %2.").arg(name).arg(type));
    }
    return FieldDef{name, type, size};
}

void TableDef::appendField(const FieldDef& field)
{
    // Names that differ only in letter case clash: with Name in the table, NAME is refused.
    for (const FieldDef& f : m_fields) {
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            invalid(StoreError::tr("The table %1 has a field %2 already.").arg(m_name, field.name));
    }
    m_fields.append(field);
}

void TableDef::appendIndex(const IndexDef& index)
{
    if (!isPlainName(index.name()))
        invalid(StoreError::tr("\"%1\" is not a valid index name.").arg(index.name()));
    if (index.fieldNames().isEmpty())
        invalid(StoreError::tr("The index %1 has no fields.").arg(index.name()));
    // Two primary indexes clash, while any number of others may stand beside one. The fields an
    // index names are not looked up here, so fields and indexes may be appended in either order;
    // tableDefinitionSql resolves them.
    for (const IndexDef& i : m_indexes) {
        if (index.primary() && i.primary())
            invalid(StoreError::tr("The table %1 has a primary index already.").arg(m_name));
    }
    m_indexes.append(index);
}

QStringList tableDefinitionSql(const TableDef& table)
{
    if (!isPlainName(table.name()))
        invalid(StoreError::tr("\"%1\" is not a valid table name.").arg(table.name()));
    if (table.fields().isEmpty())
        invalid(StoreError::tr("The table %1 has no fields.").arg(table.name()));

    // Index fields name table fields without regard to case; resolve them to the table's own.
    auto resolve = [&](const IndexDef& index) {
        QStringList names;
        for (const QString& n : index.fieldNames()) {
            auto it = std::find_if(
                table.fields().cbegin(), table.fields().cend(),
                [&](const FieldDef& f) { return f.name.compare(n, Qt::CaseInsensitive) == 0; });
            if (it == table.fields().cend())
                throw StoreError(StoreErrorNumber::ItemNotFound,
                                 StoreError::tr("The index %1 names a field %2 that the table %3 "
                                                "does not have.")
                                     .arg(index.name(), n, table.name()));
            // The table's spelling is kept, not the index's: an index on name over a field Name
            // yields Name. The exact comparison in required.contains below depends on this.
            names.append(it->name);
        }
        return names;
    };

    // Stays empty when the table has no primary index, and then no column is declared NOT NULL.
    QStringList required;
    for (const IndexDef& index : table.indexes()) {
        if (index.primary())
            required = resolve(index);
    }

    // Every text column compares with letter case ignored, for all of Unicode; sizes are
    // kept by the file itself, so no writer can store a text longer than its field.
    QStringList columns;
    for (const FieldDef& f : table.fields()) {
        const QString q = quoteIdentifier(f.name);
        QString column = q + QLatin1Char(' ');
        column += f.type == FieldType::Text ? QStringLiteral("TEXT(%1)").arg(f.size)
                                            : QStringLiteral("LONGTEXT");
        // SQLite lets Null into text columns of a primary key unless they are declared NOT NULL,
        // so it is spelled out.
        if (required.contains(f.name))
            column += QStringLiteral(" NOT NULL");
        column += QStringLiteral(" COLLATE kf_nocase");
        // SQLite does not enforce the size in TEXT(40); the CHECK does. A field Name of size 40 in
        // the primary index becomes Name TEXT(40) NOT NULL COLLATE kf_nocase CHECK (length(Name)
        // <= 40), with the name quoted. Null passes the CHECK, since the length of Null is Null.
        if (f.type == FieldType::Text)
            column += QStringLiteral(" CHECK (length(%1) <= %2)").arg(q).arg(f.size);
        columns.append(column);
    }
    QStringList statements;
    QStringList indexSql;
    for (const IndexDef& index : table.indexes()) {
        QStringList quoted;
        for (const QString& n : resolve(index))
            quoted.append(quoteIdentifier(n));
        if (index.primary()) {
            // The primary key is a constraint inside CREATE TABLE, so it has to join the column
            // list before that list is put together below. Other indexes become statements of
            // their own.
            columns.append(QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                               .arg(quoteIdentifier(index.name()), quoted.join(QLatin1Char(','))));
        } else {
            indexSql.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                .arg(quoteIdentifier(index.name()), quoteIdentifier(table.name()),
                                     quoted.join(QLatin1Char(','))));
        }
    }
    statements.append(
        QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
            .arg(quoteIdentifier(table.name()), columns.join(QStringLiteral(",\n  "))));
    // The indexes come after the table, which must exist before CREATE INDEX can name it.
    statements.append(indexSql);
    return statements;
}

// Takes ownership of the handle, which may be null.
NewDatabase::NewDatabase(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

NewDatabase::~NewDatabase()
{
    // The v2 close also accepts a handle with statements still unfinished, and its result is
    // dropped because a destructor should not throw. Call close first to learn of a failure.
    if (m_db)
        sqlite3_close_v2(m_db);
}

std::unique_ptr<NewDatabase> NewDatabase::create(const QString& name, const QString& locale,
                                                 const QString& options)
{
    using namespace StoreErrorNumber;
    if (!locale.isEmpty() && !locale.startsWith(QLatin1Char(';')))
        invalid(StoreError::tr("\"%1\" is not a locale of the form ;LANGID=...").arg(locale));
    if (!options.isEmpty())
        invalid(StoreError::tr("Database options are not supported: %1").arg(options));

    // A name without an extension gets one: friends becomes friends.mdb, while friends.book stays
    // as it is.
    QString path = name;
    if (QFileInfo(name).suffix().isEmpty())
        path += QStringLiteral(".mdb");
    const QFileInfo info(path);
    // This check gives the plain answer early; a file that appears between here and the creation
    // below is caught there by EEXIST.
    if (info.exists())
        throw StoreError(DatabaseExists, path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        throw StoreError(ReadOnly,
                         StoreError::tr("The folder %1 does not exist.").arg(folder.filePath()));
    if (!folder.isWritable())
        throw StoreError(ReadOnly,
                         StoreError::tr("The folder %1 cannot be written.").arg(folder.filePath()));

    // The file is made before the engine opens it, so that it is the owner's alone from its
    // first byte; the engine's journal takes the permissions of the file it belongs to.
    if (!createPrivateFile(path) && errno == EEXIST)
        throw StoreError(DatabaseExists, path);

    Database::configureEngine();
    sqlite3* raw = nullptr;
    const QByteArray utf8 = path.toUtf8();
    const int rc =
        sqlite3_open_v2(utf8.constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before the result is looked at, because SQLite usually hands back a handle even when
    // opening fails, and it must still be closed. From here on any exception closes it.
    std::unique_ptr<NewDatabase> db(new NewDatabase(raw, path));
    if (rc != SQLITE_OK)
        Database::fail(raw, rc, path);
    sqlite3_extended_result_codes(raw, 1);
    Database::registerFunctions(raw);
    Statement(raw, QStringLiteral("PRAGMA journal_mode=DELETE")).execute();
    Statement(raw, QStringLiteral("PRAGMA synchronous=FULL")).execute();
    // Writing the header makes the file exist on disk from here on.
    Statement(raw, QStringLiteral("PRAGMA application_id=%1").arg(KinfileApplicationId)).execute();
    Statement(raw, QStringLiteral("PRAGMA user_version=%1").arg(TextOrderVersion)).execute();
    return db;
}

void NewDatabase::appendTableDef(const TableDef& table)
{
    if (!m_db)
        throw StoreError(StoreErrorNumber::NotOpen, m_path);
    // Built before BEGIN, so that a definition that is refused leaves no transaction open.
    const QStringList statements = tableDefinitionSql(table);
    Statement(m_db, QStringLiteral("BEGIN IMMEDIATE")).execute();
    try {
        for (const QString& sql : statements)
            Statement(m_db, sql).execute();
        Statement(m_db, QStringLiteral("COMMIT")).execute();
    } catch (...) {
        // Undoes the table if one of its indexes failed. The plain call ignores its own result, so
        // the first error is the one thrown on.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void NewDatabase::close()
{
    if (!m_db)
        return;
    // Unlike the v2 call, this one refuses with a busy code while statements are unfinished, and
    // leaves the connection open.
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK) {
        sqlite3* db = m_db;
        // Cleared before the throw, so that the destructor does not close the same handle again.
        m_db = nullptr;
        sqlite3_close_v2(db);
        throw StoreError(StoreErrorNumber::IoError, m_path);
    }
    m_db = nullptr;
}

} // namespace kinfile
