<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::AddAddress</name>
    <message>
        <source>the message&apos;s header is larger than %1 KB; it is not read</source>
        <translation>la cabecera del mensaje ocupa más de %1 KB; no se lee</translation>
    </message>
    <message>
        <source>no mail message on standard input</source>
        <translation>no hay ningún mensaje de correo en la entrada estándar</translation>
    </message>
    <message>
        <source>the address %1 is longer than the %2 characters the book keeps for an e-mail address</source>
        <translation>la dirección %1 supera los %2 caracteres que la libreta guarda para una dirección de correo</translation>
    </message>
    <message>
        <source>created a new contact book %1</source>
        <translation>se creó una libreta de contactos nueva: %1</translation>
    </message>
    <message>
        <source>%1 is in the book already (%2)</source>
        <translation>%1 ya está en la libreta (%2)</translation>
    </message>
    <message>
        <source>added %1 &lt;%2&gt;</source>
        <translation>se añadió %1 &lt;%2&gt;</translation>
    </message>
    <message>
        <source>(cut to fit: %1)</source>
        <translation>(recortado para que quepa: %1)</translation>
    </message>
</context>
<context>
    <name>kinfile::Birthdays</name>
    <message>
        <source>(no name)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>today</source>
        <translation>hoy</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>mañana</translation>
    </message>
    <message numerus="yes">
        <source>in %n days</source>
        <translation>
            <numerusform>en %n día</numerusform>
            <numerusform>en %n días</numerusform>
        </translation>
    </message>
    <message>
        <source>Birthday of %1</source>
        <translation>Cumpleaños de %1</translation>
    </message>
</context>
<context>
    <name>kinfile::ContactOutput</name>
    <message>
        <source>the format has a { without its }</source>
        <translation>el formato tiene una { sin su }</translation>
    </message>
    <message>
        <source>the format names {%1}; it may name {Name} and the fields %2</source>
        <translation>el formato nombra {%1}; puede nombrar {Name} y los campos %2</translation>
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
        <translation>Uso:
  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]
  kinfile-tool [--book FILE] show [TEXT] [--field NAME]
  kinfile-tool [--book FILE] query [--no-first-line] TEXT
  kinfile-tool [--book FILE] add-address &lt; MESSAGE
  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]
Véase kinfile-tool --help.
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opción desconocida %1</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 necesita un valor</translation>
    </message>
    <message>
        <source>%1: there is no contact book here</source>
        <translation>%1: aquí no hay ninguna libreta de contactos</translation>
    </message>
    <message>
        <source>the search text is too long (at most %1 characters)</source>
        <translation>el texto de búsqueda es demasiado largo (%1 caracteres como máximo)</translation>
    </message>
    <message>
        <source>no field %1; the fields are %2</source>
        <translation>no existe el campo %1; los campos son %2</translation>
    </message>
    <message>
        <source>find needs one TEXT</source>
        <translation>find necesita un TEXT</translation>
    </message>
    <message>
        <source>show takes at most one TEXT</source>
        <translation>show admite como máximo un TEXT</translation>
    </message>
    <message>
        <source>--field needs a TEXT to look for</source>
        <translation>--field necesita un TEXT que buscar</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts match; this is the first of them (kinfile-tool find lists them all)</source>
        <translation>
            <numerusform>%n contacto coincide; este es el primero (kinfile-tool find los lista todos)</numerusform>
            <numerusform>%n contactos coinciden; este es el primero (kinfile-tool find los lista todos)</numerusform>
        </translation>
    </message>
    <message>
        <source>query needs one TEXT</source>
        <translation>query necesita un TEXT</translation>
    </message>
    <message>
        <source>Kinfile: no contact matches &quot;%1&quot;</source>
        <translation>Kinfile: ningún contacto coincide con «%1»</translation>
    </message>
    <message>
        <source>Kinfile: 1 contact matches &quot;%1&quot;</source>
        <translation>Kinfile: 1 contacto coincide con «%1»</translation>
    </message>
    <message numerus="yes">
        <source>Kinfile: %n contacts match &quot;%1&quot;</source>
        <translation>
            <numerusform>Kinfile: %n contacto coincide con «%1»</numerusform>
            <numerusform>Kinfile: %n contactos coinciden con «%1»</numerusform>
        </translation>
    </message>
    <message>
        <source>birthdays takes no TEXT</source>
        <translation>birthdays no admite TEXT</translation>
    </message>
    <message>
        <source>--days needs a number from 0 to 366</source>
        <translation>--days necesita un número de 0 a 366</translation>
    </message>
    <message>
        <source>--from needs a date as YYYY-MM-DD</source>
        <translation>--from necesita una fecha como YYYY-MM-DD</translation>
    </message>
    <message>
        <source>add-address reads the message on standard input and takes no TEXT</source>
        <translation>add-address lee el mensaje de la entrada estándar y no admite TEXT</translation>
    </message>
    <message>
        <source>standard output cannot be written</source>
        <translation>no se puede escribir en la salida estándar</translation>
    </message>
    <message>
        <source>nothing found</source>
        <translation>no se encontró nada</translation>
    </message>
    <message>
        <source>%1: cannot be written (%2)</source>
        <translation>%1: no se puede escribir (%2)</translation>
    </message>
    <message numerus="yes">
        <source>Exported: %n birthdays.</source>
        <translation>
            <numerusform>Exportado: %n cumpleaños.</numerusform>
            <numerusform>Exportados: %n cumpleaños.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kinfile::MailSender</name>
    <message>
        <source>the message has no From: line</source>
        <translation>el mensaje no tiene línea From:</translation>
    </message>
    <message>
        <source>the From: line names no address</source>
        <translation>la línea From: no indica ninguna dirección</translation>
    </message>
    <message>
        <source>the From: line&apos;s address %1 is not one a message can be sent to</source>
        <translation>la dirección %1 de la línea From: no es una a la que se pueda enviar un mensaje</translation>
    </message>
