#include "BookFiles.h"

#include "store/Database.h"
#include "store/StoreError.h"
#include "support/TempProgramDir.h"

#include <QFile>

#include <sqlite3.h>

namespace kinfile::test {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return f.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void makeBook(const QString& path, int count, int longEvery)
{
    QString stem = path;
    if (stem.endsWith(QLatin1String(".mdb")))
        stem.chop(4);
    createContactBook(stem);
    if (count == 0)
        return;

    static const char* const firsts[] = {"Ann", "Bo", "Cleo", "Dmitri", "Élodie", "Fay", "Gus", "Hana"};
    static const char* const cities[] = {"Rome", "Oslo", "Lyon", "Kraków", "Turku", "Cork"};
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QStringList row(12);
        row[0] = QString::fromUtf8(firsts[i % 8]);
        row[1] = i % 3 ? QStringLiteral("Q") : QString();
        row[2] = (i % 11 ? QStringLiteral("Ash%1") : QStringLiteral("Øst%1")).arg(i);
        row[3] = QStringLiteral("%1 Mill Lane").arg(i % 997 + 1);
        row[4] = QString::fromUtf8(cities[i % 6]);
        row[5] = QStringLiteral("NY");
        row[6] = QStringLiteral("0%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        row[7] = i % 2 ? QStringLiteral("p%1@example.com").arg(i) : QString();
        row[8] = QString::number(200 + i % 800);
        row[9] = QStringLiteral("555-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        row[10] = i % 4 ? QStringLiteral("556-%1").arg(i % 10000, 4, 10, QLatin1Char('0')) : QString();
        if (longEvery > 0 && i % longEvery == 0) {
            QString note;
            while (note.size() < 6000)
                note += QStringLiteral("Note %1 of contact %2. ").arg(note.size()).arg(i);
            row[11] = note;
        } else if (i % 5 == 0) {
            row[11] = QStringLiteral("Call after six");
        }
        rows.append(row);
    }
    insertContacts(path, rows);
}

namespace {

struct ReadOnly
{
    sqlite3* db = nullptr;
    explicit ReadOnly(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            Database::registerFunctions(db);
    }
    ~ReadOnly() { sqlite3_close_v2(db); }
};

QString rowText(const Statement& st, int first)
{
    QStringList values;
    for (int i = first; i < first + 12; ++i)
        values.append(st.isNull(i) ? QStringLiteral("<null>") : QLatin1Char('"') + st.text(i) + QLatin1Char('"'));
    return values.join(QLatin1Char('|'));
}

} // namespace

QMap<qint64, QString> bookRows(const QString& path)
{
    QMap<qint64, QString> rows;
    ReadOnly raw(path);
    Statement st(raw.db, QStringLiteral("SELECT rowid, FName, MI, LName, Address, City, State, Zip, "
                                        "Email, AC, DPhone, VPhone, Comments FROM Person"));
    while (st.step())
        rows.insert(st.int64(0), rowText(st, 1));
    return rows;
}

QStringList bookRowTexts(const QString& path)
{
    QStringList texts = bookRows(path).values();
    texts.sort();
    return texts;
}

QString integrityCheck(const QString& path)
{
    if (!QFile::exists(path))
        return QStringLiteral("<no file>");
    try {
        ReadOnly raw(path);
        Statement st(raw.db, QStringLiteral("PRAGMA integrity_check"));
        return st.step() ? st.text(0) : QStringLiteral("<no result>");
    } catch (const StoreError& e) {
        return e.message();
    }
}

qint64 pragmaValue(const QString& path, const char* pragma)
{
    ReadOnly raw(path);
    Statement st(raw.db, QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
    return st.step() ? st.int64(0) : -1;
}

int pageType(const QByteArray& file, int pageSize, int page)
{
    const qsizetype at = qsizetype(page - 1) * pageSize + (page == 1 ? 100 : 0);
    return at < file.size() ? static_cast<unsigned char>(file.at(at)) : -1;
}

} // namespace kinfile::test
