<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::CardDavClient</name>
    <message>
        <source>The server at %1 answered %2 to a request for its properties.</source>
        <translation>Der Server unter %1 hat auf eine Abfrage seiner Eigenschaften mit %2 geantwortet.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 could not be read: %2.</source>
        <translation>Die Antwort des Servers unter %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The server at %1 named %2 as the place of the address books, which is another server; nothing was sent there.</source>
        <translation>Der Server unter %1 hat %2 als Ort der Adressbücher genannt, also einen anderen Server; dorthin wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>There is no address book at %1: the server answered %2 (not found).</source>
        <translation>Unter %1 gibt es kein Adressbuch: Der Server hat mit %2 (nicht gefunden) geantwortet.</translation>
    </message>
    <message>
        <source>%1 is not the address of a CardDAV server: it answered %2 to a WebDAV request.</source>
        <translation>%1 ist nicht die Adresse eines CardDAV-Servers: Auf eine WebDAV-Anfrage kam die Antwort %2.</translation>
    </message>
    <message>
        <source>%1 is a calendar, not an address book.</source>
        <translation>%1 ist ein Kalender, kein Adressbuch.</translation>
    </message>
    <message>
        <source>%1 is not an address book. Give the address of the address book itself, of your principal or of the server.</source>
        <translation>%1 ist kein Adressbuch. Geben Sie die Adresse des Adressbuchs selbst, Ihres Benutzerkontos (Principal) oder des Servers an.</translation>
    </message>
    <message>
        <source>No address book was found at %1.</source>
        <translation>Unter %1 wurde kein Adressbuch gefunden.</translation>
    </message>
    <message>
        <source>The server at %1 answered %2.</source>
        <translation>Der Server unter %1 hat mit %2 geantwortet.</translation>
    </message>
    <message>
        <source>%1 is not a card of the address book %2; it was left alone.</source>
        <translation>%1 ist keine Karte des Adressbuchs %2; sie wurde nicht angerührt.</translation>
    </message>
    <message>
        <source>The server at %1 refused to store a card (%2).</source>
        <translation>Der Server unter %1 hat das Speichern einer Karte abgelehnt (%2).</translation>
    </message>
    <message>
        <source>The server at %1 refused to delete a card (%2).</source>
        <translation>Der Server unter %1 hat das Löschen einer Karte abgelehnt (%2).</translation>
    </message>
</context>
<context>
    <name>kinfile::CardMapping</name>
    <message>
        <source>it is not a vCard</source>
        <translation>keine vCard</translation>
    </message>
    <message>
        <source>it has no name</source>
        <translation>ohne Namen</translation>
    </message>
</context>
<context>
    <name>kinfile::HttpClient</name>
    <message>
        <source>The synchronization was stopped.</source>
        <translation>Die Synchronisierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The server at %1 did not answer in time.</source>
        <translation>Der Server unter %1 hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 could not be read.</source>
        <translation>Die Antwort des Servers unter %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 is larger than %2 MB and was not read.</source>
        <translation>Die Antwort des Servers unter %1 ist größer als %2 MB und wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>The answer of the server at %1 could not be read: %2.</source>
        <translation>Die Antwort des Servers unter %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>it is not HTTP</source>
        <translation>sie ist kein HTTP</translation>
    </message>
    <message>
        <source>too many interim answers</source>
        <translation>zu viele Zwischenantworten</translation>
    </message>
    <message>
        <source>its length is not a number</source>
        <translation>ihre Länge ist keine Zahl</translation>
    </message>
    <message>
        <source>a chunk&apos;s size line is too long</source>
        <translation>die Größenzeile eines Blocks ist zu lang</translation>
    </message>
    <message>
        <source>a chunk&apos;s size is not a number</source>
        <translation>die Größe eines Blocks ist keine Zahl</translation>
    </message>
    <message>
        <source>a chunk does not end where its size says</source>
        <translation>ein Block endet nicht dort, wo seine Größe es angibt</translation>
    </message>
    <message>
        <source>The secure connection to %1 was refused: %2</source>
        <translation>Die sichere Verbindung zu %1 wurde abgelehnt: %2</translation>
    </message>
    <message>
        <source> The certificate&apos;s SHA-256 fingerprint is %1. Trust it only if you know it is your server&apos;s.</source>
        <translation> Der SHA-256-Fingerabdruck des Zertifikats ist %1. Vertrauen Sie ihm nur, wenn Sie wissen, dass es das Ihres Servers ist.</translation>
    </message>
    <message>
        <source>the connection was closed before the answer ended.</source>
        <translation>die Verbindung wurde vor dem Ende der Antwort geschlossen.</translation>
    </message>
    <message>
        <source>The server at %1 could not be reached: %2</source>
        <translation>Der Server unter %1 war nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>The server at %1 refused the user name or password.</source>
        <translation>Der Server unter %1 hat den Benutzernamen oder das Passwort abgelehnt.</translation>
    </message>
    <message>
        <source>The server at %1 sent too many redirects.</source>
        <translation>Der Server unter %1 hat zu viele Weiterleitungen gesendet.</translation>
    </message>
    <message>
        <source>The server at %1 redirected to %2, which is not the address book&apos;s server; nothing was sent there.</source>
        <translation>Der Server unter %1 hat nach %2 weitergeleitet, das nicht der Server des Adressbuchs ist; dorthin wurde nichts gesendet.</translation>
    </message>
