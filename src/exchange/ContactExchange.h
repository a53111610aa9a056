// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ExchangeProblem.h"
#include "base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QLocale;

namespace kinfile {

class Database;

// Importing files into a contact book and exporting the book, for kinfile-tool and the
// contact window alike.

struct ImportOptions
{
    // Replace the fields of the contact a card stands for (the one with its UID) instead of
    // skipping the card.
    bool update = false;
};

// A card stands for a contact of the book when it has the same fields or the same UID; one
// that only has another's key (last name, first name, area code, city) is another person,
// added with a number after the city.
struct ImportSummary
{
    int added = 0;
    int updated = 0;
    int skipped = 0;
    int unchanged = 0;   // the same fields were in the book: nothing to do
    int replaceable = 0; // skipped as in the book with other fields; an update replaces them
    QList<ExchangeProblem> keptApart; // added with a number after the city, and why
    int binaryLeftOut = 0;            // photos, logos, sounds, keys
    QStringList unknownColumns;       // CSV columns kept as labelled lines in Comments
    // Labelled lines of contacts that keep no card (CSV rows): in Comments and nowhere else.
    int onlyInComments = 0;
    QList<ExchangeProblem> problems; // each card or row not imported, and why
    QList<ExchangeProblem> warnings; // what was read only in part
    bool cancelled = false;          // nothing was imported

    // "3 added, 0 updated, 1 skipped" and what else the reader should know, the counts
    // written as `locale` writes numbers ("1,234 added").
    QString text(const QLocale& locale) const;
    QString text() const; // in digits alone, for the tool's lines that scripts read
};

// Called now and then with the bytes (import) or contacts (export) done and the total;
// returning false cancels.
using ExchangeProgress = std::function<bool(qint64 done, qint64 total)>;

// Imports .vcf, .vcard and .csv files, each read as vCard or CSV by its content, in one
// transaction: when a file cannot be used, the book fails, or progress cancels, the book is
// left exactly as it was. A failure names the file, or carries the store's error number when
// the book failed; the file name is in problems' texts when several files are read.
Result<ImportSummary> importContacts(Database& db, const QStringList& files,
                                     const ImportOptions& options,
                                     const ExchangeProgress& progress = {});
// The same for one open device.
Result<ImportSummary> importContacts(Database& db, QIODevice* device, const QString& fileName,
                                     const ImportOptions& options,
                                     const ExchangeProgress& progress = {});

enum class ExportFormat
{
    VCard,
    Csv
};

// Writes every contact of the book in key order, streaming, all of it read under one
// snapshot. Gives how many were written; a failure to write has number 0, one of reading the
// book the store's error number.
Result<qint64> exportContacts(Database& db, QIODevice* out, ExportFormat format,
                              const ExchangeProgress& progress = {});

// Fails unless the book has the table Person with the twelve fields.
Result<void> checkContactBook(Database& db);

} // namespace kinfile
