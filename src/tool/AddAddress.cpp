// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AddAddress.h"

#include "BookFailure.h"
#include "store/BookFolder.h"
#include "store/ContactScan.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/TextFold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kinfile {

namespace {

// The context of this file's texts in the translations.
struct AddTexts
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::AddAddress)
};

// Thrown when the book's folder cannot be made. Its message is shown as it stands, whereas a
// BookFailure carries a number that is turned into text together with the path.
struct FolderFailure
{
    QString message;
};

// A middle initial as names write it: one letter, with or without its full stop.
bool isInitial(const QString& word)
{
    // "J" and "J." pass; "Jo" does not, nor does a lone ".", which is empty once its stop is gone.
    const QString w = word.endsWith(u'.') ? word.chopped(1) : word;
    return w.size() == 1 && w[0].isLetter();
}

// Limits are counted in code points, so a character stored as two UTF-16 units is never split. A
// text that is too long is noted in `cut` whole. The second trim removes a blank left at the cut:
// "Mary Ann" cut to 5 is "Mary ", kept as "Mary".
QString fitted(const QString& text, Field field, QStringList& cut)
{
    const QString whole = text.trimmed();
    if (codePointCount(whole) <= fieldSize(field))
        return whole;
    cut.append(QStringLiteral("%1 \"%2\"").arg(fieldName(field), whole));
    return leftCodePoints(whole, fieldSize(field)).trimmed();
}

// Makes the book readable by its owner alone from its first byte: the contacts to come are
// private, and so are the journal files SQLite gives the book's own mode.
QString makePrivateBook(const QString& path, bool defaultBook)
{
    // Only the default book gets its folder made; for a path the user gave, no folder is created
    // here.
    if (defaultBook) {
        if (const Result<void> made = makeBookFolder(QFileInfo(path).path()); !made)
            throw FolderFailure{made.errorText()};
    }
    // The mask belongs to the whole process, so it is put back right after the call.
    const mode_t old = ::umask(077);
    const Result<void> created = createContactBook(path);
    ::umask(old);
    // Checked only now because it throws on failure, which must not happen while the narrowed mask
    // is in force.
    fromBook(created);
    QString made = path;
    // A path without a suffix, such as "book", stands for "book.mdb". The caller must open the
    // path returned here, not the one it passed.
    if (QFileInfo(made).suffix().isEmpty())
        made += QStringLiteral(".mdb");
    QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return made;
}

// The name of the contact that already has this address, letter case ignored; empty when none.
std::optional<QString> holderOf(Database& db, const QString& address)
{
    const QByteArray wanted = address.toUtf8();
    ContactScanRequest request;
    // `accept` may look only at the columns listed as tested, and the row callback below only at
    // those listed as wanted.
    request.tested = {PersonColumn::Email};
    request.wanted = {PersonColumn::FName, PersonColumn::LName, PersonColumn::Email};
    request.bookOrder = false;
    request.accept = [&](const ContactBytes& row) {
        const QByteArrayView email = row[PersonColumn::Email].trimmed();
        return compareFolded(reinterpret_cast<const unsigned char*>(email.data()),
                             std::size_t(email.size()),
                             reinterpret_cast<const unsigned char*>(wanted.constData()),
                             std::size_t(wanted.size())) == 0;
    };
    std::optional<QString> holder;
    fromBook(scanContacts(db, request, [&](qint64, const ContactBytes& row) {
        holder = (QString::fromUtf8(row[PersonColumn::FName].trimmed()) + u' ' +
                  QString::fromUtf8(row[PersonColumn::LName].trimmed()))
                     .trimmed();
        // Ends the scan at the first match. A holder without a name gives an empty string, which
        // is still a value, so the address counts as found.
        return false;
    }));
    return holder;
}

} // namespace

// Unwraps the name, splits it and fits the parts to their fields. "Smith, Ann J." and "Ann J.
// Smith" both give first "Ann", middle "J", last "Smith".
ContactFields contactOfSender(const MailSender& sender, QStringList& cut)
{
    QString name = sender.name.simplified();
    // A name quoted once more inside its quotes ("'Ann Smith'").
    while (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') &&
           name.back() == name.front())
        name = name.mid(1, name.size() - 2).simplified();
    // A name that is only the address again says nothing more.
    if (name.compare(sender.address, Qt::CaseInsensitive) == 0)
        name.clear();

    QString first, middle, last;
    if (name.isEmpty()) {
        last = sender.address.section(u'@', 0, 0);
    } else if (name.contains(u',')) {
        last = name.section(u',', 0, 0).trimmed();
        QStringList rest = name.section(u',', 1).simplified().split(u' ', Qt::SkipEmptyParts);
        // At least two words are needed, so that in "Smith, J." the initial stays as the first
        // name instead of leaving it empty.
        if (rest.size() >= 2 && isInitial(rest.last()))
            middle = rest.takeLast();
        first = rest.join(u' ');
    } else {
        QStringList words = name.split(u' ', Qt::SkipEmptyParts);
        // There is always a word to take: the name is not empty here and its blanks were already
        // simplified.
        last = words.takeLast();
        if (words.size() >= 2 && isInitial(words.last()))
            middle = words.takeLast();
        first = words.join(u' ');
    }
    if (middle.endsWith(u'.'))
        middle.chop(1);

    ContactFields c;
    auto set = [&](Field f, const QString& text) {
        const QString value = fitted(text, f, cut);
        if (!value.isEmpty())
            c[f] = value;
    };
    set(Field::FName, first);
    set(Field::MI, middle);
    set(Field::LName, last);
    // Not passed through fitted(): a shortened address would be a different mailbox.
    // addSenderOfMessage() refuses one that is too long before it calls this.
    c[Field::Email] = sender.address;
    // set() skips empty parts, so a key field may still have no value here; it gets a single space
    // instead.
    for (Field key : KeyFields) {
        if (!c[key])
            c[key] = QStringLiteral(" ");
    }
    return c;
}

