<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::AddAddress</name>
    <message>
        <source>the message&apos;s header is larger than %1 KB; it is not read</source>
        <translation>der Kopf der Nachricht ist größer als %1 KB; er wird nicht gelesen</translation>
    </message>
    <message>
        <source>no mail message on standard input</source>
        <translation>keine Mail-Nachricht auf der Standardeingabe</translation>
    </message>
    <message>
        <source>the address %1 is longer than the %2 characters the book keeps for an e-mail address</source>
        <translation>die Adresse %1 ist länger als die %2 Zeichen, die das Kontaktbuch für eine E-Mail-Adresse vorsieht</translation>
    </message>
    <message>
        <source>created a new contact book %1</source>
        <translation>neues Kontaktbuch %1 angelegt</translation>
    </message>
    <message>
        <source>%1 is in the book already (%2)</source>
        <translation>%1 ist bereits im Kontaktbuch (%2)</translation>
    </message>
    <message>
        <source>added %1 &lt;%2&gt;</source>
        <translation>%1 &lt;%2&gt; hinzugefügt</translation>
    </message>
    <message>
        <source>(cut to fit: %1)</source>
        <translation>(gekürzt, damit es passt: %1)</translation>
    </message>
</context>
<context>
    <name>kinfile::Birthdays</name>
    <message>
        <source>(no name)</source>
        <translation>(ohne Namen)</translation>
    </message>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>morgen</translation>
    </message>
    <message numerus="yes">
        <source>in %n days</source>
        <translation>
            <numerusform>in %n Tag</numerusform>
            <numerusform>in %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Birthday of %1</source>
        <translation>Geburtstag von %1</translation>
    </message>
</context>
<context>
    <name>kinfile::ContactOutput</name>
    <message>
        <source>the format has a { without its }</source>
        <translation>das Format hat eine { ohne ihre }</translation>
    </message>
    <message>
        <source>the format names {%1}; it may name {Name} and the fields %2</source>
        <translation>das Format nennt {%1}; es darf {Name} und die Felder %2 nennen</translation>
    </message>
</context>
<context>
    <name>kinfile::LookupCommands</name>
    <message>
        <source>Usage:
  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]
  kinfile-tool [--book FILE] show [TEXT] [--field NAME]
  kinfile-tool [--book FILE] query [--no-first-line] TEXT
  kinfile-tool [--book FILE] add-address &lt; MESSAGE
  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]
See kinfile-tool --help.
</source>
        <translation>Aufruf:
  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]
  kinfile-tool [--book FILE] show [TEXT] [--field NAME]
  kinfile-tool [--book FILE] query [--no-first-line] TEXT
  kinfile-tool [--book FILE] add-address &lt; MESSAGE
  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]
Siehe kinfile-tool --help.
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>%1: there is no contact book here</source>
        <translation>%1: hier ist kein Kontaktbuch</translation>
    </message>
    <message>
        <source>the search text is too long (at most %1 characters)</source>
        <translation>der Suchtext ist zu lang (höchstens %1 Zeichen)</translation>
    </message>
    <message>
        <source>no field %1; the fields are %2</source>
        <translation>kein Feld %1; die Felder sind %2</translation>
    </message>
    <message>
        <source>find needs one TEXT</source>
        <translation>find braucht genau einen TEXT</translation>
    </message>
    <message>
        <source>show takes at most one TEXT</source>
        <translation>show nimmt höchstens einen TEXT</translation>
    </message>
    <message>
        <source>--field needs a TEXT to look for</source>
        <translation>--field braucht einen TEXT, nach dem gesucht wird</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts match; this is the first of them (kinfile-tool find lists them all)</source>
        <translation>
            <numerusform>%n Kontakt passt; das ist der erste davon (kinfile-tool find listet alle auf)</numerusform>
            <numerusform>%n Kontakte passen; das ist der erste davon (kinfile-tool find listet alle auf)</numerusform>
        </translation>
    </message>
    <message>
        <source>query needs one TEXT</source>
        <translation>query braucht genau einen TEXT</translation>
    </message>
    <message>
        <source>Kinfile: no contact matches &quot;%1&quot;</source>
        <translation>Kinfile: kein Kontakt passt zu „%1“</translation>
    </message>
    <message>
        <source>Kinfile: 1 contact matches &quot;%1&quot;</source>
        <translation>Kinfile: 1 Kontakt passt zu „%1“</translation>
    </message>
    <message numerus="yes">
        <source>Kinfile: %n contacts match &quot;%1&quot;</source>
        <translation>
            <numerusform>Kinfile: %n Kontakt passt zu „%1“</numerusform>
            <numerusform>Kinfile: %n Kontakte passen zu „%1“</numerusform>
        </translation>
    </message>
    <message>
        <source>birthdays takes no TEXT</source>
        <translation>birthdays nimmt keinen TEXT</translation>
    </message>
    <message>
        <source>--days needs a number from 0 to 366</source>
        <translation>--days braucht eine Zahl von 0 bis 366</translation>
    </message>
    <message>
        <source>--from needs a date as YYYY-MM-DD</source>
        <translation>--from braucht ein Datum als YYYY-MM-DD</translation>
    </message>
    <message>
        <source>add-address reads the message on standard input and takes no TEXT</source>
        <translation>add-address liest die Nachricht von der Standardeingabe und nimmt keinen TEXT</translation>
    </message>
    <message>
        <source>standard output cannot be written</source>
        <translation>die Standardausgabe kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>nothing found</source>
        <translation>nichts gefunden</translation>
    </message>
    <message>
        <source>%1: cannot be written (%2)</source>
        <translation>%1: kann nicht geschrieben werden (%2)</translation>
    </message>
    <message numerus="yes">
        <source>Exported: %n birthdays.</source>
        <translation>
            <numerusform>Exportiert: %n Geburtstag.</numerusform>
            <numerusform>Exportiert: %n Geburtstage.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kinfile::MailSender</name>
    <message>
        <source>the message has no From: line</source>
        <translation>die Nachricht hat keine From:-Zeile</translation>
    </message>
    <message>
        <source>the From: line names no address</source>
        <translation>die From:-Zeile nennt keine Adresse</translation>
    </message>
    <message>
        <source>the From: line&apos;s address %1 is not one a message can be sent to</source>
        <translation>die Adresse %1 der From:-Zeile ist keine, an die sich eine Nachricht senden lässt</translation>
    </message>
