<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::CardDavClient</name>
    <message>
        <source>The server at %1 answered %2 to a request for its properties.</source>
        <translation>El servidor en %1 respondió %2 a una consulta de sus propiedades.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 could not be read: %2.</source>
        <translation>No se pudo leer la respuesta del servidor en %1: %2.</translation>
    </message>
    <message>
        <source>The server at %1 named %2 as the place of the address books, which is another server; nothing was sent there.</source>
        <translation>El servidor en %1 indicó %2 como ubicación de las libretas de direcciones, que es otro servidor; no se envió nada allí.</translation>
    </message>
    <message>
        <source>There is no address book at %1: the server answered %2 (not found).</source>
        <translation>No hay ninguna libreta de direcciones en %1: el servidor respondió %2 (no encontrado).</translation>
    </message>
    <message>
        <source>%1 is not the address of a CardDAV server: it answered %2 to a WebDAV request.</source>
        <translation>%1 no es la dirección de un servidor CardDAV: respondió %2 a una petición WebDAV.</translation>
    </message>
    <message>
        <source>%1 is a calendar, not an address book.</source>
        <translation>%1 es un calendario, no una libreta de direcciones.</translation>
    </message>
    <message>
        <source>%1 is not an address book. Give the address of the address book itself, of your principal or of the server.</source>
        <translation>%1 no es una libreta de direcciones. Indique la dirección de la propia libreta, de su cuenta de usuario (principal) o del servidor.</translation>
    </message>
    <message>
        <source>No address book was found at %1.</source>
        <translation>No se encontró ninguna libreta de direcciones en %1.</translation>
    </message>
    <message>
        <source>The server at %1 answered %2.</source>
        <translation>El servidor en %1 respondió %2.</translation>
    </message>
    <message>
        <source>%1 is not a card of the address book %2; it was left alone.</source>
        <translation>%1 no es una tarjeta de la libreta de direcciones %2; no se ha tocado.</translation>
    </message>
    <message>
        <source>The server at %1 refused to store a card (%2).</source>
        <translation>El servidor en %1 se negó a guardar una tarjeta (%2).</translation>
    </message>
    <message>
        <source>The server at %1 refused to delete a card (%2).</source>
        <translation>El servidor en %1 se negó a eliminar una tarjeta (%2).</translation>
    </message>
</context>
<context>
    <name>kinfile::CardMapping</name>
    <message>
        <source>it is not a vCard</source>
        <translation>no es una vCard</translation>
    </message>
    <message>
        <source>it has no name</source>
        <translation>no tiene nombre</translation>
    </message>
</context>
<context>
    <name>kinfile::HttpClient</name>
    <message>
        <source>The synchronization was stopped.</source>
        <translation>Se ha detenido la sincronización.</translation>
    </message>
    <message>
        <source>The server at %1 did not answer in time.</source>
        <translation>El servidor en %1 no respondió a tiempo.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 could not be read.</source>
        <translation>No se pudo leer la respuesta del servidor en %1.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 is larger than %2 MB and was not read.</source>
        <translation>La respuesta del servidor en %1 ocupa más de %2 MB y no se ha leído.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 could not be read: %2.</source>
        <translation>No se pudo leer la respuesta del servidor en %1: %2.</translation>
    </message>
    <message>
        <source>it is not HTTP</source>
        <translation>no es HTTP</translation>
    </message>
    <message>
        <source>too many interim answers</source>
        <translation>demasiadas respuestas provisionales</translation>
    </message>
    <message>
        <source>its length is not a number</source>
        <translation>su longitud no es un número</translation>
    </message>
    <message>
        <source>a chunk&apos;s size line is too long</source>
        <translation>la línea de tamaño de un bloque es demasiado larga</translation>
    </message>
    <message>
        <source>a chunk&apos;s size is not a number</source>
        <translation>el tamaño de un bloque no es un número</translation>
    </message>
    <message>
        <source>a chunk does not end where its size says</source>
        <translation>un bloque no termina donde indica su tamaño</translation>
    </message>
    <message>
        <source>The secure connection to %1 was refused: %2</source>
        <translation>Se rechazó la conexión segura con %1: %2</translation>
    </message>
    <message>
        <source> The certificate&apos;s SHA-256 fingerprint is %1. Trust it only if you know it is your server&apos;s.</source>
        <translation> La huella SHA-256 del certificado es %1. Confíe en él solo si sabe que es el de su servidor.</translation>
    </message>
    <message>
        <source>the connection was closed before the answer ended.</source>
        <translation>la conexión se cerró antes de que terminara la respuesta.</translation>
    </message>
    <message>
        <source>The server at %1 could not be reached: %2</source>
        <translation>No se pudo conectar con el servidor en %1: %2</translation>
    </message>
    <message>
        <source>The server at %1 refused the user name or password.</source>
        <translation>El servidor en %1 rechazó el nombre de usuario o la contraseña.</translation>
    </message>
    <message>
        <source>The server at %1 sent too many redirects.</source>
        <translation>El servidor en %1 envió demasiadas redirecciones.</translation>
    </message>
    <message>
        <source>The server at %1 redirected to %2, which is not the address book&apos;s server; nothing was sent there.</source>
        <translation>El servidor en %1 redirigió a %2, que no es el servidor de la libreta de direcciones; no se envió nada allí.</translation>
    </message>
