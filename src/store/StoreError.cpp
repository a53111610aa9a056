// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreError.h"

#include <QDir>

namespace kinfile {

// Turns error numbers into texts for the user and builds the exception that carries them.
// standardErrorText gives a general sentence for a number, and plainErrorText prefers one that
// names the contact book where the file matters. StoreError joins its standard text with an
// optional detail, and failureOf copies the parts into a plain value for callers that do not use
// exceptions.
QString standardErrorText(int number)
{
    using namespace StoreErrorNumber;
    switch (number) {
    case NoCurrentRecord:
        return StoreError::tr("There is no current record.");
    case DuplicateKey:
        return StoreError::tr("The record was not saved: another record already has the same key.");
    case FileNotFound:
        return StoreError::tr("The database file cannot be found.");
    case KeyFieldNull:
        return StoreError::tr("The record was not saved: a field of the primary key is empty.");
    case TextTooLong:
        return StoreError::tr("The record was not saved: a text is too long for its field.");
    case DiskFull:
        return StoreError::tr("There is not enough space on the disk.");
    case IoError:
        return StoreError::tr("The database file could not be read or written.");
    case Damaged:
        return StoreError::tr("The database file is damaged.");
    case ReadOnly:
        return StoreError::tr("The database file cannot be written.");
    case UnknownCriterionField:
        return StoreError::tr("The search names a field that the table does not have.");
    case CriterionSyntax:
        return StoreError::tr("The search condition cannot be read.");
    case TableNotFound:
        return StoreError::tr("The database does not hold the table of contacts.");
    case InvalidBookmark:
        return StoreError::tr("The bookmark does not name a record of this record set.");
    case RecordDeleted:
        return StoreError::tr("The record has been deleted.");
    case ChangedElsewhere:
        return StoreError::tr("Another program changed the record since it was read.");
    case DatabaseExists:
        return StoreError::tr("A database file of that name exists already.");
    case Locked:
        return StoreError::tr("The database file is locked by another program.");
    case ItemNotFound:
        return StoreError::tr("No field or table of that name exists.");
    case NotADatabase:
        return StoreError::tr("The file is not a database that this program can read.");
    case NotOpen:
        return StoreError::tr("No database is open.");
    case InvalidDefinition:
        return StoreError::tr("The table or field definition is not valid.");
    case EngineFailure:
        return StoreError::tr("The database engine reported a failure.");
    // A number without a sentence of its own is shown as it is, so the result is never empty: 9999
    // would give "Database error 9999."
    default:
        return StoreError::tr("Database error %1.").arg(number);
    }
}

// Falls back to standardErrorText in two cases: when no file is given, and when the number has no
// sentence about the file. A DuplicateKey, for example, reads the same with or without a path,
// because it concerns the record. A new case belongs here only if naming the file helps the user.
QString plainErrorText(int number, const QString& file)
{
    using namespace StoreErrorNumber;
    if (file.isEmpty())
        return standardErrorText(number);
    // For display only: on Windows the forward slashes that Qt uses become backslashes.
    const QString shown = QDir::toNativeSeparators(file);
    switch (number) {
    case FileNotFound:
        return StoreError::tr("The contact book %1 cannot be found.").arg(shown);
    case DiskFull:
        return StoreError::tr("There is not enough space on the disk of the contact book %1.")
            .arg(shown);
    case IoError:
        return StoreError::tr("The contact book %1 could not be read or written.").arg(shown);
    case Damaged:
        return StoreError::tr("The contact book %1 is damaged.").arg(shown);
    case ReadOnly:
        return StoreError::tr("The contact book %1 is read-only: its contacts can be viewed, "
                              "found and printed, but no change to it can be saved.")
            .arg(shown);
    case Locked:
        return StoreError::tr("The contact book %1 is in use by another program (or another "
                              "copy of Kinfile). Try again when it has finished.")
            .arg(shown);
    case NotADatabase:
        return StoreError::tr("The file %1 is not a contact book that Kinfile can read.")
            .arg(shown);
    case TableNotFound:
        return StoreError::tr("The file %1 holds no table of contacts.").arg(shown);
    case NotOpen:
        return StoreError::tr("The contact book %1 is not open, so no contact can be shown or "
                              "changed. Click Refresh to open it again.")
            .arg(shown);
    default:
        return standardErrorText(number);
    }
}

// The text for m_what is made by message, which reads the number and the detail. Both members must
// therefore be declared before m_what in the class, since members are initialized in the order of
// declaration, not in the order of this list. Keeping the UTF-8 bytes in the object gives them the
// same lifetime as the exception.
StoreError::StoreError(int number, QString detail)
    : m_number(number), m_detail(std::move(detail)), m_what(message().toUtf8())
{
}

// The detail goes on a line of its own below the general sentence. A ReadOnly error for a missing
// folder reads "The database file cannot be written." and then "The folder ... does not exist."
// Without a detail there is no trailing line break.
QString StoreError::message() const
{
    if (m_detail.isEmpty())
        return standardText();
    return standardText() + QLatin1Char('\n') + m_detail;
}

// Text and detail are handed over apart, not joined as in message, so the receiver can show or
// drop the detail.
Failure failureOf(const StoreError& error)
{
    return Failure{error.number(), error.standardText(), error.detail()};
}

} // namespace kinfile