</context>
<context>
    <name>kinfile::SyncCommand</name>
    <message>
        <source>Password: </source>
        <translation>Passwort: </translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds</source>
        <translation>--timeout braucht eine Anzahl Sekunden</translation>
    </message>
    <message>
        <source>unknown option for sync: %1</source>
        <translation>unbekannte Option für sync: %1</translation>
    </message>
    <message>
        <source>sync needs --url with the https:// (or http://) address of the address book or of its server</source>
        <translation>sync braucht --url mit der https://-Adresse (oder http://) des Adressbuchs oder seines Servers</translation>
    </message>
    <message>
        <source>leave the user name and password out of the address; use --user and --password-stdin</source>
        <translation>lassen Sie Benutzername und Passwort aus der Adresse weg; verwenden Sie --user und --password-stdin</translation>
    </message>
    <message>
        <source>the address begins with http://, which would send the password unprotected; use https://</source>
        <translation>die Adresse beginnt mit http://, womit das Passwort ungeschützt gesendet würde; verwenden Sie https://</translation>
    </message>
    <message>
        <source>%1 holds no certificate</source>
        <translation>%1 enthält kein Zertifikat</translation>
    </message>
    <message>
        <source>a password is needed: give it on standard input with --password-stdin</source>
        <translation>ein Passwort wird benötigt: Geben Sie es mit --password-stdin auf der Standardeingabe an</translation>
    </message>
    <message>
        <source>the sync did not start</source>
        <translation>die Synchronisierung hat nicht begonnen</translation>
    </message>
    <message>
        <source>Address book: %1</source>
        <translation>Adressbuch: %1</translation>
    </message>
    <message>
        <source>this book is synchronized with the address book %1, not with %2; add --switch-address-book to synchronize it with %2 from now on</source>
        <translation>dieses Kontaktbuch wird mit dem Adressbuch %1 synchronisiert, nicht mit %2; fügen Sie --switch-address-book hinzu, um es ab jetzt mit %2 zu synchronisieren</translation>
    </message>
    <message>
        <source>the sync did not finish; the next sync completes it</source>
        <translation>die Synchronisierung wurde nicht beendet; die nächste Synchronisierung vervollständigt sie</translation>
    </message>
</context>
<context>
    <name>kinfile::SyncLauncher</name>
    <message>
        <source>%1 cannot be started (%2)</source>
        <translation>%1 kann nicht gestartet werden (%2)</translation>
    </message>
</context>
<context>
    <name>kinfile::ToolMain</name>
    <message>
        <source>Usage:
  kinfile-tool [--book FILE] import [--update] FILE...
  kinfile-tool [--book FILE] export --format vcard|csv|ics [--output FILE]
  kinfile-tool [--book FILE] sync --url URL [--user NAME] [--password-stdin]
               [--trust-certificate FILE] [--trust-fingerprint SHA256] [--timeout SECONDS]
               [--switch-address-book]
  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]
  kinfile-tool [--book FILE] show [TEXT] [--field NAME]
  kinfile-tool [--book FILE] query [--no-first-line] TEXT
  kinfile-tool [--book FILE] add-address &lt; MESSAGE
  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]

