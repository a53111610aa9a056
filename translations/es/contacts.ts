<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::ContactTransfer</name>
    <message numerus="yes">
        <source>... and %Ln more.</source>
        <translation>
            <numerusform>... y %Ln línea más.</numerusform>
            <numerusform>... y %Ln líneas más.</numerusform>
        </translation>
    </message>
    <message>
        <source>Kinfile: Import Contacts</source>
        <translation>Kinfile: Importar contactos</translation>
    </message>
    <message>
        <source>Contacts (*.vcf *.vcard *.csv)</source>
        <translation>Contactos (*.vcf *.vcard *.csv)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Kinfile: Export Contacts</source>
        <translation>Kinfile: Exportar contactos</translation>
    </message>
    <message>
        <source>contacts.vcf</source>
        <extracomment>The file name the export proposes; a missing .vcf or .csv is added.</extracomment>
        <translation>contactos.vcf</translation>
    </message>
    <message>
        <source>The contact on the screen has changes that are not saved.</source>
        <translation>El contacto de la pantalla tiene cambios sin guardar.</translation>
    </message>
    <message>
        <source>Click Update to save them or Refresh to drop them, then import again.</source>
        <translation>Haga clic en Actualizar para guardarlos o en Recargar para descartarlos, y luego vuelva a importar.</translation>
    </message>
    <message>
        <source>Nothing was imported.</source>
        <translation>No se ha importado nada.</translation>
    </message>
    <message>
        <source>Importing contacts...</source>
        <translation>Importando contactos...</translation>
    </message>
    <message>
        <source>The import was cancelled: the contact book is as it was.</source>
        <translation>La importación se ha cancelado: la libreta de contactos sigue como estaba.</translation>
    </message>
    <message>
        <source>Import Contacts: %1</source>
        <translation>Importar contactos: %1</translation>
    </message>
    <message>
        <source>Not imported:</source>
        <translation>No importado:</translation>
    </message>
    <message>
        <source>Kept apart:</source>
        <translation>Guardado aparte:</translation>
    </message>
    <message>
        <source>Read only in part:</source>
        <translation>Leído solo en parte:</translation>
    </message>
    <message>
        <source>One contact of the files is in the book already, with other fields. Replace it with the file&apos;s?</source>
        <translation>Un contacto de los archivos ya está en la libreta, con otros campos. ¿Desea sustituirlo por el del archivo?</translation>
    </message>
    <message numerus="yes">
        <source>%Ln contacts of the files are in the book already, with other fields. Replace them with the files&apos;?</source>
        <translation>
            <numerusform>%Ln contacto de los archivos ya está en la libreta, con otros campos. ¿Desea sustituirlo por el de los archivos?</numerusform>
            <numerusform>%Ln contactos de los archivos ya están en la libreta, con otros campos. ¿Desea sustituirlos por los de los archivos?</numerusform>
        </translation>
    </message>
    <message>
        <source>The contact book could not be read again.</source>
        <translation>No se ha podido volver a leer la libreta de contactos.</translation>
    </message>
    <message>
        <source>The contacts were not exported.</source>
        <translation>Los contactos no se han exportado.</translation>
    </message>
    <message>
        <source>Exporting contacts...</source>
        <translation>Exportando contactos...</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>The export was cancelled: no file was written.</source>
        <translation>La exportación se ha cancelado: no se ha escrito ningún archivo.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %Ln contacts to %1.</source>
        <translation>
            <numerusform>Se ha exportado %Ln contacto a %1.</numerusform>
            <numerusform>Se han exportado %Ln contactos a %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>kinfile::DataControl</name>
    <message>
        <source>First record</source>
        <translation>Primer registro</translation>
    </message>
    <message>
        <source>Previous record</source>
        <translation>Registro anterior</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Registro siguiente</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Último registro</translation>
    </message>
    <message>
        <source>First contact</source>
        <translation>Primer contacto</translation>
    </message>
    <message>
        <source>Previous contact</source>
        <translation>Contacto anterior</translation>
    </message>
    <message>
        <source>Next contact</source>
        <translation>Contacto siguiente</translation>
    </message>
    <message>
        <source>Last contact</source>
        <translation>Último contacto</translation>
    </message>
    <message>
        <source>The table %1 has no field %2.</source>
        <translation>La tabla %1 no tiene el campo %2.</translation>
    </message>
    <message>
        <source>The contact %1 was not saved: %2</source>
        <translation>El contacto %1 no se ha guardado: %2</translation>
    </message>
    <message>
        <source>Tools, Repair Database rebuilds the book with every field and keeps what it holds.</source>
        <translation>Herramientas, Reparar base de datos reconstruye la libreta con todos los campos y conserva lo que contiene.</translation>
    </message>
    <message>
        <source>no contact is shown to hold what you typed. It is still on the screen: click Update to store it as a new contact, or Refresh to drop it.</source>
        <translation>no se muestra ningún contacto que pueda guardar lo que ha escrito. Sigue en la pantalla: haga clic en Actualizar para guardarlo como contacto nuevo, o en Recargar para descartarlo.</translation>
    </message>
    <message>
        <source>another program has removed it from the book. What you typed is still on the screen: click Add to store it as a new contact, then Update.</source>
        <translation>otro programa lo ha quitado de la libreta. Lo que ha escrito sigue en la pantalla: haga clic en Añadir para guardarlo como contacto nuevo y luego en Actualizar.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 y %2</translation>
    </message>
    <message>
        <source>another program changed its %1 since it was shown. What you typed is still on the screen: click Refresh to see the other version instead, or save again to replace it with yours.</source>
        <translation>otro programa ha cambiado %1 desde que se mostró. Lo que ha escrito sigue en la pantalla: haga clic en Recargar para ver la otra versión, o guarde de nuevo para sustituirla por la suya.</translation>
    </message>
    <message>
        <source>fields</source>
        <translation>algunos de sus campos</translation>
    </message>
