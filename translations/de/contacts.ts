<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::ContactTransfer</name>
    <message numerus="yes">
        <source>... and %Ln more.</source>
        <translation>
            <numerusform>... und %Ln weitere Zeile.</numerusform>
            <numerusform>... und %Ln weitere Zeilen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Kinfile: Import Contacts</source>
        <translation>Kinfile: Kontakte importieren</translation>
    </message>
    <message>
        <source>Contacts (*.vcf *.vcard *.csv)</source>
        <translation>Kontakte (*.vcf *.vcard *.csv)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Kinfile: Export Contacts</source>
        <translation>Kinfile: Kontakte exportieren</translation>
    </message>
    <message>
        <source>contacts.vcf</source>
        <extracomment>The file name the export proposes; a missing .vcf or .csv is added.</extracomment>
        <translation>kontakte.vcf</translation>
    </message>
    <message>
        <source>The contact on the screen has changes that are not saved.</source>
        <translation>Der angezeigte Kontakt hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Click Update to save them or Refresh to drop them, then import again.</source>
        <translation>Klicken Sie auf „Speichern“, um sie zu speichern, oder auf „Neu laden“, um sie zu verwerfen, und importieren Sie dann erneut.</translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <translation>Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>Importing contacts...</source>
        <translation>Kontakte werden importiert...</translation>
    </message>
    <message>
        <source>The import was cancelled: the contact book is as it was.</source>
        <translation>Der Import wurde abgebrochen: Das Kontaktbuch ist unverändert.</translation>
    </message>
    <message>
        <source>Import Contacts: %1</source>
        <translation>Kontakte importieren: %1</translation>
    </message>
    <message>
        <source>Not imported:</source>
        <translation>Nicht importiert:</translation>
    </message>
    <message>
        <source>Kept apart:</source>
        <translation>Getrennt aufbewahrt:</translation>
    </message>
    <message>
        <source>Read only in part:</source>
        <translation>Nur teilweise gelesen:</translation>
    </message>
    <message>
        <source>One contact of the files is in the book already, with other fields. Replace it with the file&apos;s?</source>
        <translation>Ein Kontakt aus den Dateien ist bereits im Kontaktbuch, mit anderen Feldern. Soll er durch den aus der Datei ersetzt werden?</translation>
    </message>
    <message numerus="yes">
        <source>%Ln contacts of the files are in the book already, with other fields. Replace them with the files&apos;?</source>
        <translation>
            <numerusform>%Ln Kontakt aus den Dateien ist bereits im Kontaktbuch, mit anderen Feldern. Soll er durch den aus den Dateien ersetzt werden?</numerusform>
            <numerusform>%Ln Kontakte aus den Dateien sind bereits im Kontaktbuch, mit anderen Feldern. Sollen sie durch die aus den Dateien ersetzt werden?</numerusform>
        </translation>
    </message>
    <message>
        <source>The contact book could not be read again.</source>
        <translation>Das Kontaktbuch konnte nicht erneut gelesen werden.</translation>
    </message>
    <message>
        <source>The contacts were not exported.</source>
        <translation>Die Kontakte wurden nicht exportiert.</translation>
    </message>
    <message>
        <source>Exporting contacts...</source>
        <translation>Kontakte werden exportiert...</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The export was cancelled: no file was written.</source>
        <translation>Der Export wurde abgebrochen: Es wurde keine Datei geschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %Ln contacts to %1.</source>
        <translation>
            <numerusform>%Ln Kontakt nach %1 exportiert.</numerusform>
            <numerusform>%Ln Kontakte nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kinfile::DataControl</name>
    <message>
        <source>First record</source>
        <translation>Erster Datensatz</translation>
    </message>
    <message>
        <source>Previous record</source>
        <translation>Vorheriger Datensatz</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Nächster Datensatz</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Letzter Datensatz</translation>
    </message>
    <message>
        <source>First contact</source>
        <translation>Erster Kontakt</translation>
    </message>
    <message>
        <source>Previous contact</source>
        <translation>Vorheriger Kontakt</translation>
    </message>
    <message>
        <source>Next contact</source>
        <translation>Nächster Kontakt</translation>
    </message>
    <message>
        <source>Last contact</source>
        <translation>Letzter Kontakt</translation>
    </message>
    <message>
        <source>The table %1 has no field %2.</source>
        <translation>Die Tabelle %1 hat kein Feld %2.</translation>
    </message>
    <message>
        <source>The contact %1 was not saved: %2</source>
        <translation>Der Kontakt %1 wurde nicht gespeichert: %2</translation>
    </message>
    <message>
        <source>Tools, Repair Database rebuilds the book with every field and keeps what it holds.</source>
        <translation>Extras, Datenbank reparieren baut das Kontaktbuch mit allen Feldern neu auf und behält seinen Inhalt.</translation>
    </message>
    <message>
        <source>no contact is shown to hold what you typed. It is still on the screen: click Update to store it as a new contact, or Refresh to drop it.</source>
        <translation>Es wird kein Kontakt angezeigt, der Ihre Eingabe aufnehmen kann. Sie steht noch auf dem Bildschirm: Klicken Sie auf „Speichern“, um sie als neuen Kontakt zu speichern, oder auf „Neu laden“, um sie zu verwerfen.</translation>
    </message>
    <message>
        <source>another program has removed it from the book. What you typed is still on the screen: click Add to store it as a new contact, then Update.</source>
        <translation>Ein anderes Programm hat ihn aus dem Kontaktbuch entfernt. Ihre Eingabe steht noch auf dem Bildschirm: Klicken Sie auf „Hinzufügen“, um sie als neuen Kontakt anzulegen, dann auf „Speichern“.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>another program changed its %1 since it was shown. What you typed is still on the screen: click Refresh to see the other version instead, or save again to replace it with yours.</source>
        <translation>Ein anderes Programm hat bei ihm %1 geändert, seit er angezeigt wurde. Ihre Eingabe steht noch auf dem Bildschirm: Klicken Sie auf „Neu laden“, um stattdessen die andere Fassung zu sehen, oder speichern Sie erneut, um sie durch Ihre zu ersetzen.</translation>
    </message>
    <message>
        <source>fields</source>
        <translation>einige Felder</translation>
    </message>