Imports contacts from vCard (.vcf, .vcard: versions 2.1, 3.0 and 4.0) and CSV files into
a Kinfile contact book, or exports the book as vCard 3.0 or CSV. Each file is read as
vCard or CSV by what it holds, not by its name.

Options:
  --book FILE      the contact book; without it, the book the kinfile program beside
                   this tool opens (see kinfile(1)). A book that does not exist yet
                   is created, empty.
  --update         replace the contact a card stands for (the one with the card&apos;s UID)
                   when its fields differ, instead of skipping the card
  --format F       vcard, csv, or ics (the birthdays as yearly events)
  --output FILE    write the export there instead of to standard output
  --url URL        the CardDAV address book&apos;s address, or its server&apos;s
  --user NAME      the user name on the server
  --password-stdin read the password from the first line of standard input
  --trust-certificate FILE   trust the server&apos;s certificate (PEM) in FILE
  --trust-fingerprint SHA256 trust the server certificate with this fingerprint
  --timeout SECONDS          give up on a server silent for this long (180), or
                             taking five times as long over one request
  --switch-address-book      sync with the address book --url leads to, though the
                             book synchronized with another one before
  -h, --help       show this text
  --version        show the version

An import is one transaction: when it fails or is interrupted, the book is as before.
sync keeps the book and one CardDAV address book in step, both ways: --url is the address
book&apos;s address, or its server&apos;s, where it is then looked for. The password is read from
standard input (--password-stdin) or asked for on the terminal, never taken from the
command line. A server whose certificate this computer does not trust is refused unless
--trust-certificate names its certificate (PEM) or --trust-fingerprint its SHA-256.
A sync that is cut off leaves the book sound, and the next sync completes it.
A field changed on both sides takes the server&apos;s text; the local contact is kept as a
second contact, its city suffixed, and named.
Exit status: 0 all done; 1 done, but some cards or rows were not imported, or some
contacts need a look after a sync (each is named on standard error); 2 nothing done, or
a sync not finished. find, show and query: 0 found, 1 nothing matched, 2 not done.
find: the contacts whose field (any field, or --field) begins with TEXT, letter case
ignored, in the book&apos;s order; query: mutt&apos;s query format, TEXT anywhere in the name or
the e-mail address; add-address: the sender of the mail message on standard input as a
new contact, unless the address is in the book already (exit status 1); birthdays:
those of the cards kept with the contacts, the next first (--days N: only the next N days). See kinfile-tool(1) for the mail clients&apos; settings.
</source>
        <translation>Aufruf:
  kinfile-tool [--book FILE] import [--update] FILE...
  kinfile-tool [--book FILE] export --format vcard|csv|ics [--output FILE]
  kinfile-tool [--book FILE] sync --url URL [--user NAME] [--password-stdin]
               [--trust-certificate FILE] [--trust-fingerprint SHA256] [--timeout SECONDS]
               [--switch-address-book]
  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]
  kinfile-tool [--book FILE] show [TEXT] [--field NAME]
  kinfile-tool [--book FILE] query [--no-first-line] TEXT
  kinfile-tool [--book FILE] add-address &lt; MESSAGE
  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]

Importiert Kontakte aus vCard-Dateien (.vcf, .vcard: Versionen 2.1, 3.0 und 4.0) und aus
CSV-Dateien in ein Kinfile-Kontaktbuch oder exportiert das Kontaktbuch als vCard 3.0 oder
CSV. Jede Datei wird nach ihrem Inhalt als vCard oder CSV gelesen, nicht nach ihrem Namen.

Optionen:
  --book FILE      das Kontaktbuch; ohne diese Option das Kontaktbuch, das das Programm
                   kinfile neben diesem Werkzeug öffnet (siehe kinfile(1)). Ein Kontaktbuch,
                   das es noch nicht gibt, wird leer angelegt.
  --update         den Kontakt ersetzen, für den eine Karte steht (den mit der UID der
                   Karte), wenn seine Felder abweichen, statt die Karte zu überspringen
  --format F       vcard, csv oder ics (die Geburtstage als jährliche Termine)
  --output FILE    den Export dorthin schreiben statt auf die Standardausgabe
  --url URL        die Adresse des CardDAV-Adressbuchs oder die seines Servers
  --user NAME      der Benutzername auf dem Server
  --password-stdin das Passwort aus der ersten Zeile der Standardeingabe lesen
  --trust-certificate FILE   dem Zertifikat des Servers (PEM) in FILE vertrauen
  --trust-fingerprint SHA256 dem Serverzertifikat mit diesem Fingerabdruck vertrauen
  --timeout SECONDS          einen Server aufgeben, der so lange schweigt (180) oder
                             für eine Anfrage fünfmal so lange braucht
  --switch-address-book      mit dem Adressbuch synchronisieren, zu dem --url führt,
                             obwohl das Kontaktbuch zuvor mit einem anderen
                             synchronisiert wurde
  -h, --help       diesen Text zeigen
  --version        die Version zeigen

