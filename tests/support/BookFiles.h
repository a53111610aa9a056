// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kinfile::test {

// Contact books as files: generated, read back row by row, checked and damaged on purpose.

QByteArray fileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// A book at `path` (ending in ".mdb") of `count` generated contacts with unique keys; every
// `longEvery`-th one (0: none) has a Comments text long enough to spill to overflow pages.
void makeBook(const QString& path, int count, int longEvery = 0);

// Books that another tool (or a crash) may leave, each of `count` contacts: last name
// "Odd<i>", first name "Ann", area code "555", city "Rome", e-mail "odd<i>@example.com", and in
// every layout with a column of its own a value "extra <i>" there.
enum class OddBook
{
    AddedColumn,      // the book's table with a column Birthday added later: old rows lack it
    ThirteenColumns,  // the twelve fields and a thirteenth, Created, in one table without
                      // constraints
    NoComments,       // eleven fields, Comments missing
    ReorderedColumns, // the twelve fields in reverse order
    LongTexts,        // the twelve fields without constraints; contact 0 has a last name of 156
                      // characters and an address of 600
    WithArchive,      // the book, and a table Archive of 500 rows of the same twelve columns
    WriteAheadLog,    // the book in WAL mode, the last half of the contacts only in the -wal file
};
void makeOddBook(const QString& path, OddBook kind, int count);
QString oddLastName(int i);

// Zeroes the table leaf page that holds the contact with this rowid.
void zeroPageOfRow(const QString& path, qint64 rowid);
// Gives the contact with this rowid (of two varint bytes) another in its cell, as a flipped
// bit would: the key index still names the old one, which the table no longer holds.
bool renumberRow(const QString& path, qint64 rowid, qint64 newRowid);

// Every row of Person by rowid, each as its twelve values in one text (Null marked apart
// from an empty text), read through a bare read-only connection.
QMap<qint64, QString> bookRows(const QString& path);
// The same rows as a sorted list of texts, for books whose rowids may have changed.
QStringList bookRowTexts(const QString& path);

// The first line of PRAGMA integrity_check, or the failure that stopped it.
QString integrityCheck(const QString& path);
qint64 pragmaValue(const QString& path, const char* pragma);

// The b-tree page type of page `page` (1-based): 0x0D table leaf, 0x05 table interior,
// 0x0A index leaf, 0x02 index interior; anything else for overflow and free pages.
int pageType(const QByteArray& file, int pageSize, int page);

} // namespace kinfile::test