</context>
<context>
    <name>kinfile::SyncCommand</name>
    <message>
        <source>Password: </source>
        <translation>Contraseña: </translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 necesita un valor</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds</source>
        <translation>--timeout necesita un número de segundos</translation>
    </message>
    <message>
        <source>unknown option for sync: %1</source>
        <translation>opción desconocida para sync: %1</translation>
    </message>
    <message>
        <source>sync needs --url with the https:// (or http://) address of the address book or of its server</source>
        <translation>sync necesita --url con la dirección https:// (o http://) de la libreta de direcciones o de su servidor</translation>
    </message>
    <message>
        <source>leave the user name and password out of the address; use --user and --password-stdin</source>
        <translation>quite el nombre de usuario y la contraseña de la dirección; use --user y --password-stdin</translation>
    </message>
    <message>
        <source>the address begins with http://, which would send the password unprotected; use https://</source>
        <translation>la dirección empieza por http://, con lo que la contraseña se enviaría sin protección; use https://</translation>
    </message>
    <message>
        <source>%1 holds no certificate</source>
        <translation>%1 no contiene ningún certificado</translation>
    </message>
    <message>
        <source>a password is needed: give it on standard input with --password-stdin</source>
        <translation>se necesita una contraseña: indíquela en la entrada estándar con --password-stdin</translation>
    </message>
    <message>
        <source>the sync did not start</source>
        <translation>la sincronización no empezó</translation>
    </message>
    <message>
        <source>Address book: %1</source>
        <translation>Libreta de direcciones: %1</translation>
    </message>
    <message>
        <source>this book is synchronized with the address book %1, not with %2; add --switch-address-book to synchronize it with %2 from now on</source>
        <translation>esta libreta se sincroniza con la libreta de direcciones %1, no con %2; añada --switch-address-book para sincronizarla con %2 a partir de ahora</translation>
    </message>
    <message>
        <source>the sync did not finish; the next sync completes it</source>
        <translation>la sincronización no terminó; la siguiente la completará</translation>
    </message>
</context>
<context>
    <name>kinfile::SyncLauncher</name>
    <message>
        <source>%1 cannot be started (%2)</source>
        <translation>no se puede iniciar %1 (%2)</translation>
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
        <translation>Uso:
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

Importa contactos de archivos vCard (.vcf, .vcard: versiones 2.1, 3.0 y 4.0) y CSV a una
libreta de contactos de Kinfile, o exporta la libreta como vCard 3.0 o CSV. Cada archivo se
lee como vCard o CSV según lo que contiene, no según su nombre.

Opciones:
  --book FILE      la libreta de contactos; sin esta opción, la que abre el programa kinfile
                   junto a esta herramienta (véase kinfile(1)). Una libreta que aún no
                   existe se crea vacía.
  --update         reemplazar el contacto que representa una tarjeta (el que tiene el UID
                   de la tarjeta) cuando sus campos difieren, en lugar de omitir la tarjeta
  --format F       vcard, csv o ics (los cumpleaños como eventos anuales)
  --output FILE    escribir la exportación allí en lugar de en la salida estándar
  --url URL        la dirección de la libreta de direcciones CardDAV o la de su servidor
  --user NAME      el nombre de usuario en el servidor
  --password-stdin leer la contraseña de la primera línea de la entrada estándar
  --trust-certificate FILE   confiar en el certificado del servidor (PEM) de FILE
  --trust-fingerprint SHA256 confiar en el certificado del servidor con esta huella
  --timeout SECONDS          abandonar un servidor que calla durante este tiempo (180) o
                             que tarda cinco veces más en una petición
  --switch-address-book      sincronizar con la libreta de direcciones a la que lleva
                             --url, aunque la libreta se sincronizara antes con otra
  -h, --help       mostrar este texto
  --version        mostrar la versión

