// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "VCardMapping.h"
#include "store/ContactFields.h"

#include <QList>
#include <QStringList>

namespace kinfile {

// What the columns of a CSV file mean, read from its header: the book's own twelve field
// names (their texts taken exactly), and the column names of other contact programs'
// exports ("First Name", "E-mail Address", "Business Phone", "Given Name",
// "Phone 1 - Value", ...), letter case ignored. A row becomes a card and takes the card's
// mapping onto the fields; a column with no meaning of its own goes into Comments as a
// labelled line and is named by unknownColumns().
class CsvColumns final
{
public:
    explicit CsvColumns(const QList<FieldValue>& header);

    // False when not one column means anything to the book: not a contact list.
    bool recognized() const { return m_recognized; }
    QStringList unknownColumns() const { return m_unknown; }

    CardContact contactFromRow(const QList<FieldValue>& row) const;

private:
    enum class Role
    {
        Exact, // one of the book's fields
        Given,
        Family,
        Middle,
        FullName,
        Prefix,
        Suffix,
        Street,
        StreetMore,
        City,
        Region,
        Code,
        Country,
        PoBox,
        Email,
        EmailType,
        Phone,
        PhoneType,
        Note,
        Org,
        Title,
        Birthday,
        Url,
        Duplicate, // a formatted copy of other columns
        Other,
    };
    struct Column
    {
        Role role = Role::Other;
        Field field = Field::FName; // for Exact
        QString name;               // as the header has it
        QString group;              // the address, e-mail or phone it belongs to
        QStringList types;          // TYPE values the name implies
    };
    // `foreign`: the header is another program's, whose "Email" or "City" is its own.
    static Column classify(const QString& name, bool foreign);

    QList<Column> m_columns;
    QStringList m_unknown;
    bool m_recognized = false;
};

} // namespace kinfile
