<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::PrinterService</name>
    <message>
        <source>There is no default printer. Set up a printer and make it the default, then try again.</source>
        <translation>Es gibt keinen Standarddrucker. Richten Sie einen Drucker ein, legen Sie ihn als Standard fest und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The printing system (CUPS) could not be loaded.</source>
        <translation>Das Drucksystem (CUPS) konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Kinfile: Save Report</source>
        <translation>Kinfile: Bericht speichern</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>The printer could not start the job.</source>
        <translation>Der Drucker konnte den Auftrag nicht beginnen.</translation>
    </message>
    <message>
        <source>The printer failed while printing. Some lines may not have been printed.</source>
        <translation>Beim Drucken ist im Drucker ein Fehler aufgetreten. Einige Zeilen wurden möglicherweise nicht gedruckt.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; did not take the job, so nothing was printed.</source>
        <translation>Der Drucker „%1“ hat den Auftrag nicht angenommen; es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot print. Check that it is switched on and connected, then try again.</source>
        <translation>Der Drucker „%1“ kann nicht drucken. Prüfen Sie, ob er eingeschaltet und angeschlossen ist, und versuchen Sie es dann erneut.</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportEngine</name>
    <message>
        <source>The report cannot go to destination %1: it goes to 0 (a window), 1 (the printer) or 2 (a file).</source>
        <translation>Der Bericht kann nicht an das Ziel %1 gehen: Ziele sind 0 (ein Fenster), 1 (der Drucker) und 2 (eine Datei).</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportPreview</name>
    <message>
        <source>Kinfile: %1</source>
        <translation>Kinfile: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>&lt; Previous</source>
        <translation>&lt; Zurück</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Kleiner</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Größer</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>PDF speichern...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportRenderer</name>
    <message>
        <source>There are no contacts in the book.</source>
        <translation>Das Kontaktbuch enthält keine Kontakte.</translation>
    </message>
    <message>
        <source>The report cannot read the contact book &quot;%1&quot;.
%2</source>
        <translation>Der Bericht kann das Kontaktbuch „%1“ nicht lesen.