Una importación es una sola transacción: si falla o se interrumpe, la libreta queda como
estaba.
sync mantiene al día la libreta y una libreta de direcciones CardDAV, en ambos sentidos:
--url es la dirección de la libreta de direcciones o la de su servidor, donde entonces se
busca. La contraseña se lee de la entrada estándar (--password-stdin) o se pide en el
terminal; nunca se toma de la línea de órdenes. Un servidor cuyo certificado no es de
confianza para este equipo se rechaza, salvo que --trust-certificate indique su certificado
(PEM) o --trust-fingerprint su SHA-256.
Una sincronización interrumpida deja la libreta en buen estado, y la siguiente
sincronización la completa.
Un campo modificado en ambos lados toma el texto del servidor; el contacto local se conserva
como un segundo contacto, con un sufijo en su ciudad, y se nombra.
Estado de salida: 0 todo hecho; 1 hecho, pero algunas tarjetas o filas no se importaron, o
algunos contactos necesitan revisión tras una sincronización (cada uno se nombra en la
salida de error estándar); 2 nada hecho, o una sincronización sin terminar. find, show y
query: 0 encontrado, 1 ninguna coincidencia, 2 no hecho.
find: los contactos cuyo campo (cualquiera, o el de --field) empieza por TEXT, sin
distinguir mayúsculas de minúsculas, en el orden de la libreta; query: el formato de
consulta de mutt, TEXT en cualquier parte del nombre o de la dirección de correo;
add-address: el remitente del mensaje de correo de la entrada estándar como contacto nuevo,
salvo que la dirección ya esté en la libreta (estado de salida 1); birthdays: los de las
tarjetas guardadas con los contactos, el próximo primero (--days N: solo los próximos N
días). Véase kinfile-tool(1) para la configuración de los clientes de correo.
</translation>
    </message>
    <message>
        <source>--book needs a file name</source>
        <translation>--book necesita un nombre de archivo</translation>
    </message>
    <message>
        <source>--format needs vcard or csv</source>
        <translation>--format necesita vcard o csv</translation>
    </message>
    <message>
        <source>--output needs a file name</source>
        <translation>--output necesita un nombre de archivo</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opción desconocida %1</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>orden desconocida %1</translation>
    </message>
    <message>
        <source>export takes no file; use --output FILE</source>
        <translation>export no admite archivos; use --output FILE</translation>
    </message>
    <message>
        <source>a command is needed: import, export, sync, find, show, query, add-address or birthdays</source>
        <translation>se necesita una orden: import, export, sync, find, show, query, add-address o birthdays</translation>
    </message>
    <message>
        <source>import needs at least one file</source>
        <translation>import necesita al menos un archivo</translation>
    </message>
    <message>
        <source>export needs --format vcard, csv or ics</source>
        <translation>export necesita --format vcard, csv o ics</translation>
    </message>
    <message>
        <source>created a new contact book %1</source>
        <translation>se creó una libreta de contactos nueva: %1</translation>
    </message>
    <message>
        <source>%1; see kinfile-tool --help</source>
        <translation>%1; véase kinfile-tool --help</translation>
    </message>
    <message>
        <source>interrupted: nothing was imported, the book is as it was</source>
        <translation>interrumpido: no se importó nada, la libreta sigue como estaba</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>aviso: %1</translation>
    </message>
    <message>
        <source>not imported: %1</source>
        <translation>no importado: %1</translation>
    </message>
    <message>
        <source>kept apart: %1</source>
        <translation>guardado aparte: %1</translation>
    </message>
    <message>
        <source>Imported: %1</source>
        <translation>Importado: %1</translation>
    </message>
    <message>
        <source>standard output cannot be written</source>
        <translation>no se puede escribir en la salida estándar</translation>
    </message>
    <message>
        <source>%1: cannot be written (%2)</source>
        <translation>%1: no se puede escribir (%2)</translation>
    </message>
    <message>
        <source>interrupted: the export is not complete</source>
        <translation>interrumpido: la exportación no está completa</translation>
    </message>
    <message numerus="yes">
        <source>Exported: %n contacts.</source>
        <translation>
            <numerusform>Exportado: %n contacto.</numerusform>
            <numerusform>Exportados: %n contactos.</numerusform>
        </translation>
    </message>
</context>
</TS>
