#include "Maintenance.h"

#include "ContactTable.h"
#include "Database.h"
#include "RecordSet.h"
#include "Salvage.h"
#include "Schema.h"
#include "SyncState.h"
#include "StoreError.h"
#include "TextFold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kinfile {

namespace {

QString temporaryBeside(const QString& path, const char* what)
{
    return path + QStringLiteral(".%1-tmp").arg(QString::fromLatin1(what));
}

void removeQuietly(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Renames over any file of the new name, in one step.
void renameReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw StoreError(StoreErrorNumber::IoError,
                         QStringLiteral("%1 could not be renamed to %2: %3")
                             .arg(from, to, QString::fromLocal8Bit(strerror(errno))));
    syncFolderOf(to);
}

sqlite3* openRaw(const QString& path, int flags)
{
    Database::configureEngine();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        try {
            Database::fail(db, rc, path);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    Database::registerFunctions(db);
    return db;
}

struct RawCloser
{
    sqlite3* db;
    ~RawCloser() { sqlite3_close_v2(db); }
};

} // namespace

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolderOf(const QString& path)
{
    return syncFile(QFileInfo(path).absolutePath());
}

void CompactDatabase(const QString& source, const QString& destination)
{
    using namespace StoreErrorNumber;
    if (!QFileInfo::exists(source))
        throw StoreError(FileNotFound, source);
    if (QFileInfo::exists(destination))
        throw StoreError(DatabaseExists, destination);

    const QString temporary = temporaryBeside(destination, "compact");
    removeQuietly(temporary);
    try {
        sqlite3* db = openRaw(source, SQLITE_OPEN_READONLY);
        RawCloser closer{db};
        Statement vacuum(db, QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, QVariant(temporary));
        vacuum.execute();
    } catch (const StoreError& e) {
        removeQuietly(temporary);
        throw StoreError(e.number(), QStringLiteral("Compacting %1: %2").arg(source, e.detail()));
    }
    if (!syncFile(temporary)) {
        removeQuietly(temporary);
        throw StoreError(IoError, QStringLiteral("%1 could not be written to the disk.").arg(temporary));
    }
    try {
        renameReplacing(temporary, destination);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
}

bool isSoundContactDatabase(const QString& file, QString* why)
{
    try {
        auto db = Database::open(file);
        const TableInfo table = db->table(QString::fromLatin1(PersonTable));
        bool layout = table.fields.size() == qsizetype(PersonFields.size());
        for (qsizetype i = 0; layout && i < table.fields.size(); ++i)
            layout = table.fields.at(i).name.compare(QString::fromLatin1(PersonFields[std::size_t(i)].name),
                                                     Qt::CaseInsensitive) == 0;
        if (layout && table.primaryKey != QList<int>{2, 0, 8, 4})
            layout = false;
        if (!layout)
            throw StoreError(StoreErrorNumber::InvalidDefinition,
                             QStringLiteral("The table of contacts does not have the fields and key "
                                            "of a contact book."));
        Statement check(db->handle(), QStringLiteral("PRAGMA quick_check(1)"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw StoreError(StoreErrorNumber::Damaged, check.text(0));
        return true;
    } catch (const StoreError& e) {
        if (why)
            *why = e.message();
        return false;
    }
}

namespace {

// Makes a salvaged row fit the table: key fields present, texts within their sizes.
void fitRow(QVariantList& values)
{
    for (std::size_t i = 0; i < PersonFields.size(); ++i) {
        QVariant& v = values[qsizetype(i)];
        if (!v.isNull() && v.toString().isEmpty())
            v = QVariant();
        const int size = PersonFields[i].size;
        if (size > 0 && !v.isNull()) {
            const QList<uint> cps = v.toString().toUcs4();
            if (cps.size() > size)
                v = QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), size);
        }
    }
    for (const char* key : PrimeIndexFields) {
        for (std::size_t i = 0; i < PersonFields.size(); ++i) {
            if (QString::fromLatin1(PersonFields[i].name).compare(QString::fromLatin1(key), Qt::CaseInsensitive) == 0 &&
                values[qsizetype(i)].isNull())
                values[qsizetype(i)] = QStringLiteral(" ");
        }
    }
}

QString keyText(const QVariantList& values)
{
    QStringList parts;
    for (const char* key : PrimeIndexFields) {
        for (std::size_t i = 0; i < PersonFields.size(); ++i) {
            if (QString::fromLatin1(PersonFields[i].name).compare(QString::fromLatin1(key), Qt::CaseInsensitive) == 0)
                parts.append(values.at(qsizetype(i)).toString().toCaseFolded());
        }
    }
    return parts.join(QChar(0x1F));
}

} // namespace

qint64 RepairDatabase(const QString& file)
{
    using namespace StoreErrorNumber;
    if (!QFileInfo::exists(file))
        throw StoreError(FileNotFound, file);

    // A sound file only has its indexes rebuilt. When that fails (an index that was built
    // with another text order may hold keys that are the same in ours), it is rebuilt from
    // its rows like a damaged one.
    if (isSoundContactDatabase(file)) {
        try {
            auto db = Database::open(file);
            db->execute(QStringLiteral("REINDEX"));
            Statement count(db->handle(), QStringLiteral("SELECT count(*) FROM Person"));
            count.step();
            return count.int64(0);
        } catch (const StoreError&) {
        }
    }

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(IoError, QStringLiteral("%1 could not be read: %2").arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    in.close();
    const SalvageResult salvaged = salvageRows(bytes, int(PersonFields.size()));

    // Rebuilt from scratch beside the damaged file, then put in its place.
    const QString temporary = temporaryBeside(file, "repair");
    removeQuietly(temporary);
    qint64 written = 0;
    try {
        createContactBook(temporary);
        sqlite3* db = openRaw(temporary, SQLITE_OPEN_READWRITE);
        RawCloser closer{db};
        Statement(db, QStringLiteral("BEGIN")).execute();
        Statement insert(db, QStringLiteral("INSERT INTO Person (rowid, FName, MI, LName, Address, City, "
                                            "State, Zip, Email, AC, DPhone, VPhone, Comments) "
                                            "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)"));
        QSet<qint64> rowids;
        QSet<QString> keys;
        const int city = 4;
        for (SalvagedRow row : salvaged.rows) {
            // A rowid read twice (one of the two from a damaged cell): both rows are kept,
            // the second under a new rowid.
            const bool freshRowid = rowids.contains(row.rowid);
            fitRow(row.values);
            // A repeated key gets the smallest change that makes it unique: a number after
            // the city, within the city's size.
            QString key = keyText(row.values);
            for (int n = 2; keys.contains(key); ++n) {
                const QString suffix = QStringLiteral(" %1").arg(n);
                QString c = row.values.at(city).toString();
                const int room = PersonFields[city].size - int(suffix.size());
                row.values[city] = c.left(std::max(0, room)) + suffix;
                key = keyText(row.values);
            }
            insert.reset();
            if (freshRowid)
                insert.bind(1, QVariant());
            else
                insert.bind(1, row.rowid);
            for (int i = 0; i < row.values.size(); ++i)
                insert.bind(i + 2, row.values.at(i));
            insert.execute();
            rowids.insert(freshRowid ? sqlite3_last_insert_rowid(db) : row.rowid);
            keys.insert(key);
            ++written;
        }
        Statement(db, QStringLiteral("COMMIT")).execute();
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
    // The link between contacts and their cards on a server, as far as it can be read; a
    // sync without it still finds each contact by its key.
    try {
        SyncStore::copyState(file, temporary);
    } catch (const StoreError&) {
    }
    if (!syncFile(temporary)) {
        removeQuietly(temporary);
        throw StoreError(IoError, QStringLiteral("%1 could not be written to the disk.").arg(temporary));
    }
    try {
        renameReplacing(temporary, file);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
    QFile::remove(file + QStringLiteral("-journal"));
    return written;
}

QString backupPathOf(const QString& databasePath)
{
    return QFileInfo(databasePath).path() + QStringLiteral("/kinfile.bak");
}

bool restoreBookFromBackup(const QString& databasePath, const QString& backupPath)
{
    if (QFileInfo::exists(databasePath) || !QFileInfo::exists(backupPath) ||
        !isSoundContactDatabase(backupPath))
        return false;
    // A copy, so that the backup stays as it was until the next compaction.
    const QString temporary = databasePath + QStringLiteral(".restore-tmp");
    QFile::remove(temporary);
    if (!QFile::copy(backupPath, temporary) || !syncFile(temporary)) {
        QFile::remove(temporary);
        throw StoreError(StoreErrorNumber::IoError,
                         QStringLiteral("%1 could not be copied to %2.").arg(backupPath, databasePath));
    }
    if (!QFile::rename(temporary, databasePath)) {
        QFile::remove(temporary);
        throw StoreError(StoreErrorNumber::IoError,
                         QStringLiteral("%1 could not be renamed to %2.").arg(temporary, databasePath));
    }
    syncFolderOf(databasePath);
    return true;
}

} // namespace kinfile
