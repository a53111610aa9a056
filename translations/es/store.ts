<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::BookFolder</name>
    <message>
        <source>The folder %1 could not be made: %2.</source>
        <translation>No se pudo crear la carpeta %1: %2.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made: %2: %3.</source>
        <translation>No se pudo crear la carpeta %1: %2: %3.</translation>
    </message>
</context>
<context>
    <name>kinfile::ContactFields</name>
    <message>
        <source>(no name)</source>
        <translation>(sin nombre)</translation>
    </message>
</context>
<context>
    <name>kinfile::FieldCaptions</name>
    <message>
        <source>First Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>M.I</source>
        <translation>Inic.</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Apellidos</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>C.P.</translation>
    </message>
    <message>
        <source>E-mail </source>
        <translation>Correo </translation>
    </message>
    <message>
        <source>Area Code</source>
        <translation>Prefijo</translation>
    </message>
    <message>
        <source>Data Phone</source>
        <translation>Tel. datos</translation>
    </message>
    <message>
        <source>Voice Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
</context>
<context>
    <name>kinfile::RepairDatabase</name>
    <message>
        <source>Not read by Repair: %1</source>
        <extracomment>A line of the repaired contact&apos;s Comments, followed by the names of its fields.</extracomment>
        <translation>No leído al reparar: %1</translation>
    </message>
