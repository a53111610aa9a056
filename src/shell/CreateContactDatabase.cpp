#include "CreateContactDatabase.h"

#include "Environment.h"
#include "store/ContactTable.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>

namespace kinfile {

bool CreateContactDatabase(const Environment& env)
{
    // 1. Tell the user; nothing is created until the box is closed.
    env.messages->show(QStringLiteral("The database file is not present.\r\nCreating new datbase."),
                       MessageStyle::OkOnly);

    const QString name = env.programDir + QStringLiteral("/kinfile");
    const QString path = name + QStringLiteral(".mdb");
    bool created = false;
    try {
        // 2. The database, with the general collating order and no options.
        auto db = NewDatabase::create(name, QString::fromLatin1(ContactLocale), QString());
        created = true;

        // 3. The table definition.
        TableDef person = db->createTableDef(QString::fromLatin1(PersonTable));

        // 4. The twelve fields, in order, each appended before the next is made.
        for (const PersonFieldSpec& f : PersonFields)
            person.appendField(person.createField(QString::fromLatin1(f.name), f.type, f.size));

        // 5. The primary index.
        IndexDef prime = person.createIndex(QString::fromLatin1(PrimeIndexName));
        prime.setPrimary(true);

        // 6. Its fields: last name, first name, area code, city.
        for (const char* field : PrimeIndexFields)
            prime.appendField(prime.createField(QString::fromLatin1(field)));

        // 7. The index joins the table definition.
        person.appendIndex(prime);

        // 8. Only this writes the table and its index into the file.
        db->appendTableDef(person);

        // 9. Close; the record store opens the file when the contact window loads.
        db->close();
        return true;
    } catch (const StoreError& e) {
        if (created)
            QFile::remove(path);
        env.messages->show(QStringLiteral("A new contact book could not be created in the folder %1.\n\n"
                                          "%2\n\nKinfile will close. Make sure the folder can be "
                                          "written and the disk has room, then start it again.")
                               .arg(QDir::toNativeSeparators(env.programDir), e.message()),
                           MessageStyle::Critical);
        return false;
    }
}

} // namespace kinfile