</context>
<context>
    <name>kinfile::DatabaseMaintenance</name>
    <message>
        <source>The contact book %1 could not be opened again.</source>
        <translation>Das Kontaktbuch %1 konnte nicht wieder geöffnet werden.</translation>
    </message>
    <message>
        <source>The contact book was not compacted.</source>
        <translation>Das Kontaktbuch wurde nicht komprimiert.</translation>
    </message>
    <message>
        <source>The backup %1 may be the only good copy of your contacts, so it has been kept.</source>
        <translation>Die Sicherung %1 ist vielleicht die einzige gute Kopie Ihrer Kontakte und wurde deshalb behalten.</translation>
    </message>
    <message>
        <source>The contact book was not compacted: it could not be renamed to %1.</source>
        <translation>Das Kontaktbuch wurde nicht komprimiert: Es konnte nicht in %1 umbenannt werden.</translation>
    </message>
    <message>
        <source>The old backup could not be deleted.</source>
        <translation>Die alte Sicherung konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The file or its folder cannot be written.</source>
        <translation>Die Datei oder ihr Ordner ist nicht beschreibbar.</translation>
    </message>
    <message>
        <source>The contact book could not be compacted. Your contacts are safe in %1, which is open now; Kinfile puts it back as the book when it next starts.</source>
        <translation>Das Kontaktbuch konnte nicht komprimiert werden. Ihre Kontakte sind sicher in %1, das jetzt geöffnet ist; Kinfile setzt es beim nächsten Start wieder als Kontaktbuch ein.</translation>
    </message>
    <message>
        <source>The contact book was compacted but could not be opened again.</source>
        <translation>Das Kontaktbuch wurde komprimiert, konnte aber nicht wieder geöffnet werden.</translation>
    </message>
    <message>
        <source>The contact book was not repaired.</source>
        <translation>Das Kontaktbuch wurde nicht repariert.</translation>
    </message>
    <message>
        <source>The contact book could not be repaired.</source>
        <translation>Das Kontaktbuch konnte nicht repariert werden.</translation>
    </message>
    <message>
        <source>The contact book was repaired but could not be opened again.</source>
        <translation>Das Kontaktbuch wurde repariert, konnte aber nicht wieder geöffnet werden.</translation>
    </message>
    <message numerus="yes">
        <source>The contact book has been rebuilt with %n contacts: %1 came back whole, %2 in part and %3 not at all.</source>
        <translation>
            <numerusform>Das Kontaktbuch wurde mit %n Kontakt neu aufgebaut: %1 vollständig, %2 teilweise und %3 gar nicht wiederhergestellt.</numerusform>
            <numerusform>Das Kontaktbuch wurde mit %n Kontakten neu aufgebaut: %1 vollständig, %2 teilweise und %3 gar nicht wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>A contact that came back in part says in its Comments which of its fields could not be read.</source>
        <translation>Bei einem teilweise wiederhergestellten Kontakt steht in den Bemerkungen, welche seiner Felder nicht gelesen werden konnten.</translation>
    </message>
    <message>
        <source>The file as it was before the repair has been kept as %1.</source>
        <translation>Die Datei im Zustand vor der Reparatur wurde als %1 aufbewahrt.</translation>
    </message>
    <message numerus="yes">
        <source>%n texts were too long for their fields; each is kept whole in the contact&apos;s Comments.</source>
        <translation>
            <numerusform>%n Text war zu lang für sein Feld; er steht vollständig in den Bemerkungen des Kontakts.</numerusform>
            <numerusform>%n Texte waren zu lang für ihre Felder; jeder steht vollständig in den Bemerkungen des Kontakts.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n values of columns that the book has no field for are kept in the contacts&apos; Comments.</source>
        <translation>
            <numerusform>%n Wert aus Spalten, für die das Kontaktbuch kein Feld hat, steht in den Bemerkungen der Kontakte.</numerusform>
            <numerusform>%n Werte aus Spalten, für die das Kontaktbuch kein Feld hat, stehen in den Bemerkungen der Kontakte.</numerusform>
        </translation>
    </message>
    <message>
        <source>These tables could not be read and are only in the kept file: %1.</source>
        <translation>Diese Tabellen konnten nicht gelesen werden und sind nur in der aufbewahrten Datei: %1.</translation>
    </message>