</context>
<context>
    <name>kinfile::StoreError</name>
    <message>
        <source>The table %1 has no field %2.</source>
        <translation>La tabla %1 no tiene ningún campo %2.</translation>
    </message>
    <message>
        <source>The key field %1 is not among the fields written.</source>
        <translation>El campo de clave %1 no está entre los campos escritos.</translation>
    </message>
    <message>
        <source>The key is not among the fields written.</source>
        <translation>La clave no está entre los campos escritos.</translation>
    </message>
    <message>
        <source>A contact has no field %1.</source>
        <translation>Un contacto no tiene ningún campo %1.</translation>
    </message>
    <message>
        <source>the field name has no closing bracket</source>
        <translation>al nombre del campo le falta el corchete de cierre</translation>
    </message>
    <message>
        <source>the condition does not begin with a field name</source>
        <translation>la condición no empieza con un nombre de campo</translation>
    </message>
    <message>
        <source>the field name is not followed by Like</source>
        <translation>el nombre del campo no va seguido de Like</translation>
    </message>
    <message>
        <source>Like is not followed by a quoted pattern</source>
        <translation>Like no va seguido de un patrón entre comillas</translation>
    </message>
    <message>
        <source>the pattern has no closing quote</source>
        <translation>al patrón le faltan las comillas de cierre</translation>
    </message>
    <message>
        <source>there is text after the pattern</source>
        <translation>hay texto después del patrón</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 no es un archivo.</translation>
    </message>
    <message>
        <source>%1 is open for reading only: the file or its folder cannot be written.</source>
        <translation>%1 está abierto solo para lectura: no se puede escribir en el archivo ni en su carpeta.</translation>
    </message>
    <message>
        <source>There is no table %1 in %2.</source>
        <translation>No hay ninguna tabla %1 en %2.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2: %3</source>
        <translation>No se pudo cambiar el nombre de %1 a %2: %3</translation>
    </message>
    <message>
        <source>Compacting %1: %2</source>
        <translation>Al compactar %1: %2</translation>
    </message>
    <message>
        <source>%1 could not be written to the disk.</source>
        <translation>No se pudo escribir %1 en el disco.</translation>
    </message>
    <message>
        <source>The table of contacts does not have the fields and key of a contact book.</source>
        <translation>La tabla de contactos no tiene los campos ni la clave de una libreta de contactos.</translation>
    </message>
    <message>
        <source>The damaged file %1 could not be kept as %2, so it has been left as it was.</source>
        <translation>No se pudo conservar el archivo dañado %1 como %2, así que se ha dejado como estaba.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2, so the damaged file has been left as it was.</source>
        <translation>No se pudo cambiar el nombre de %1 a %2, así que el archivo dañado se ha dejado como estaba.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>No se pudo leer %1: %2</translation>
    </message>
    <message>
        <source>No contact could be read from %1, so it has been left as it was.</source>
        <translation>No se pudo leer ningún contacto de %1, así que se ha dejado como estaba.</translation>
    </message>
    <message>
        <source>%1 could not be copied to %2.</source>
        <translation>No se pudo copiar %1 en %2.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2.</source>
        <translation>No se pudo cambiar el nombre de %1 a %2.</translation>
    </message>
    <message>
        <source>A search text with * before other characters may be at most %1 characters long.</source>
        <translation>Un texto de búsqueda con * delante de otros caracteres puede tener como máximo %1 caracteres.</translation>
    </message>
    <message>
        <source>The table %1 has no fields.</source>
        <translation>La tabla %1 no tiene campos.</translation>
    </message>
    <message>
        <source>The index of %1 names a record that the table does not hold.</source>
        <translation>El índice de %1 hace referencia a un registro que la tabla no contiene.</translation>
    </message>
    <message>
        <source>No record has been saved yet.</source>
        <translation>Todavía no se ha guardado ningún registro.</translation>
    </message>
    <message>
        <source>There is no record after the end.</source>
        <translation>No hay ningún registro después del final.</translation>
    </message>
    <message>
        <source>There is no record before the beginning.</source>
        <translation>No hay ningún registro antes del principio.</translation>
    </message>
    <message>
        <source>The field %1 holds at most %2 characters.</source>
        <translation>El campo %1 admite como máximo %2 caracteres.</translation>
    </message>
    <message>
        <source>The field %1 may not be empty.</source>
        <translation>El campo %1 no puede estar vacío.</translation>
    </message>
    <message>
        <source>Changed since it was read: %1.</source>
        <translation>Modificado desde que se leyó: %1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid field name.</source>
        <translation>«%1» no es un nombre de campo válido.</translation>
    </message>
    <message>
        <source>The text field %1 needs a size from 1 to 255.</source>
        <translation>El campo de texto %1 necesita un tamaño de 1 a 255.</translation>
    </message>
    <message>
        <source>The field %1 has an unknown type code %2.</source>
        <translation>El campo %1 tiene el código de tipo desconocido %2.</translation>
    </message>
    <message>
        <source>The table %1 has a field %2 already.</source>
        <translation>La tabla %1 ya tiene un campo %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid index name.</source>
        <translation>«%1» no es un nombre de índice válido.</translation>
    </message>
    <message>
        <source>The index %1 has no fields.</source>
        <translation>El índice %1 no tiene campos.</translation>
    </message>
    <message>
        <source>The table %1 has a primary index already.</source>
        <translation>La tabla %1 ya tiene un índice principal.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid table name.</source>
        <translation>«%1» no es un nombre de tabla válido.</translation>
    </message>
    <message>
        <source>The index %1 names a field %2 that the table %3 does not have.</source>
        <translation>El índice %1 nombra un campo %2 que la tabla %3 no tiene.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a locale of the form ;LANGID=...</source>
        <translation>«%1» no es una configuración regional de la forma ;LANGID=...</translation>
    </message>
    <message>
        <source>Database options are not supported: %1</source>
        <translation>No se admiten opciones de base de datos: %1</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>La carpeta %1 no existe.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written.</source>
        <translation>No se puede escribir en la carpeta %1.</translation>
    </message>
    <message>
        <source>There is no current record.</source>
        <translation>No hay ningún registro actual.</translation>
    </message>
    <message>
        <source>The record was not saved: another record already has the same key.</source>
        <translation>El registro no se guardó: otro registro ya tiene la misma clave.</translation>
    </message>
    <message>
        <source>The database file cannot be found.</source>
        <translation>No se encuentra el archivo de la base de datos.</translation>
    </message>
    <message>
        <source>The record was not saved: a field of the primary key is empty.</source>
        <translation>El registro no se guardó: un campo de la clave principal está vacío.</translation>
    </message>
    <message>
        <source>The record was not saved: a text is too long for its field.</source>
        <translation>El registro no se guardó: un texto es demasiado largo para su campo.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>No hay espacio suficiente en el disco.</translation>
    </message>
    <message>
        <source>The database file could not be read or written.</source>
        <translation>No se pudo leer ni escribir el archivo de la base de datos.</translation>
    </message>
    <message>
        <source>The database file is damaged.</source>
        <translation>El archivo de la base de datos está dañado.</translation>
    </message>
    <message>
        <source>The database file cannot be written.</source>
        <translation>No se puede escribir en el archivo de la base de datos.</translation>
    </message>
    <message>
        <source>The search names a field that the table does not have.</source>
        <translation>La búsqueda nombra un campo que la tabla no tiene.</translation>
    </message>
    <message>
        <source>The search condition cannot be read.</source>
        <translation>No se puede interpretar la condición de búsqueda.</translation>
    </message>
    <message>
        <source>The database does not hold the table of contacts.</source>
        <translation>La base de datos no contiene la tabla de contactos.</translation>
    </message>
    <message>
        <source>The bookmark does not name a record of this record set.</source>
        <translation>El marcador no corresponde a ningún registro de este conjunto de registros.</translation>
    </message>
    <message>
        <source>The record has been deleted.</source>
        <translation>El registro se ha eliminado.</translation>
    </message>
    <message>
        <source>Another program changed the record since it was read.</source>
        <translation>Otro programa ha modificado el registro desde que se leyó.</translation>
    </message>
    <message>
        <source>A database file of that name exists already.</source>
        <translation>Ya existe un archivo de base de datos con ese nombre.</translation>
    </message>
    <message>
        <source>The database file is locked by another program.</source>
        <translation>Otro programa tiene bloqueado el archivo de la base de datos.</translation>
    </message>
    <message>
        <source>No field or table of that name exists.</source>
        <translation>No existe ningún campo ni tabla con ese nombre.</translation>
    </message>
    <message>
        <source>The file is not a database that this program can read.</source>
        <translation>El archivo no es una base de datos que este programa pueda leer.</translation>
    </message>
    <message>
        <source>No database is open.</source>
        <translation>No hay ninguna base de datos abierta.</translation>
    </message>
    <message>
        <source>The table or field definition is not valid.</source>
        <translation>La definición de la tabla o del campo no es válida.</translation>
    </message>
    <message>
        <source>The database engine reported a failure.</source>
        <translation>El motor de base de datos ha informado de un error.</translation>
    </message>
    <message>
        <source>Database error %1.</source>
        <translation>Error de base de datos %1.</translation>
    </message>
    <message>
        <source>The contact book %1 cannot be found.</source>
        <translation>No se encuentra la libreta de contactos %1.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk of the contact book %1.</source>
        <translation>No hay espacio suficiente en el disco de la libreta de contactos %1.</translation>
    </message>
    <message>
        <source>The contact book %1 could not be read or written.</source>
        <translation>No se pudo leer ni escribir la libreta de contactos %1.</translation>
    </message>
    <message>
        <source>The contact book %1 is damaged.</source>
        <translation>La libreta de contactos %1 está dañada.</translation>
    </message>
    <message>
        <source>The contact book %1 is read-only: its contacts can be viewed, found and printed, but no change to it can be saved.</source>
        <translation>La libreta de contactos %1 es de solo lectura: sus contactos se pueden ver, buscar e imprimir, pero no se puede guardar ningún cambio en ella.</translation>
    </message>
    <message>
        <source>The contact book %1 is in use by another program (or another copy of Kinfile). Try again when it has finished.</source>
        <translation>Otro programa (u otra copia de Kinfile) está usando la libreta de contactos %1. Vuelva a intentarlo cuando haya terminado.</translation>
    </message>
    <message>
        <source>The file %1 is not a contact book that Kinfile can read.</source>
        <translation>El archivo %1 no es una libreta de contactos que Kinfile pueda leer.</translation>
    </message>
    <message>
        <source>The file %1 holds no table of contacts.</source>
        <translation>El archivo %1 no contiene ninguna tabla de contactos.</translation>
    </message>
    <message>
        <source>The contact book %1 is not open, so no contact can be shown or changed. Click Refresh to open it again.</source>
        <translation>La libreta de contactos %1 no está abierta, así que no se puede mostrar ni modificar ningún contacto. Haga clic en «Recargar» para volver a abrirla.</translation>
    </message>
</context>
</TS>
