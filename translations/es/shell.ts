<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::CreateContactDatabase</name>
    <message>
        <source>The database file is not present.</source>
        <translation>El archivo de base de datos no existe.</translation>
    </message>
    <message>
        <source>Creating new datbase.</source>
        <translation>Se creará una base de datos nueva.</translation>
    </message>
    <message>
        <source>A new contact book could not be created in the folder %1.</source>
        <translation>No se ha podido crear una libreta de contactos nueva en la carpeta %1.</translation>
    </message>
    <message>
        <source>Kinfile will close. Make sure the folder can be written and the disk has room, then start it again.</source>
        <translation>Kinfile se cerrará. Compruebe que se puede escribir en la carpeta y que queda espacio en el disco, y vuelva a iniciarlo.</translation>
    </message>
    <message>
        <source>The new contact book is kept in the folder %1.</source>
        <translation>La libreta de contactos nueva se guarda en la carpeta %1.</translation>
    </message>
</context>
<context>
    <name>kinfile::ModuleLibraries</name>
    <message>
        <source>Kinfile could not load the part that shows the help (%1).</source>
        <translation>Kinfile no ha podido cargar la parte que muestra la ayuda (%1).</translation>
    </message>
    <message>
        <source>Kinfile could not load the part that prints the reports (%1).</source>
        <translation>Kinfile no ha podido cargar la parte que imprime los informes (%1).</translation>
    </message>
    <message>
        <source>Kinfile could not load the part that dials the telephone (%1).</source>
        <translation>Kinfile no ha podido cargar la parte que marca el teléfono (%1).</translation>
    </message>
    <message>
        <source>Kinfile could not load the part that synchronizes the contacts (%1).</source>
        <translation>Kinfile no ha podido cargar la parte que sincroniza los contactos (%1).</translation>
    </message>
    <message>
        <source>Install Kinfile again to put it back.</source>
        <translation>Vuelva a instalar Kinfile para recuperarla.</translation>
    </message>
    <message>
        <source>It has no function %1, so it is not a part of Kinfile.</source>
        <translation>No tiene la función %1, así que no es una parte de Kinfile.</translation>
    </message>
    <message>
        <source>It belongs to another version of Kinfile.</source>
        <translation>Pertenece a otra versión de Kinfile.</translation>
    </message>
</context>
<context>
    <name>kinfile::Shell</name>
    <message>
        <source>The database file %1 is a link to %2, which is not there.</source>
        <translation>El archivo de base de datos %1 es un enlace a %2, que no existe.</translation>
    </message>
    <message>
        <source>Put the contact book back at %1, or remove the link to start a new book, then start Kinfile again.</source>
        <translation>Vuelva a poner la libreta de contactos en %1, o quite el enlace para empezar una libreta nueva, y vuelva a iniciar Kinfile.</translation>
    </message>
    <message>
        <source>The database file is not present, and the backup %1 could not be put back in its place.</source>
        <translation>El archivo de base de datos no existe y no se ha podido poner en su lugar la copia de seguridad %1.</translation>
    </message>
    <message>
        <source>Kinfile will close and leave both files as they are.</source>
        <translation>Kinfile se cerrará y dejará ambos archivos como están.</translation>
    </message>
    <message>
        <source>The database file is not present.</source>
        <translation>El archivo de base de datos no existe.</translation>
    </message>
    <message>
        <source>Your contacts have been restored from the backup kinfile.bak.</source>
        <translation>Sus contactos se han restaurado desde la copia de seguridad kinfile.bak.</translation>
    </message>
    <message>
        <source>The contact book has changed, and the contact on the screen has changes that are not saved.</source>
        <translation>La libreta de contactos ha cambiado y el contacto de la pantalla tiene cambios sin guardar.</translation>
    </message>
    <message>
        <source>Click Update to save them or Refresh to drop them and see the book as it is now.</source>
        <translation>Haga clic en Actualizar para guardarlos o en Recargar para descartarlos y ver la libreta tal como está ahora.</translation>
    </message>
</context>
</TS>
