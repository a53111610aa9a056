<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::ContactExchange</name>
    <message>
        <source>the card has no name</source>
        <translation>die Karte hat keinen Namen</translation>
    </message>
    <message>
        <source>another contact has the same last name, first name, area code and city; this one was kept with the city &quot;%1&quot;</source>
        <translation>ein anderer Kontakt hat denselben Nachnamen, Vornamen, dieselbe Vorwahl und denselben Ort; dieser wurde mit dem Ort „%1“ aufgenommen</translation>
    </message>
    <message>
        <source>the contact with this card&apos;s UID is in the book already, with other fields; an update replaces it</source>
        <translation>der Kontakt mit der UID dieser Karte ist bereits im Kontaktbuch, mit anderen Feldern; eine Aktualisierung ersetzt ihn</translation>
    </message>
    <message>
        <source>no vCard in the file</source>
        <translation>keine vCard in der Datei</translation>
    </message>
    <message>
        <source>neither a vCard nor a CSV file with a header of contact columns</source>
        <translation>weder eine vCard noch eine CSV-Datei mit einer Kopfzeile aus Kontaktspalten</translation>
    </message>
    <message>
        <source>the lines before the header (line %1) were left out</source>
        <translation>die Zeilen vor der Kopfzeile (Zeile %1) wurden ausgelassen</translation>
    </message>
    <message>
        <source>Cancelled: nothing was imported.</source>
        <translation>Abgebrochen: Es wurde nichts importiert.</translation>
    </message>
    <message numerus="yes">
        <source>%1 added</source>
        <translation>
            <numerusform>%1 hinzugefügt</numerusform>
            <numerusform>%1 hinzugefügt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 updated</source>
        <translation>
            <numerusform>%1 aktualisiert</numerusform>
            <numerusform>%1 aktualisiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 skipped</source>
        <translation>
            <numerusform>%1 übersprungen</numerusform>
            <numerusform>%1 übersprungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 in the book already</source>
        <translation>
            <numerusform>%1 bereits im Kontaktbuch</numerusform>
            <numerusform>%1 bereits im Kontaktbuch</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 kept apart by a number after the city</source>
        <translation>
            <numerusform>%1 durch eine Nummer hinter dem Ort unterschieden</numerusform>
            <numerusform>%1 durch eine Nummer hinter dem Ort unterschieden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 photos, logos, sounds or keys left out</source>
        <translation>
            <numerusform>%1 Foto, Logo, Ton oder Schlüssel ausgelassen</numerusform>
            <numerusform>%1 Fotos, Logos, Töne oder Schlüssel ausgelassen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 values kept only in Comments</source>
        <translation>
            <numerusform>%1 Wert nur in Bemerkungen behalten</numerusform>
            <numerusform>%1 Werte nur in Bemerkungen behalten</numerusform>
        </translation>
    </message>
    <message>
        <source>columns kept in Comments: %1</source>
        <translation>in Bemerkungen behaltene Spalten: %1</translation>
    </message>
    <message>
        <source>%1 is not a contact book: the table Person has no field %2.</source>
        <translation>%1 ist kein Kontaktbuch: Die Tabelle Person hat kein Feld %2.</translation>
    </message>
    <message>
        <source>%1 is not a contact book: it has no table Person.</source>
        <translation>%1 ist kein Kontaktbuch: Es hat keine Tabelle Person.</translation>
    </message>
    <message>
        <source>%1: is a folder; give the contact files in it</source>
        <translation>%1: ist ein Ordner; geben Sie die Kontaktdateien darin an</translation>
    </message>
    <message>
        <source>%1: cannot be read</source>
        <translation>%1: kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>Writing failed: %1</source>
        <translation>Schreiben fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>kinfile::CsvReader</name>
    <message>
        <source>the text is not valid UTF-8; fields that are not were read as Latin-1</source>
        <translation>der Text ist kein gültiges UTF-8; Felder, die es nicht sind, wurden als Latin-1 gelesen</translation>
    </message>
    <message>
        <source>row %1: a quote opened on line %2 never closes; the rows after that line were read as if it closed there</source>
        <translation>Datensatz %1: Ein in Zeile %2 geöffnetes Anführungszeichen wird nie geschlossen; die Datensätze nach dieser Zeile wurden gelesen, als ob es dort schlösse</translation>
    </message>
    <message>
        <source>a quoted field has no closing quote; the file ends inside it</source>
        <translation>einem Feld in Anführungszeichen fehlt das schließende Anführungszeichen; die Datei endet darin</translation>
    </message>
    <message>
        <source>a field longer than %1 MB was cut short</source>
        <translation>ein Feld, länger als %1 MB, wurde gekürzt</translation>
    </message>
</context>
<context>
    <name>kinfile::ExchangeProblem</name>
    <message>
        <source>line %1: </source>
        <translation>Zeile %1: </translation>
    </message>
</context>
<context>
    <name>kinfile::VCardReader</name>
    <message>
        <source>the %1 text is not valid UTF-8; it was read as Latin-1</source>
        <translation>der Text von %1 ist kein gültiges UTF-8; er wurde als Latin-1 gelesen</translation>
    </message>
    <message>
        <source>the character set %1 is not known; the %2 text was read as Latin-1</source>
        <translation>der Zeichensatz %1 ist unbekannt; der Text von %2 wurde als Latin-1 gelesen</translation>
    </message>
    <message>
        <source>text outside a card was left out (up to the next BEGIN:VCARD)</source>
        <translation>Text außerhalb einer Karte wurde ausgelassen (bis zum nächsten BEGIN:VCARD)</translation>
    </message>
    <message>
        <source>the card has no END (another card begins at line %1)</source>
        <translation>der Karte fehlt END (in Zeile %1 beginnt eine andere Karte)</translation>
    </message>
    <message>
        <source>the card has no END (the file ends inside it)</source>
        <translation>der Karte fehlt END (die Datei endet in ihr)</translation>
    </message>
    <message>
        <source>a property longer than %1 MB was left out</source>
        <translation>eine Eigenschaft, länger als %1 MB, wurde ausgelassen</translation>
    </message>
    <message>
        <source>a line that is not a property was left out: &quot;%1&quot;</source>
        <translation>eine Zeile, die keine Eigenschaft ist, wurde ausgelassen: „%1“</translation>
    </message>
</context>
</TS>
