#pragma once

#include <array>

namespace kinfile {

// The table of contacts, Person, and its primary index. Every part of the program that
// touches the data relies on this layout.

struct PersonFieldSpec
{
    const char* name;
    int type; // 10 text, 12 memo
    int size; // characters; 0 for memo
};

inline constexpr const char* PersonTable = "Person";
inline constexpr const char* PrimeIndexName = "PrimeIndex";
inline constexpr const char* ContactLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

inline constexpr std::array<PersonFieldSpec, 12> PersonFields = {{
    {"FName", 10, 20},
    {"MI", 10, 20},
    {"LName", 10, 20},
    {"Address", 10, 40},
    {"City", 10, 20},
    {"State", 10, 3},
    {"Zip", 10, 11},
    {"Email", 10, 40},
    {"AC", 10, 3},
    {"DPhone", 10, 11},
    {"VPhone", 10, 11},
    {"Comments", 12, 0},
}};

// The key: last name, first name, area code and city, named as the index names them.
inline constexpr std::array<const char*, 4> PrimeIndexFields = {"Lname", "Fname", "AC", "City"};

} // namespace kinfile

#include <QString>

namespace kinfile {

// Makes a new, empty contact book: the file `nameWithoutExtension` + ".mdb" with the table
// Person and its primary index. Throws StoreError; a file made before the failure is left.
void createContactBook(const QString& nameWithoutExtension);

} // namespace kinfile
