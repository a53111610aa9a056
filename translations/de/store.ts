<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::BookFolder</name>
    <message>
        <source>The folder %1 could not be made: %2.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made: %2: %3.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden: %2: %3.</translation>
    </message>
</context>
<context>
    <name>kinfile::ContactFields</name>
    <message>
        <source>(no name)</source>
        <translation>(ohne Namen)</translation>
    </message>
</context>
<context>
    <name>kinfile::FieldCaptions</name>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>M.I</source>
        <translation>Init.</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Bundesland</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>E-mail </source>
        <translation>E-Mail </translation>
    </message>
    <message>
        <source>Area Code</source>
        <translation>Vorwahl</translation>
    </message>
    <message>
        <source>Data Phone</source>
        <translation>Datentelefon</translation>
    </message>
    <message>
        <source>Voice Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Bemerkungen</translation>
    </message>
</context>
<context>
    <name>kinfile::RepairDatabase</name>
    <message>
        <source>Not read by Repair: %1</source>
        <extracomment>A line of the repaired contact&apos;s Comments, followed by the names of its fields.</extracomment>
        <translation>Bei der Reparatur nicht gelesen: %1</translation>
    </message>
</context>
<context>
    <name>kinfile::StoreError</name>
    <message>
        <source>The table %1 has no field %2.</source>
        <translation>Die Tabelle %1 hat kein Feld %2.</translation>
    </message>
    <message>
        <source>The key field %1 is not among the fields written.</source>
        <translation>Das Schlüsselfeld %1 ist nicht unter den geschriebenen Feldern.</translation>
    </message>
    <message>
        <source>The key is not among the fields written.</source>
        <translation>Der Schlüssel ist nicht unter den geschriebenen Feldern.</translation>
    </message>
    <message>
        <source>A contact has no field %1.</source>
        <translation>Ein Kontakt hat kein Feld %1.</translation>
    </message>
    <message>
        <source>the field name has no closing bracket</source>
        <translation>dem Feldnamen fehlt die schließende Klammer</translation>
    </message>
    <message>
        <source>the condition does not begin with a field name</source>
        <translation>die Bedingung beginnt nicht mit einem Feldnamen</translation>
    </message>
    <message>
        <source>the field name is not followed by Like</source>
        <translation>auf den Feldnamen folgt nicht Like</translation>
    </message>
    <message>
        <source>Like is not followed by a quoted pattern</source>
        <translation>auf Like folgt kein Muster in Anführungszeichen</translation>
    </message>
    <message>
        <source>the pattern has no closing quote</source>
        <translation>dem Muster fehlt das schließende Anführungszeichen</translation>
    </message>
    <message>
        <source>there is text after the pattern</source>
        <translation>nach dem Muster folgt noch Text</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>%1 is open for reading only: the file or its folder cannot be written.</source>
        <translation>%1 ist nur zum Lesen geöffnet: In die Datei oder ihren Ordner kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>There is no table %1 in %2.</source>
        <translation>In %2 gibt es keine Tabelle %1.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2: %3</source>
        <translation>%1 konnte nicht in %2 umbenannt werden: %3</translation>
    </message>
    <message>
        <source>Compacting %1: %2</source>
        <translation>Komprimieren von %1: %2</translation>
    </message>
    <message>
        <source>%1 could not be written to the disk.</source>
        <translation>%1 konnte nicht auf den Datenträger geschrieben werden.</translation>
    </message>
    <message>
        <source>The table of contacts does not have the fields and key of a contact book.</source>
        <translation>Die Kontakttabelle hat nicht die Felder und den Schlüssel eines Kontaktbuchs.</translation>
    </message>
    <message>
        <source>The damaged file %1 could not be kept as %2, so it has been left as it was.</source>
        <translation>Die beschädigte Datei %1 konnte nicht als %2 aufbewahrt werden; sie wurde daher unverändert gelassen.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2, so the damaged file has been left as it was.</source>
        <translation>%1 konnte nicht in %2 umbenannt werden; die beschädigte Datei wurde daher unverändert gelassen.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>No contact could be read from %1, so it has been left as it was.</source>
        <translation>Aus %1 konnte kein Kontakt gelesen werden; die Datei wurde daher unverändert gelassen.</translation>
    </message>
    <message>
        <source>%1 could not be copied to %2.</source>
        <translation>%1 konnte nicht nach %2 kopiert werden.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2.</source>
        <translation>%1 konnte nicht in %2 umbenannt werden.</translation>
    </message>
    <message>
        <source>A search text with * before other characters may be at most %1 characters long.</source>
        <translation>Ein Suchtext mit * vor anderen Zeichen darf höchstens %1 Zeichen lang sein.</translation>
    </message>
    <message>
        <source>The table %1 has no fields.</source>
        <translation>Die Tabelle %1 hat keine Felder.</translation>
    </message>
    <message>
        <source>The index of %1 names a record that the table does not hold.</source>
        <translation>Der Index von %1 verweist auf einen Datensatz, den die Tabelle nicht enthält.</translation>
    </message>
    <message>
        <source>No record has been saved yet.</source>
        <translation>Es wurde noch kein Datensatz gespeichert.</translation>
    </message>
    <message>
        <source>There is no record after the end.</source>
        <translation>Nach dem Ende gibt es keinen Datensatz.</translation>
    </message>
    <message>
        <source>There is no record before the beginning.</source>
        <translation>Vor dem Anfang gibt es keinen Datensatz.</translation>
    </message>
    <message>
        <source>The field %1 holds at most %2 characters.</source>
        <translation>Das Feld %1 fasst höchstens %2 Zeichen.</translation>
    </message>
    <message>
        <source>The field %1 may not be empty.</source>
        <translation>Das Feld %1 darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Changed since it was read: %1.</source>
        <translation>Seit dem Lesen geändert: %1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid field name.</source>
        <translation>„%1“ ist kein gültiger Feldname.</translation>
    </message>
    <message>
        <source>The text field %1 needs a size from 1 to 255.</source>
        <translation>Das Textfeld %1 braucht eine Größe von 1 bis 255.</translation>
    </message>
    <message>
        <source>The field %1 has an unknown type code %2.</source>
        <translation>Das Feld %1 hat den unbekannten Typcode %2.</translation>
    </message>
    <message>
        <source>The table %1 has a field %2 already.</source>
        <translation>Die Tabelle %1 hat bereits ein Feld %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid index name.</source>
        <translation>„%1“ ist kein gültiger Indexname.</translation>
    </message>
    <message>
        <source>The index %1 has no fields.</source>
        <translation>Der Index %1 hat keine Felder.</translation>
    </message>
    <message>
        <source>The table %1 has a primary index already.</source>
        <translation>Die Tabelle %1 hat bereits einen Primärindex.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid table name.</source>
        <translation>„%1“ ist kein gültiger Tabellenname.</translation>
    </message>
    <message>
        <source>The index %1 names a field %2 that the table %3 does not have.</source>
        <translation>Der Index %1 nennt ein Feld %2, das die Tabelle %3 nicht hat.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a locale of the form ;LANGID=...</source>
        <translation>„%1“ ist keine Gebietsangabe der Form ;LANGID=...</translation>
    </message>
    <message>
        <source>Database options are not supported: %1</source>
        <translation>Datenbankoptionen werden nicht unterstützt: %1</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written.</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>There is no current record.</source>
        <translation>Es gibt keinen aktuellen Datensatz.</translation>
    </message>
    <message>
        <source>The record was not saved: another record already has the same key.</source>
        <translation>Der Datensatz wurde nicht gespeichert: Ein anderer Datensatz hat bereits denselben Schlüssel.</translation>
    </message>
    <message>
        <source>The database file cannot be found.</source>
        <translation>Die Datenbankdatei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The record was not saved: a field of the primary key is empty.</source>
        <translation>Der Datensatz wurde nicht gespeichert: Ein Feld des Primärschlüssels ist leer.</translation>
    </message>
    <message>
        <source>The record was not saved: a text is too long for its field.</source>
        <translation>Der Datensatz wurde nicht gespeichert: Ein Text ist zu lang für sein Feld.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>Auf dem Datenträger ist nicht genug Platz.</translation>
    </message>
    <message>
        <source>The database file could not be read or written.</source>
        <translation>Die Datenbankdatei konnte nicht gelesen oder geschrieben werden.</translation>
    </message>
    <message>
        <source>The database file is damaged.</source>
        <translation>Die Datenbankdatei ist beschädigt.</translation>
    </message>
    <message>
        <source>The database file cannot be written.</source>
        <translation>In die Datenbankdatei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The search names a field that the table does not have.</source>
        <translation>Die Suche nennt ein Feld, das die Tabelle nicht hat.</translation>
    </message>
    <message>
        <source>The search condition cannot be read.</source>
        <translation>Die Suchbedingung ist nicht lesbar.</translation>
    </message>
    <message>
        <source>The database does not hold the table of contacts.</source>
        <translation>Die Datenbank enthält die Kontakttabelle nicht.</translation>
    </message>
    <message>
        <source>The bookmark does not name a record of this record set.</source>
        <translation>Das Lesezeichen verweist auf keinen Datensatz dieser Datensatzgruppe.</translation>
    </message>
    <message>
        <source>The record has been deleted.</source>
        <translation>Der Datensatz wurde gelöscht.</translation>
    </message>
    <message>
        <source>Another program changed the record since it was read.</source>
        <translation>Ein anderes Programm hat den Datensatz seit dem Lesen geändert.</translation>
    </message>
    <message>
        <source>A database file of that name exists already.</source>
        <translation>Eine Datenbankdatei mit diesem Namen gibt es bereits.</translation>
    </message>
    <message>
        <source>The database file is locked by another program.</source>
        <translation>Die Datenbankdatei ist von einem anderen Programm gesperrt.</translation>
    </message>
    <message>
        <source>No field or table of that name exists.</source>
        <translation>Es gibt kein Feld und keine Tabelle mit diesem Namen.</translation>
    </message>
    <message>
        <source>The file is not a database that this program can read.</source>
        <translation>Die Datei ist keine Datenbank, die dieses Programm lesen kann.</translation>
    </message>
    <message>
        <source>No database is open.</source>
        <translation>Es ist keine Datenbank geöffnet.</translation>
    </message>
    <message>
        <source>The table or field definition is not valid.</source>
        <translation>Die Tabellen- oder Felddefinition ist ungültig.</translation>
    </message>
    <message>
        <source>The database engine reported a failure.</source>
        <translation>Das Datenbanksystem hat einen Fehler gemeldet.</translation>
    </message>
    <message>
        <source>Database error %1.</source>
        <translation>Datenbankfehler %1.</translation>
    </message>
    <message>
        <source>The contact book %1 cannot be found.</source>
        <translation>Das Kontaktbuch %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk of the contact book %1.</source>
        <translation>Auf dem Datenträger des Kontaktbuchs %1 ist nicht genug Platz.</translation>
    </message>
    <message>
        <source>The contact book %1 could not be read or written.</source>
        <translation>Das Kontaktbuch %1 konnte nicht gelesen oder geschrieben werden.</translation>
    </message>
    <message>
        <source>The contact book %1 is damaged.</source>
        <translation>Das Kontaktbuch %1 ist beschädigt.</translation>
    </message>
    <message>
        <source>The contact book %1 is read-only: its contacts can be viewed, found and printed, but no change to it can be saved.</source>
        <translation>Das Kontaktbuch %1 ist schreibgeschützt: Seine Kontakte können angezeigt, gesucht und gedruckt werden, aber Änderungen daran können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The contact book %1 is in use by another program (or another copy of Kinfile). Try again when it has finished.</source>
        <translation>Das Kontaktbuch %1 wird von einem anderen Programm (oder einer anderen Kopie von Kinfile) verwendet. Versuchen Sie es erneut, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>The file %1 is not a contact book that Kinfile can read.</source>
        <translation>Die Datei %1 ist kein Kontaktbuch, das Kinfile lesen kann.</translation>
    </message>
    <message>
        <source>The file %1 holds no table of contacts.</source>
        <translation>Die Datei %1 enthält keine Kontakttabelle.</translation>
    </message>
    <message>
        <source>The contact book %1 is not open, so no contact can be shown or changed. Click Refresh to open it again.</source>
        <translation>Das Kontaktbuch %1 ist nicht geöffnet, daher kann kein Kontakt angezeigt oder geändert werden. Klicken Sie auf „Neu laden“, um es wieder zu öffnen.</translation>
    </message>
</context>
</TS>