</context>
<context>
    <name>kinfile::SlotRules</name>
    <message>
        <source>Record: %1</source>
        <translation>Datensatz: %1</translation>
    </message>
</context>
<context>
    <name>kinfile::StoreFailure</name>
    <message>
        <source>area code %1</source>
        <translation>Vorwahl %1</translation>
    </message>
    <message>
        <source>with no name</source>
        <translation>ohne Namen</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>another contact already has this last name, first name, area code and city.</source>
        <translation>Nachname, Vorname, Vorwahl und Ort hat bereits ein anderer Kontakt.</translation>
    </message>
    <message>
        <source>none of its last name, first name, area code and city may be empty.</source>
        <translation>Nachname, Vorname, Vorwahl und Ort dürfen nicht leer sein.</translation>
    </message>
    <message>
        <source>a text is longer than its field holds.</source>
        <translation>Ein Text ist länger, als sein Feld fasst.</translation>
    </message>
</context>
<context>
    <name>kinfile::frmFind</name>
    <message>
        <source>Kinfile: Find</source>
        <translation>Kinfile: Suchen</translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <source>Choose a field to search</source>
        <translation>Feld für die Suche wählen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Middle Initial</source>
        <translation>Zweiter Vorname</translation>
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
        <source>Zip Code</source>
        <translation>Postleitzahl</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Area Code</source>
        <translation>Vorwahl</translation>
    </message>
    <message>
        <source>Voice Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Data/Fax Phone</source>
        <translation>Daten-/Faxtelefon</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Bemerkungen</translation>
    </message>