Ein Import ist eine einzige Transaktion: Schlägt er fehl oder wird er unterbrochen, ist das
Kontaktbuch wie zuvor.
sync hält das Kontaktbuch und ein CardDAV-Adressbuch in beide Richtungen auf demselben
Stand: --url ist die Adresse des Adressbuchs oder die seines Servers, wo es dann gesucht
wird. Das Passwort wird von der Standardeingabe gelesen (--password-stdin) oder am Terminal
abgefragt, nie von der Befehlszeile genommen. Ein Server mit einem Zertifikat, dem dieser
Computer nicht vertraut, wird abgelehnt, es sei denn, --trust-certificate nennt sein
Zertifikat (PEM) oder --trust-fingerprint dessen SHA-256.
Eine abgebrochene Synchronisierung lässt das Kontaktbuch intakt, und die nächste
Synchronisierung vervollständigt sie.
Ein auf beiden Seiten geändertes Feld erhält den Text des Servers; der lokale Kontakt wird
als zweiter Kontakt behalten, sein Ort mit einem Zusatz, und genannt.
Exit-Status: 0 alles erledigt; 1 erledigt, aber einige Karten oder Zeilen wurden nicht
importiert, oder einige Kontakte brauchen nach einer Synchronisierung einen Blick (jeder
wird auf der Standardfehlerausgabe genannt); 2 nichts erledigt oder eine Synchronisierung
nicht beendet. find, show und query: 0 gefunden, 1 nichts passte, 2 nicht erledigt.
find: die Kontakte, deren Feld (ein beliebiges oder das von --field) mit TEXT beginnt, ohne
Unterschied von Groß- und Kleinschreibung, in der Reihenfolge des Kontaktbuchs; query: das
Abfrageformat von mutt, TEXT irgendwo im Namen oder in der E-Mail-Adresse; add-address: der
Absender der Mail auf der Standardeingabe als neuer Kontakt, außer die Adresse ist schon im
Kontaktbuch (Exit-Status 1); birthdays: die der Karten, die bei den Kontakten aufbewahrt
sind, der nächste zuerst (--days N: nur die nächsten N Tage). Siehe kinfile-tool(1) für die
Einstellungen der Mail-Programme.
</translation>
    </message>
    <message>
        <source>--book needs a file name</source>
        <translation>--book braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--format needs vcard or csv</source>
        <translation>--format braucht vcard oder csv</translation>
    </message>
    <message>
        <source>--output needs a file name</source>
        <translation>--output braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>unbekannter Befehl %1</translation>
    </message>
    <message>
        <source>export takes no file; use --output FILE</source>
        <translation>export nimmt keine Datei; verwenden Sie --output FILE</translation>
    </message>
    <message>
        <source>a command is needed: import, export, sync, find, show, query, add-address or birthdays</source>
        <translation>ein Befehl wird benötigt: import, export, sync, find, show, query, add-address oder birthdays</translation>
    </message>
    <message>
        <source>import needs at least one file</source>
        <translation>import braucht mindestens eine Datei</translation>
    </message>
    <message>
        <source>export needs --format vcard, csv or ics</source>
        <translation>export braucht --format vcard, csv oder ics</translation>
    </message>
    <message>
        <source>created a new contact book %1</source>
        <translation>neues Kontaktbuch %1 angelegt</translation>
    </message>
    <message>
        <source>%1; see kinfile-tool --help</source>
        <translation>%1; siehe kinfile-tool --help</translation>
    </message>
    <message>
        <source>interrupted: nothing was imported, the book is as it was</source>
        <translation>unterbrochen: Es wurde nichts importiert, das Kontaktbuch ist wie zuvor</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>not imported: %1</source>
        <translation>nicht importiert: %1</translation>
    </message>
    <message>
        <source>kept apart: %1</source>
        <translation>getrennt aufgenommen: %1</translation>
    </message>
    <message>
        <source>Imported: %1</source>
        <translation>Importiert: %1</translation>
    </message>
    <message>
        <source>standard output cannot be written</source>
        <translation>die Standardausgabe kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1: cannot be written (%2)</source>
        <translation>%1: kann nicht geschrieben werden (%2)</translation>
    </message>
    <message>
        <source>interrupted: the export is not complete</source>
        <translation>unterbrochen: Der Export ist unvollständig</translation>
    </message>
    <message numerus="yes">
        <source>Exported: %n contacts.</source>
        <translation>
            <numerusform>Exportiert: %n Kontakt.</numerusform>
            <numerusform>Exportiert: %n Kontakte.</numerusform>
        </translation>
    </message>
</context>
</TS>