</context>
<context>
    <name>kinfile::DatabaseMaintenance</name>
    <message>
        <source>The contact book %1 could not be opened again.</source>
        <translation>No se ha podido volver a abrir la libreta de contactos %1.</translation>
    </message>
    <message>
        <source>The contact book was not compacted.</source>
        <translation>La libreta de contactos no se ha compactado.</translation>
    </message>
    <message>
        <source>The backup %1 may be the only good copy of your contacts, so it has been kept.</source>
        <translation>La copia de seguridad %1 puede ser la única copia buena de sus contactos, por eso se ha conservado.</translation>
    </message>
    <message>
        <source>The contact book was not compacted: it could not be renamed to %1.</source>
        <translation>La libreta de contactos no se ha compactado: no se ha podido cambiar su nombre a %1.</translation>
    </message>
    <message>
        <source>The old backup could not be deleted.</source>
        <translation>No se ha podido eliminar la copia de seguridad anterior.</translation>
    </message>
    <message>
        <source>The file or its folder cannot be written.</source>
        <translation>No se puede escribir en el archivo o en su carpeta.</translation>
    </message>
    <message>
        <source>The contact book could not be compacted. Your contacts are safe in %1, which is open now; Kinfile puts it back as the book when it next starts.</source>
        <translation>No se ha podido compactar la libreta de contactos. Sus contactos están a salvo en %1, que ahora está abierto; Kinfile lo volverá a poner como libreta la próxima vez que se inicie.</translation>
    </message>
    <message>
        <source>The contact book was compacted but could not be opened again.</source>
        <translation>La libreta de contactos se ha compactado, pero no se ha podido volver a abrir.</translation>
    </message>
    <message>
        <source>The contact book was not repaired.</source>
        <translation>La libreta de contactos no se ha reparado.</translation>
    </message>
    <message>
        <source>The contact book could not be repaired.</source>
        <translation>No se ha podido reparar la libreta de contactos.</translation>
    </message>
    <message>
        <source>The contact book was repaired but could not be opened again.</source>
        <translation>La libreta de contactos se ha reparado, pero no se ha podido volver a abrir.</translation>
    </message>
    <message numerus="yes">
        <source>The contact book has been rebuilt with %n contacts: %1 came back whole, %2 in part and %3 not at all.</source>
        <translation>
            <numerusform>La libreta de contactos se ha reconstruido con %n contacto: recuperados por completo, %1; en parte, %2; perdidos, %3.</numerusform>
            <numerusform>La libreta de contactos se ha reconstruido con %n contactos: recuperados por completo, %1; en parte, %2; perdidos, %3.</numerusform>
        </translation>
    </message>
    <message>
        <source>A contact that came back in part says in its Comments which of its fields could not be read.</source>
        <translation>Un contacto recuperado en parte indica en sus Comentarios qué campos no se han podido leer.</translation>
    </message>
    <message>
        <source>The file as it was before the repair has been kept as %1.</source>
        <translation>El archivo tal como estaba antes de la reparación se ha conservado como %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n texts were too long for their fields; each is kept whole in the contact&apos;s Comments.</source>
        <translation>
            <numerusform>%n texto era demasiado largo para su campo; se conserva entero en los Comentarios del contacto.</numerusform>
            <numerusform>%n textos eran demasiado largos para sus campos; cada uno se conserva entero en los Comentarios del contacto.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n values of columns that the book has no field for are kept in the contacts&apos; Comments.</source>
        <translation>
            <numerusform>%n valor de columnas para las que la libreta no tiene campo se conserva en los Comentarios de los contactos.</numerusform>
            <numerusform>%n valores de columnas para las que la libreta no tiene campo se conservan en los Comentarios de los contactos.</numerusform>
        </translation>
    </message>
    <message>
        <source>These tables could not be read and are only in the kept file: %1.</source>
        <translation>Estas tablas no se han podido leer y solo están en el archivo conservado: %1.</translation>
    </message>