</context>
<context>
    <name>kinfile::frmKinfile</name>
    <message>
        <source>Click the arrows to move through your records</source>
        <translation>Mit den Pfeilen blättern Sie durch die Datensätze</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Hin&amp;zufügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>S&amp;uchen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Print Reports...</source>
        <translation>Berichte drucken...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Extras</translation>
    </message>
    <message>
        <source>Dialer Setup</source>
        <translation>Wählhilfe einrichten</translation>
    </message>
    <message>
        <source>Dial Phone Number</source>
        <translation>Telefonnummer wählen</translation>
    </message>
    <message>
        <source>Compact Database</source>
        <translation>Datenbank komprimieren</translation>
    </message>
    <message>
        <source>Repair Database</source>
        <translation>Datenbank reparieren</translation>
    </message>
    <message>
        <source>Import Contacts...</source>
        <translation>Kontakte importieren...</translation>
    </message>
    <message>
        <source>Export Contacts...</source>
        <translation>Kontakte exportieren...</translation>
    </message>
    <message>
        <source>Synchronize Contacts...</source>
        <translation>Kontakte synchronisieren...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Search for Help On...</source>
        <translation>&amp;Suche nach Hilfe zu...</translation>
    </message>
    <message>
        <source>Help On &amp;Using Help</source>
        <translation>&amp;Verwenden der Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Inf&amp;o</translation>
    </message>
    <message>
        <source>The contact %1 was not saved.</source>
        <translation>Der Kontakt %1 wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The contact %1 was not saved: %2</source>
        <translation>Der Kontakt %1 wurde nicht gespeichert: %2</translation>
    </message>
    <message>
        <source>A new contact could not be begun.</source>
        <translation>Ein neuer Kontakt konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Change one of them and click Update again.</source>
        <translation>Ändern Sie eines davon und klicken Sie erneut auf „Speichern“.</translation>
    </message>
    <message>
        <source>No contact was deleted.</source>
        <translation>Es wurde kein Kontakt gelöscht.</translation>
    </message>
    <message>
        <source>There are no records to delete!</source>
        <translation>Es gibt keine Datensätze zum Löschen!</translation>
    </message>
    <message>
        <source>The contact %1 was not deleted.</source>
        <translation>Der Kontakt %1 wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete this record?</source>
        <translation>Wollen Sie diesen Datensatz WIRKLICH löschen?</translation>
    </message>
    <message>
        <source>The contact book could not be opened again.</source>
        <translation>Das Kontaktbuch konnte nicht wieder geöffnet werden.</translation>
    </message>
    <message>
        <source>The changes to the contact %1 were not saved, so the window stays open with them.</source>
        <translation>Die Änderungen am Kontakt %1 wurden nicht gespeichert; deshalb bleibt das Fenster mit ihnen geöffnet.</translation>
    </message>
    <message>
        <source>Click Refresh to drop them, then close the window.</source>
        <translation>Klicken Sie auf „Neu laden“, um sie zu verwerfen, und schließen Sie dann das Fenster.</translation>
    </message>
    <message>
        <source>Click Refresh to drop them, or try again later.</source>
        <translation>Klicken Sie auf „Neu laden“, um sie zu verwerfen, oder versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Correct them, or click Refresh to drop them.</source>
        <translation>Korrigieren Sie sie oder klicken Sie auf „Neu laden“, um sie zu verwerfen.</translation>
    </message>
    <message>
        <source>No more Matches!</source>
        <translation>Keine weiteren Treffer!</translation>
    </message>
    <message>
        <source>NO Matches!</source>
        <translation>KEINE Treffer!</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>There are NO records in the database.</source>
        <translation>Die Datenbank enthält KEINE Datensätze.</translation>
    </message>
    <message>
        <source>No contact is shown, so there is no place to search from. Move to a contact with the arrows, then click Find again.</source>
        <translation>Es wird kein Kontakt angezeigt, also gibt es keine Stelle, von der aus gesucht werden kann. Gehen Sie mit den Pfeilen zu einem Kontakt und klicken Sie dann erneut auf „Suchen“.</translation>
    </message>
    <message>
        <source>Untrapped error: %1</source>
        <translation>Nicht abgefangener Fehler: %1</translation>
    </message>
    <message>
        <source>Data error event hit err:%1</source>
        <translation>Datenfehler aufgetreten, Fehler:%1</translation>
    </message>
</context>
</TS>