</context>
<context>
    <name>kinfile::MultistatusReader</name>
    <message>
        <source>the answer ended before its last element</source>
        <translation>la respuesta terminó antes de su último elemento</translation>
    </message>
    <message>
        <source>%1 (line %2)</source>
        <translation>%1 (línea %2)</translation>
    </message>
    <message>
        <source>the answer is not a multistatus</source>
        <translation>la respuesta no es un multistatus</translation>
    </message>
</context>
<context>
    <name>kinfile::SyncEngine</name>
    <message>
        <source>In the book: %1 added, %2 changed, %3 deleted.</source>
        <translation>En la libreta de contactos: %1 añadido(s), %2 modificado(s), %3 eliminado(s).</translation>
    </message>
    <message>
        <source>On the server: %1 added, %2 changed, %3 deleted.</source>
        <translation>En el servidor: %1 añadido(s), %2 modificado(s), %3 eliminado(s).</translation>
    </message>
    <message>
        <source>Changed on both sides: %1</source>
        <translation>Modificado en ambos lados: %1</translation>
    </message>
    <message>
        <source>Same key as another contact: %1</source>
        <translation>Misma clave que otro contacto: %1</translation>
    </message>
    <message>
        <source>Not taken into the book: %1</source>
        <translation>No incorporado a la libreta de contactos: %1</translation>
    </message>
    <message>
        <source>Refused by the server, tried again at the next sync: %1</source>
        <translation>Rechazado por el servidor, se volverá a intentar en la próxima sincronización: %1</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>Detalles: %1</translation>
    </message>
    <message>
        <source>Reading the address book</source>
        <translation>Leyendo la libreta de direcciones</translation>
    </message>
    <message>
        <source>%1 (not a card of this address book: left alone)</source>
        <translation>%1 (no es una tarjeta de esta libreta de direcciones: no se ha tocado)</translation>
    </message>
    <message>
        <source>Fetching cards</source>
        <translation>Descargando tarjetas</translation>
    </message>
    <message>
        <source>%1 (the card is larger than %2 MB)</source>
        <translation>%1 (la tarjeta ocupa más de %2 MB)</translation>
    </message>
    <message>
        <source>%1 (listed by the server, and not given when asked for)</source>
        <translation>%1 (el servidor la incluyó en la lista, pero no la entregó al pedirla)</translation>
    </message>
    <message>
        <source>the card changed on the server each time it was written</source>
        <translation>la tarjeta cambió en el servidor cada vez que se escribió</translation>
    </message>
    <message>
        <source>%1 (kept with the city &quot;%2&quot;)</source>
        <translation>%1 (conservado con la ciudad «%2»)</translation>
    </message>
    <message>
        <source>%1 (your version is kept as &quot;%2&quot;, city &quot;%3&quot;)</source>
        <translation>%1 (su versión se conserva como «%2», ciudad «%3»)</translation>
    </message>
    <message>
        <source>the card went and came back on the server each time it was written</source>
        <translation>la tarjeta desapareció y volvió a aparecer en el servidor cada vez que se escribió</translation>
    </message>
    <message>
        <source>the server answered 412 to the card, and has none in its place</source>
        <translation>el servidor respondió 412 a la tarjeta y no tiene ninguna en su lugar</translation>
    </message>
    <message>
        <source>%1 (deleted on the server, changed here: sent again)</source>
        <translation>%1 (eliminado en el servidor, modificado aquí: enviado de nuevo)</translation>
    </message>
    <message>
        <source>the server answered 412 to the new card</source>
        <translation>el servidor respondió 412 a la tarjeta nueva</translation>
    </message>
    <message>
        <source>Sending cards</source>
        <translation>Enviando tarjetas</translation>
    </message>
    <message>
        <source>The synchronization was stopped.</source>
        <translation>Se ha detenido la sincronización.</translation>
    </message>
    <message>
        <source>The book could not be changed: %1</source>
        <translation>No se pudo modificar la libreta de contactos: %1</translation>
    </message>
</context>
</TS>