</context>
<context>
    <name>kinfile::SlotRules</name>
    <message>
        <source>Record: %1</source>
        <translation>Registro: %1</translation>
    </message>
</context>
<context>
    <name>kinfile::StoreFailure</name>
    <message>
        <source>area code %1</source>
        <translation>prefijo %1</translation>
    </message>
    <message>
        <source>with no name</source>
        <translation>sin nombre</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>«%1»</translation>
    </message>
    <message>
        <source>another contact already has this last name, first name, area code and city.</source>
        <translation>otro contacto ya tiene estos apellidos, nombre, prefijo y ciudad.</translation>
    </message>
    <message>
        <source>none of its last name, first name, area code and city may be empty.</source>
        <translation>ni los apellidos, ni el nombre, ni el prefijo ni la ciudad pueden estar vacíos.</translation>
    </message>
    <message>
        <source>a text is longer than its field holds.</source>
        <translation>un texto es más largo de lo que admite su campo.</translation>
    </message>
</context>
<context>
    <name>kinfile::frmFind</name>
    <message>
        <source>Kinfile: Find</source>
        <translation>Kinfile: Buscar</translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation>Texto a buscar</translation>
    </message>
    <message>
        <source>Choose a field to search</source>
        <translation>Elija el campo de búsqueda</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Middle Initial</source>
        <translation>Inicial 2.º nombre</translation>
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
        <source>Zip Code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Area Code</source>
        <translation>Prefijo</translation>
    </message>
    <message>
        <source>Voice Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Data/Fax Phone</source>
        <translation>Teléfono de datos/fax</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
