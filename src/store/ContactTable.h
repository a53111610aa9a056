// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Database.h"

#include <array>

namespace kinfile {

// The table of contacts, Person, and its primary index. Every part of the program that
// touches the data relies on this layout.

struct PersonFieldSpec
{
    const char* name;
    int type; // FieldType
    int size; // characters; 0 for memo
};

inline constexpr const char* PersonTable = "Person";
inline constexpr const char* PrimeIndexName = "PrimeIndex";
inline constexpr const char* ContactLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

inline constexpr std::array<PersonFieldSpec, 12> PersonFields = {{
    {"FName", FieldType::Text, 20},
    {"MI", FieldType::Text, 20},
    {"LName", FieldType::Text, 20},
    {"Address", FieldType::Text, 40},
    {"City", FieldType::Text, 20},
    {"State", FieldType::Text, 3},
    {"Zip", FieldType::Text, 11},
    {"Email", FieldType::Text, 40},
    {"AC", FieldType::Text, 3},
    {"DPhone", FieldType::Text, 11},
    {"VPhone", FieldType::Text, 11},
    {"Comments", FieldType::Memo, 0},
}};

// The positions of the fields in PersonFields (the data number comes before the voice number,
// unlike the contact window's slots).
namespace PersonColumn {
enum Field : int
{
    FName = 0,
    MI,
    LName,
    Address,
    City,
    State,
    Zip,
    Email,
    AC,
    DPhone,
    VPhone,
    Comments,
};
} // namespace PersonColumn

// The key: last name, first name, area code and city, named as the index names them.
inline constexpr std::array<const char*, 4> PrimeIndexFields = {"Lname", "Fname", "AC", "City"};

} // namespace kinfile

#include <QString>
#include <QStringList>

namespace kinfile {

// The names of the twelve fields, in the table's order.
QStringList personFieldNames();

// Makes a new, empty contact book: the file `nameWithoutExtension` + ".mdb" with the table
// Person and its primary index. A file made before a failure is left.
Result<void> createContactBook(const QString& nameWithoutExtension);
// The same inside the store, throwing StoreError.
void createContactBookOrThrow(const QString& nameWithoutExtension);

// The statement that makes the table Person in a new book, as the file keeps it.
QString personTableSql();

} // namespace kinfile
