// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactTable.h"

#include "Schema.h"
#include "StoreError.h"

namespace kinfile {

QStringList personFieldNames()
{
    QStringList names;
    for (const PersonFieldSpec& f : PersonFields)
        names.append(QString::fromLatin1(f.name));
    return names;
}

namespace {

// The table definition of every new book.
TableDef personTableDef()
{
    TableDef person(QString::fromLatin1(PersonTable));

    // The twelve fields, in order, each appended before the next is made.
    for (const PersonFieldSpec& f : PersonFields)
        person.appendField(person.createField(QString::fromLatin1(f.name), f.type, f.size));

    // The primary index.
    IndexDef prime = person.createIndex(QString::fromLatin1(PrimeIndexName));
    prime.setPrimary(true);

    // Its fields: last name, first name, area code, city.
    for (const char* field : PrimeIndexFields)
        prime.appendField(prime.createField(QString::fromLatin1(field)));

    // The index joins the table definition.
    person.appendIndex(prime);
    return person;
}

} // namespace

Result<void> createContactBook(const QString& nameWithoutExtension)
{
    return catchingStoreError([&] { createContactBookOrThrow(nameWithoutExtension); });
}

void createContactBookOrThrow(const QString& nameWithoutExtension)
{
    // The database, with the general collating order and no options; the ".mdb" is added.
    auto db =
        NewDatabase::create(nameWithoutExtension, QString::fromLatin1(ContactLocale), QString());

    // Only this writes the table and its index into the file.
    db->appendTableDef(personTableDef());

    // Closed; the record store opens the file when it is needed.
    db->close();
}

QString personTableSql()
{
    return tableDefinitionSql(personTableDef()).constFirst();
}

} // namespace kinfile