</context>
<context>
    <name>kinfile::frmKinfile</name>
    <message>
        <source>Click the arrows to move through your records</source>
        <translation>Pulse las flechas para moverse por sus registros</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Aña&amp;dir</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Recargar</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>Ac&amp;tualizar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Print Reports...</source>
        <translation>Imprimir informes...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Herramientas</translation>
    </message>
    <message>
        <source>Dialer Setup</source>
        <translation>Configurar marcador</translation>
    </message>
    <message>
        <source>Dial Phone Number</source>
        <translation>Marcar número</translation>
    </message>
    <message>
        <source>Compact Database</source>
        <translation>Compactar base de datos</translation>
    </message>
    <message>
        <source>Repair Database</source>
        <translation>Reparar base de datos</translation>
    </message>
    <message>
        <source>Import Contacts...</source>
        <translation>Importar contactos...</translation>
    </message>
    <message>
        <source>Export Contacts...</source>
        <translation>Exportar contactos...</translation>
    </message>
    <message>
        <source>Synchronize Contacts...</source>
        <translation>Sincronizar contactos...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Contenido</translation>
    </message>
    <message>
        <source>&amp;Search for Help On...</source>
        <translation>&amp;Buscar ayuda sobre...</translation>
    </message>
    <message>
        <source>Help On &amp;Using Help</source>
        <translation>&amp;Uso de la Ayuda</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Acerca de</translation>
    </message>
    <message>
        <source>The contact %1 was not saved.</source>
        <translation>El contacto %1 no se ha guardado.</translation>
    </message>
    <message>
        <source>The contact %1 was not saved: %2</source>
        <translation>El contacto %1 no se ha guardado: %2</translation>
    </message>
    <message>
        <source>A new contact could not be begun.</source>
        <translation>No se ha podido empezar un contacto nuevo.</translation>
    </message>
    <message>
        <source>Change one of them and click Update again.</source>
        <translation>Cambie uno de ellos y vuelva a hacer clic en Actualizar.</translation>
    </message>
    <message>
        <source>No contact was deleted.</source>
        <translation>No se ha eliminado ningún contacto.</translation>
    </message>
    <message>
        <source>There are no records to delete!</source>
        <translation>¡No hay registros que eliminar!</translation>
    </message>
    <message>
        <source>The contact %1 was not deleted.</source>
        <translation>El contacto %1 no se ha eliminado.</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete this record?</source>
        <translation>¿Está SEGURO de que desea eliminar este registro?</translation>
    </message>
    <message>
        <source>The contact book could not be opened again.</source>
        <translation>No se ha podido volver a abrir la libreta de contactos.</translation>
    </message>
    <message>
        <source>The changes to the contact %1 were not saved, so the window stays open with them.</source>
        <translation>Los cambios del contacto %1 no se han guardado, así que la ventana sigue abierta con ellos.</translation>
    </message>
    <message>
        <source>Click Refresh to drop them, then close the window.</source>
        <translation>Haga clic en Recargar para descartarlos y luego cierre la ventana.</translation>
    </message>
    <message>
        <source>Click Refresh to drop them, or try again later.</source>
        <translation>Haga clic en Recargar para descartarlos o vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>Correct them, or click Refresh to drop them.</source>
        <translation>Corríjalos o haga clic en Recargar para descartarlos.</translation>
    </message>
    <message>
        <source>No more Matches!</source>
        <translation>¡No hay más coincidencias!</translation>
    </message>
    <message>
        <source>NO Matches!</source>
        <translation>¡NINGUNA coincidencia!</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>There are NO records in the database.</source>
        <translation>NO hay registros en la base de datos.</translation>
    </message>
    <message>
        <source>No contact is shown, so there is no place to search from. Move to a contact with the arrows, then click Find again.</source>
        <translation>No se muestra ningún contacto, así que no hay desde dónde buscar. Vaya a un contacto con las flechas y vuelva a hacer clic en Buscar.</translation>
    </message>
    <message>
        <source>Untrapped error: %1</source>
        <translation>Error no capturado: %1</translation>
    </message>
    <message>
        <source>Data error event hit err:%1</source>
        <translation>Se produjo un error de datos, err:%1</translation>
    </message>
</context>
</TS>
