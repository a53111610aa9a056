<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::CreateContactDatabase</name>
    <message>
        <source>The database file is not present.</source>
        <translation>Die Datenbankdatei ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>Creating new datbase.</source>
        <translation>Eine neue Datenbank wird angelegt.</translation>
    </message>
    <message>
        <source>A new contact book could not be created in the folder %1.</source>
        <translation>Im Ordner %1 konnte kein neues Kontaktbuch angelegt werden.</translation>
    </message>
    <message>
        <source>Kinfile will close. Make sure the folder can be written and the disk has room, then start it again.</source>
        <translation>Kinfile wird beendet. Sorgen Sie dafür, dass der Ordner beschreibbar ist und der Datenträger Platz hat, und starten Sie Kinfile dann erneut.</translation>
    </message>
    <message>
        <source>The new contact book is kept in the folder %1.</source>
        <translation>Das neue Kontaktbuch liegt im Ordner %1.</translation>
    </message>
</context>
<context>
    <name>kinfile::ModuleLibraries</name>
    <message>
        <source>Kinfile could not load the part that shows the help (%1).</source>
        <translation>Kinfile konnte den Teil nicht laden, der die Hilfe anzeigt (%1).</translation>
    </message>
    <message>
        <source>Kinfile could not load the part that prints the reports (%1).</source>
        <translation>Kinfile konnte den Teil nicht laden, der die Berichte druckt (%1).</translation>
    </message>
    <message>
        <source>Kinfile could not load the part that dials the telephone (%1).</source>
        <translation>Kinfile konnte den Teil nicht laden, der die Telefonnummer wählt (%1).</translation>
    </message>
    <message>
        <source>Kinfile could not load the part that synchronizes the contacts (%1).</source>
        <translation>Kinfile konnte den Teil nicht laden, der die Kontakte synchronisiert (%1).</translation>
    </message>
    <message>
        <source>Install Kinfile again to put it back.</source>
        <translation>Installieren Sie Kinfile erneut, um ihn wiederherzustellen.</translation>
    </message>
    <message>
        <source>It has no function %1, so it is not a part of Kinfile.</source>
        <translation>Er hat keine Funktion %1 und ist daher kein Teil von Kinfile.</translation>
    </message>
    <message>
        <source>It belongs to another version of Kinfile.</source>
        <translation>Er gehört zu einer anderen Version von Kinfile.</translation>
    </message>
</context>
<context>
    <name>kinfile::Shell</name>
    <message>
        <source>The database file %1 is a link to %2, which is not there.</source>
        <translation>Die Datenbankdatei %1 ist ein Verweis auf %2, das nicht vorhanden ist.</translation>
    </message>
    <message>
        <source>Put the contact book back at %1, or remove the link to start a new book, then start Kinfile again.</source>
        <translation>Legen Sie das Kontaktbuch wieder unter %1 ab oder entfernen Sie den Verweis, um ein neues Kontaktbuch zu beginnen, und starten Sie Kinfile dann erneut.</translation>
    </message>
    <message>
        <source>The database file is not present, and the backup %1 could not be put back in its place.</source>
        <translation>Die Datenbankdatei ist nicht vorhanden, und die Sicherung %1 konnte nicht an ihre Stelle gesetzt werden.</translation>
    </message>
    <message>
        <source>Kinfile will close and leave both files as they are.</source>
        <translation>Kinfile wird beendet und lässt beide Dateien unverändert.</translation>
    </message>
    <message>
        <source>The database file is not present.</source>
        <translation>Die Datenbankdatei ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>Your contacts have been restored from the backup kinfile.bak.</source>
        <translation>Ihre Kontakte wurden aus der Sicherung kinfile.bak wiederhergestellt.</translation>
    </message>
    <message>
        <source>The contact book has changed, and the contact on the screen has changes that are not saved.</source>
        <translation>Das Kontaktbuch hat sich geändert, und der angezeigte Kontakt hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Click Update to save them or Refresh to drop them and see the book as it is now.</source>
        <translation>Klicken Sie auf „Speichern“, um sie zu speichern, oder auf „Neu laden“, um sie zu verwerfen und das Kontaktbuch im jetzigen Stand zu sehen.</translation>
    </message>
</context>
</TS>