// Everything wrong with the message itself is refused before the book is touched or made. After
// that, failures of the folder or the book arrive as exceptions and are turned into `message`,
// with `ok` still false.
AddAddressResult addSenderOfMessage(std::FILE* in, const QString& bookPath, bool defaultBook)
{
    AddAddressResult result;
    const HeaderRead read = readMessageHeader(in);
    // Tested first, since a header over the limit was not read to its end and must not be searched
    // for a sender.
    if (read.tooLarge) {
        result.message = AddTexts::tr("the message's header is larger than %1 KB; it is not "
                                      "read")
                             .arg(MaxHeaderBytes / 1024);
        return result;
    }
    if (read.header.trimmed().isEmpty()) {
        result.message = AddTexts::tr("no mail message on standard input");
        return result;
    }
    QString why;
    const std::optional<MailSender> sender = senderOfMessage(read.header, why);
    if (!sender) {
        result.message = why;
        return result;
    }
    if (codePointCount(sender->address) > fieldSize(Field::Email)) {
        result.message = AddTexts::tr("the address %1 is longer than the %2 characters the "
                                      "book keeps for an e-mail address")
                             .arg(sender->address)
                             .arg(fieldSize(Field::Email));
        return result;
    }
    QStringList cut;
    ContactFields contact = contactOfSender(*sender, cut);

    const QString native = QDir::toNativeSeparators(bookPath);
    try {
        QString path = bookPath;
        QString made;
        // exists() follows links and is false for one whose target is gone. The second test keeps
        // such a link from being taken for a free path where a new book may be made.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            path = makePrivateBook(path, defaultBook);
            made =
                AddTexts::tr("created a new contact book %1").arg(QDir::toNativeSeparators(path)) +
                QStringLiteral("; ");
        }
        const std::unique_ptr<Database> db = fromBook(Database::open(path));
        if (const std::optional<QString> holder = holderOf(*db, sender->address)) {
            result.ok = true;
            result.message =
                AddTexts::tr("%1 is in the book already (%2)").arg(sender->address, *holder);
            return result;
        }
        // A second contact of the same name, area code and city gets a city of its own, as
        // Repair and sync number them.
        const QString city = contact.text(Field::City);
        for (int n = 1;; ++n) {
            if (n > 1)
                contact[Field::City] =
                    (city.trimmed().isEmpty() ? QString() : city + u' ') + QString::number(n);
            const std::unique_ptr<RecordSet> rs =
                fromBook(RecordSet::open(*db, QString::fromLatin1(PersonTable)));
            QList<QPair<int, QVariant>> values;
            // Fields without a value are left out of the list instead of being written as empty
            // text.
            for (int f = 0; f < FieldCount; ++f) {
                const FieldValue& v = contact.values[std::size_t(f)];
                if (v)
                    values.append({rs->fieldIndex(fieldName(Field(f))), QVariant(*v)});
            }
            fromBook(rs->addNew());
            const Result<void> saved = rs->save(values);
            if (saved)
                break;
            // A duplicate key leads to another try until n is 99. Any other failure, or a
            // duplicate at 99, throws here and leaves the loop.
            if (saved.failure().number != StoreErrorNumber::DuplicateKey || n >= 99)
                fromBook(saved);
            // Drops the pending new record before the next try opens a record set of its own.
            fromBook(rs->cancelAdd());
        }
        result.ok = true;
        result.added = true;
        result.message =
            made + AddTexts::tr("added %1 <%2>").arg(contact.displayName(), sender->address);
        if (!cut.isEmpty())
            result.message +=
                QLatin1Char(' ') + AddTexts::tr("(cut to fit: %1)").arg(cut.join(u", "));
        return result;
    } catch (const FolderFailure& f) {
        result.message = f.message;
        return result;
    } catch (const BookFailure& f) {
        result.message = plainErrorText(f.failure.number, native);
        return result;
    }
}

} // namespace kinfile