</context>
<context>
    <name>kinfile::MultistatusReader</name>
    <message>
        <source>the answer ended before its last element</source>
        <translation>die Antwort endete vor ihrem letzten Element</translation>
    </message>
    <message>
        <source>%1 (line %2)</source>
        <translation>%1 (Zeile %2)</translation>
    </message>
    <message>
        <source>the answer is not a multistatus</source>
        <translation>die Antwort ist kein Multistatus</translation>
    </message>
</context>
<context>
    <name>kinfile::SyncEngine</name>
    <message>
        <source>In the book: %1 added, %2 changed, %3 deleted.</source>
        <translation>Im Kontaktbuch: %1 hinzugefügt, %2 geändert, %3 gelöscht.</translation>
    </message>
    <message>
        <source>On the server: %1 added, %2 changed, %3 deleted.</source>
        <translation>Auf dem Server: %1 hinzugefügt, %2 geändert, %3 gelöscht.</translation>
    </message>
    <message>
        <source>Changed on both sides: %1</source>
        <translation>Auf beiden Seiten geändert: %1</translation>
    </message>
    <message>
        <source>Same key as another contact: %1</source>
        <translation>Gleicher Schlüssel wie ein anderer Kontakt: %1</translation>
    </message>
    <message>
        <source>Not taken into the book: %1</source>
        <translation>Nicht ins Kontaktbuch übernommen: %1</translation>
    </message>
    <message>
        <source>Refused by the server, tried again at the next sync: %1</source>
        <translation>Vom Server abgelehnt, wird bei der nächsten Synchronisierung erneut versucht: %1</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>Details: %1</translation>
    </message>
    <message>
        <source>Reading the address book</source>
        <translation>Adressbuch wird gelesen</translation>
    </message>
    <message>
        <source>%1 (not a card of this address book: left alone)</source>
        <translation>%1 (keine Karte dieses Adressbuchs: nicht angerührt)</translation>
    </message>
    <message>
        <source>Fetching cards</source>
        <translation>Karten werden abgerufen</translation>
    </message>
    <message>
        <source>%1 (the card is larger than %2 MB)</source>
        <translation>%1 (die Karte ist größer als %2 MB)</translation>
    </message>
    <message>
        <source>%1 (listed by the server, and not given when asked for)</source>
        <translation>%1 (vom Server aufgeführt, aber auf Anfrage nicht geliefert)</translation>
    </message>
    <message>
        <source>the card changed on the server each time it was written</source>
        <translation>die Karte wurde auf dem Server bei jedem Schreibversuch geändert</translation>
    </message>
    <message>
        <source>%1 (kept with the city &quot;%2&quot;)</source>
        <translation>%1 (mit dem Ort „%2“ behalten)</translation>
    </message>
    <message>
        <source>%1 (your version is kept as &quot;%2&quot;, city &quot;%3&quot;)</source>
        <translation>%1 (Ihre Fassung bleibt als „%2“, Ort „%3“, erhalten)</translation>
    </message>
    <message>
        <source>the card went and came back on the server each time it was written</source>
        <translation>die Karte verschwand bei jedem Schreibversuch vom Server und kam wieder</translation>
    </message>
    <message>
        <source>the server answered 412 to the card, and has none in its place</source>
        <translation>der Server hat auf die Karte mit 412 geantwortet und hat keine an ihrer Stelle</translation>
    </message>
    <message>
        <source>%1 (deleted on the server, changed here: sent again)</source>
        <translation>%1 (auf dem Server gelöscht, hier geändert: erneut gesendet)</translation>
    </message>
    <message>
        <source>the server answered 412 to the new card</source>
        <translation>der Server hat auf die neue Karte mit 412 geantwortet</translation>
    </message>
    <message>
        <source>Sending cards</source>
        <translation>Karten werden gesendet</translation>
    </message>
    <message>
        <source>The synchronization was stopped.</source>
        <translation>Die Synchronisierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The book could not be changed: %1</source>
        <translation>Das Kontaktbuch konnte nicht geändert werden: %1</translation>
    </message>
</context>
</TS>
