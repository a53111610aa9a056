// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CsvReader and the column mapping on any bytes: they end, every row maps onto fields that
// fit the book, and those fields written as the book's own CSV read back the same.
#include "FuzzFields.h"
#include "FuzzSupport.h"
#include "exchange/Csv.h"
#include "exchange/CsvColumns.h"

#include <QBuffer>

using namespace kinfile;

namespace {

QList<FieldValue> ownHeader()
{
    QList<FieldValue> header;
    for (int i = 0; i < FieldCount; ++i)
        header.append(fieldName(static_cast<Field>(i)));
    return header;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer buffer;
    openForReading(buffer, data, size);
    CsvReader::Options options;
    options.maxFieldBytes = 4096;
    CsvReader reader(&buffer, options);
    QList<FieldValue> row;
    int line = 0;
    if (!reader.next(row, line))
        return 0;
    const CsvColumns columns(row);
    const CsvColumns own(ownHeader());
    int lastLine = line;
    while (reader.next(row, line)) {
        FUZZ_CHECK(line > lastLine);
        lastLine = line;
        const CardContact mapped = columns.contactFromRow(row);
        checkFitsBook(mapped.fields);
        QByteArray out = csvHeader(); // which says the separator is a comma
        appendCsvRecord(out, mapped.fields);
        QBuffer again;
        openForReading(again, out);
        CsvReader back(&again);
        QList<FieldValue> fields;
        int backLine = 0;
        FUZZ_CHECK(back.next(fields, backLine) && back.next(fields, backLine));
        FUZZ_CHECK(own.contactFromRow(fields).fields == mapped.fields);
    }
    return 0;
}
