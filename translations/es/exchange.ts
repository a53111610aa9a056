<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::ContactExchange</name>
    <message>
        <source>the card has no name</source>
        <translation>la tarjeta no tiene nombre</translation>
    </message>
    <message>
        <source>another contact has the same last name, first name, area code and city; this one was kept with the city &quot;%1&quot;</source>
        <translation>otro contacto tiene los mismos apellidos, nombre, prefijo y ciudad; este se guardó con la ciudad «%1»</translation>
    </message>
    <message>
        <source>the contact with this card&apos;s UID is in the book already, with other fields; an update replaces it</source>
        <translation>el contacto con el UID de esta tarjeta ya está en la libreta, con otros campos; una actualización lo reemplaza</translation>
    </message>
    <message>
        <source>no vCard in the file</source>
        <translation>no hay ninguna vCard en el archivo</translation>
    </message>
    <message>
        <source>neither a vCard nor a CSV file with a header of contact columns</source>
        <translation>no es una vCard ni un archivo CSV con una cabecera de columnas de contactos</translation>
    </message>
    <message>
        <source>the lines before the header (line %1) were left out</source>
        <translation>se omitieron las líneas anteriores a la cabecera (línea %1)</translation>
    </message>
    <message>
        <source>Cancelled: nothing was imported.</source>
        <translation>Cancelado: no se importó nada.</translation>
    </message>
    <message numerus="yes">
        <source>%1 added</source>
        <translation>
            <numerusform>%1 añadido</numerusform>
            <numerusform>%1 añadidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 updated</source>
        <translation>
            <numerusform>%1 actualizado</numerusform>
            <numerusform>%1 actualizados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 skipped</source>
        <translation>
            <numerusform>%1 omitido</numerusform>
            <numerusform>%1 omitidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 in the book already</source>
        <translation>
            <numerusform>%1 ya estaba en la libreta</numerusform>
            <numerusform>%1 ya estaban en la libreta</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 kept apart by a number after the city</source>
        <translation>
            <numerusform>%1 distinguido con un número tras la ciudad</numerusform>
            <numerusform>%1 distinguidos con un número tras la ciudad</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 photos, logos, sounds or keys left out</source>
        <translation>
            <numerusform>%1 foto, logotipo, sonido o clave omitido</numerusform>
            <numerusform>%1 fotos, logotipos, sonidos o claves omitidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 values kept only in Comments</source>
        <translation>
            <numerusform>%1 valor guardado solo en Comentarios</numerusform>
            <numerusform>%1 valores guardados solo en Comentarios</numerusform>
        </translation>
    </message>
    <message>
        <source>columns kept in Comments: %1</source>
        <translation>columnas guardadas en Comentarios: %1</translation>
    </message>
    <message>
        <source>%1 is not a contact book: the table Person has no field %2.</source>
        <translation>%1 no es una libreta de contactos: la tabla Person no tiene el campo %2.</translation>
    </message>
    <message>
        <source>%1 is not a contact book: it has no table Person.</source>
        <translation>%1 no es una libreta de contactos: no tiene la tabla Person.</translation>
    </message>
    <message>
        <source>%1: is a folder; give the contact files in it</source>
        <translation>%1: es una carpeta; indique los archivos de contactos que contiene</translation>
    </message>
    <message>
        <source>%1: cannot be read</source>
        <translation>%1: no se puede leer</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: no se puede leer (%2)</translation>
    </message>
    <message>
        <source>Writing failed: %1</source>
        <translation>Error al escribir: %1</translation>
    </message>
</context>
<context>
    <name>kinfile::CsvReader</name>
    <message>
        <source>the text is not valid UTF-8; fields that are not were read as Latin-1</source>
        <translation>el texto no es UTF-8 válido; los campos que no lo son se leyeron como Latin-1</translation>
    </message>
    <message>
        <source>row %1: a quote opened on line %2 never closes; the rows after that line were read as if it closed there</source>
        <translation>fila %1: unas comillas abiertas en la línea %2 nunca se cierran; las filas posteriores a esa línea se leyeron como si se cerraran allí</translation>
    </message>
    <message>
        <source>a quoted field has no closing quote; the file ends inside it</source>
        <translation>un campo entre comillas no tiene comillas de cierre; el archivo termina dentro de él</translation>
    </message>
    <message>
        <source>a field longer than %1 MB was cut short</source>
        <translation>un campo de más de %1 MB se recortó</translation>
    </message>
</context>
<context>
    <name>kinfile::ExchangeProblem</name>
    <message>
        <source>line %1: </source>
        <translation>línea %1: </translation>
    </message>
</context>
<context>
    <name>kinfile::VCardReader</name>
    <message>
        <source>the %1 text is not valid UTF-8; it was read as Latin-1</source>
        <translation>el texto de %1 no es UTF-8 válido; se leyó como Latin-1</translation>
    </message>
    <message>
        <source>the character set %1 is not known; the %2 text was read as Latin-1</source>
        <translation>el juego de caracteres %1 es desconocido; el texto de %2 se leyó como Latin-1</translation>
    </message>
    <message>
        <source>text outside a card was left out (up to the next BEGIN:VCARD)</source>
        <translation>se omitió texto fuera de una tarjeta (hasta el siguiente BEGIN:VCARD)</translation>
    </message>
    <message>
        <source>the card has no END (another card begins at line %1)</source>
        <translation>la tarjeta no tiene END (otra tarjeta empieza en la línea %1)</translation>
    </message>
    <message>
        <source>the card has no END (the file ends inside it)</source>
        <translation>la tarjeta no tiene END (el archivo termina dentro de ella)</translation>
    </message>
    <message>
        <source>a property longer than %1 MB was left out</source>
        <translation>se omitió una propiedad de más de %1 MB</translation>
    </message>
    <message>
        <source>a line that is not a property was left out: &quot;%1&quot;</source>
        <translation>se omitió una línea que no es una propiedad: «%1»</translation>
    </message>
</context>
</TS>