%2</translation>
    </message>
    <message>
        <source>The report has no contact book to read.</source>
        <translation>Der Bericht hat kein Kontaktbuch, aus dem er lesen kann.</translation>
    </message>
    <message>
        <source>The report&apos;s pages could not be started on the printer or file.</source>
        <translation>Die Seiten des Berichts konnten auf dem Drucker oder in der Datei nicht begonnen werden.</translation>
    </message>
    <message>
        <source>The report&apos;s pages could not all be printed or written.</source>
        <translation>Nicht alle Seiten des Berichts konnten gedruckt oder geschrieben werden.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2.</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2.</source>
        <translation>Die Datei „%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportTemplate</name>
    <message>
        <source>&quot;\%1&quot; is not a known escape</source>
        <translation>„\%1“ ist keine bekannte Escape-Folge</translation>
    </message>
    <message>
        <source>a &quot;}&quot; has no &quot;{&quot; before it (write &quot;}}&quot; for the character itself)</source>
        <translation>vor „}“ fehlt die zugehörige „{“ (für das Zeichen selbst schreiben Sie „}}“)</translation>
    </message>
    <message>
        <source>a &quot;{&quot; has no &quot;}&quot; after it (write &quot;{{&quot; for the character itself)</source>
        <translation>nach „{“ fehlt die zugehörige „}“ (für das Zeichen selbst schreiben Sie „{{“)</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; is not one of {title}, {date}, {page} and {pages}</source>
        <translation>„{%1}“ ist keiner der Werte {title}, {date}, {page} und {pages}</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; cannot be used here (write &quot;{{&quot; and &quot;}}&quot; for the braces themselves)</source>
        <translation>„{%1}“ ist hier nicht erlaubt (für die Klammern selbst schreiben Sie „{{“ und „}}“)</translation>
    </message>
    <message>
        <source>&quot;{}&quot; names no field</source>
        <translation>„{}“ nennt kein Feld</translation>
    </message>
    <message>
        <source>this is not a Kinfile report template (its first line must read &quot;%1&quot;)</source>
        <translation>dies ist keine Kinfile-Berichtsvorlage (ihre erste Zeile muss „%1“ lauten)</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; is empty.</source>
        <translation>Die Berichtsvorlage „%1“ ist leer.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; has no title line.</source>
        <translation>Die Berichtsvorlage „%1“ hat keine Titelzeile (title).</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; has no column line.</source>
        <translation>Die Berichtsvorlage „%1“ hat keine Spaltenzeile (column).</translation>
    </message>
    <message>
        <source>a line must read &quot;key = value&quot;</source>
        <translation>eine Zeile muss „Schlüssel = Wert“ lauten</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is given twice</source>
        <translation>„%1“ ist zweimal angegeben</translation>
    </message>
    <message>
        <source>the title is empty</source>
        <translation>der Titel ist leer</translation>
    </message>
    <message>
        <source>the orientation must be portrait or landscape</source>
        <translation>die Ausrichtung (orientation) muss portrait oder landscape sein</translation>
    </message>
    <message>
        <source>a %1 has at most three parts: left | centre | right</source>
        <translation>„%1“ hat höchstens drei Teile: links | Mitte | rechts</translation>
    </message>
    <message>
        <source>the sort order lists field names, separated by commas</source>
        <translation>die Sortierung (sort) nennt Feldnamen, durch Kommas getrennt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a known key (title, orientation, header, footer, sort, column)</source>
        <translation>„%1“ ist kein bekannter Schlüssel (title, orientation, header, footer, sort, column)</translation>
    </message>
    <message>
        <source>a column reads &quot;heading | width | contents&quot;</source>
        <translation>eine Spalte lautet „Überschrift | Breite | Inhalt“</translation>
    </message>
    <message>
        <source>the width &quot;%1&quot; is not a number from 1 to 1000</source>
        <translation>die Breite „%1“ ist keine Zahl von 1 bis 1000</translation>
    </message>
    <message>
        <source>a column shows at least one field, such as {LName}</source>
        <translation>eine Spalte zeigt mindestens ein Feld, etwa {LName}</translation>
    </message>
    <message>
        <source>a report has at most %1 columns</source>
        <translation>ein Bericht hat höchstens %1 Spalten</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; has a fault on line %2: %3.</source>
        <translation>Die Berichtsvorlage „%1“ hat in Zeile %2 einen Fehler: %3.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be found.</source>
        <translation>Die Berichtsvorlage „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be read: it is not a file.</source>
        <translation>Die Berichtsvorlage „%1“ kann nicht gelesen werden, da sie keine Datei ist.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be read: %2.</source>
        <translation>Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; is too large to be a report template.</source>
        <translation>Die Datei „%1“ ist zu groß für eine Berichtsvorlage.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be read: it is not UTF-8 text.</source>
        <translation>Die Berichtsvorlage „%1“ kann nicht gelesen werden, da sie kein UTF-8-Text ist.</translation>
    </message>
    <message>
        <source>the table %1 has no field named &quot;%2&quot;</source>
        <translation>die Tabelle %1 hat kein Feld namens „%2“</translation>
    </message>
</context>
<context>
    <name>kinfile::frmReport</name>
    <message>
        <source>Current Record to Printer</source>
        <translation>Aktuellen Datensatz drucken</translation>
    </message>
    <message>
        <source>Names and Addresses</source>
        <translation>Namen und Adressen</translation>
    </message>
    <message>
        <source>Phone Numbers and E-mail Info</source>
        <translation>Telefonnummern und E-Mail</translation>
    </message>
    <message>
        <source>A Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>A Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>A File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Kinfile: Print Reports</source>
        <translation>Kinfile: Berichte drucken</translation>
    </message>
    <message>
        <source>Select Report </source>
        <translation>Bericht wählen </translation>
    </message>
    <message>
        <source>Print To...</source>
        <translation>Ausgabe an...</translation>
    </message>
    <message>
        <source>Select what you wish to print, and where you want it to be printed. Then click OK.</source>
        <translation>Wählen Sie, was und wohin Sie drucken möchten. Klicken Sie dann auf OK.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>There is no current record to print: the contact window has been closed.</source>
        <translation>Es gibt keinen aktuellen Datensatz zum Drucken: Das Kontaktfenster wurde geschlossen.</translation>
    </message>
    <message>
        <source>There is no current record to print: the contact book could not be read.</source>
        <translation>Es gibt keinen aktuellen Datensatz zum Drucken: Das Kontaktbuch konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>There is no current record to print: the contact window shows no contact.</source>
        <translation>Es gibt keinen aktuellen Datensatz zum Drucken: Das Kontaktfenster zeigt keinen Kontakt.</translation>
    </message>
</context>
</TS>
