<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::frmSync</name>
    <message>
        <source>Kinfile: Synchronize Contacts</source>
        <translation>Kinfile: Sincronizar contactos</translation>
    </message>
    <message>
        <source>&amp;Keep the password in the desktop&apos;s secret store</source>
        <translation>&amp;Guardar la contraseña en el llavero del escritorio</translation>
    </message>
    <message>
        <source>Ser&amp;ver address:</source>
        <translation>Dirección del ser&amp;vidor:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>Nombre de &amp;usuario:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Contraseña:</translation>
    </message>
    <message>
        <source>This book has not been synchronized yet.</source>
        <translation>Esta libreta todavía no se ha sincronizado.</translation>
    </message>
    <message>
        <source>&amp;Synchronize</source>
        <translation>&amp;Sincronizar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Ce&amp;rrar</translation>
    </message>
    <message>
        <source>Last result:</source>
        <translation>Último resultado:</translation>
    </message>
    <message>
        <source>Type the address of the address book or of its server, such as https://dav.example.org/.</source>
        <translation>Escriba la dirección de la libreta de direcciones o de su servidor, por ejemplo https://dav.example.org/.</translation>
    </message>
    <message>
        <source>Leave the user name and password out of the address: type them in their own boxes.</source>
        <translation>No ponga el nombre de usuario ni la contraseña en la dirección: escríbalos en sus propios campos.</translation>
    </message>
    <message>
        <source>Type your user name and password for the server.</source>
        <translation>Escriba su nombre de usuario y su contraseña del servidor.</translation>
    </message>
    <message>
        <source>The address begins with http://, so your password and contacts would cross the network unprotected.

Synchronize anyway?</source>
        <translation>La dirección empieza por http://, así que su contraseña y sus contactos viajarían por la red sin protección.

¿Sincronizar de todos modos?</translation>
    </message>
    <message>
        <source>The password could not be kept in the secret store (%1); it will be asked for next time.</source>
        <translation>No se pudo guardar la contraseña en el llavero (%1); se le volverá a pedir la próxima vez.</translation>
    </message>
    <message>
        <source>Connecting to %1...</source>
        <translation>Conectando con %1...</translation>
    </message>
    <message>
        <source>Not synchronized: this book is synchronized with the address book %1, not with %2.</source>
        <translation>No sincronizado: esta libreta se sincroniza con la libreta de direcciones %1, no con %2.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not one this computer trusts. Its SHA-256 fingerprint is:

%1

Trust this certificate for %2 only if you know it is your server&apos;s. Trust it?</source>
        <translation>Este equipo no confía en el certificado del servidor. Su huella digital SHA-256 es:

%1

Confíe en este certificado para %2 solo si sabe que es el de su servidor. ¿Confiar en él?</translation>
    </message>
    <message>
        <source>This book is synchronized with the address book %1.

Synchronize it with %2 instead? Its contacts are then matched with that address book&apos;s cards.</source>
        <translation>Esta libreta se sincroniza con la libreta de direcciones %1.

¿Sincronizarla con %2 en su lugar? Sus contactos se emparejarán entonces con las tarjetas de esa libreta de direcciones.</translation>
    </message>
    <message>
        <source>Synchronized %1.</source>
        <translation>Sincronizado el %1.</translation>
    </message>
    <message>
        <source>Stopped %1.</source>
        <translation>Detenido el %1.</translation>
    </message>
    <message>
        <source>Address book: %1</source>
        <translation>Libreta de direcciones: %1</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Listo.</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>Deteniendo...</translation>
    </message>
    <message numerus="yes">
        <source>Done, but the server refused %n change(s): they are tried again at the next sync.</source>
        <translation>
            <numerusform>Hecho, pero el servidor rechazó un cambio: se volverá a intentar en la próxima sincronización.</numerusform>
            <numerusform>Hecho, pero el servidor rechazó %n cambios: se volverán a intentar en la próxima sincronización.</numerusform>
        </translation>
    </message>
</context>
</TS>
