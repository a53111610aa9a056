// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactFields.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kinfile {

class Database;

// The birthdays kept with the contacts: the BDAY of the card a contact was imported from, as
// the store keeps it, or of the server's card as the last sync left it.

struct Birthday
{
    int year = 0; // 0: not known ("--0412", or Apple's year 1604 left out)
    int month = 0;
    int day = 0;
};

// A BDAY value as vCard 2.1, 3.0 and 4.0 write it: 1987-04-12, 19870412, --04-12, --0412,
// with or without a time after it. Nothing for a text ("circa 1800") or a date without a day.
std::optional<Birthday> parseBirthday(const QString& value);

struct ContactBirthday
{
    ContactFields contact;
    Birthday birthday;
    QDate next;   // the next birthday on or after the day counted from
    int days = 0; // from that day to the next birthday
};

// The birthday that falls on or after `from`; the 29th of February is the 28th in other years.
QDate nextBirthday(const Birthday& birthday, const QDate& from);

// Every contact with a birthday, the next first (then in the book's order); with `withinDays`,
// only those at most that many days after `from`.
Result<QList<ContactBirthday>> birthdaysFrom(Database& db, const QDate& from,
                                             std::optional<int> withinDays);

// "2027-01-05  in 2 days   Ann B Smith (40)"
QByteArray birthdayLine(const ContactBirthday& birthday);

// An iCalendar file (RFC 5545) of one yearly all-day event for each birthday.
QByteArray birthdayCalendar(const QList<ContactBirthday>& birthdays, const QDateTime& stampUtc);

} // namespace kinfile
