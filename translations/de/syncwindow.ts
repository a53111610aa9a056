<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::frmSync</name>
    <message>
        <source>Kinfile: Synchronize Contacts</source>
        <translation>Kinfile: Kontakte synchronisieren</translation>
    </message>
    <message>
        <source>&amp;Keep the password in the desktop&apos;s secret store</source>
        <translation>Passwort im Schlüsselbund des Desktops &amp;merken</translation>
    </message>
    <message>
        <source>Ser&amp;ver address:</source>
        <translation>Ser&amp;veradresse:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>This book has not been synchronized yet.</source>
        <translation>Dieses Kontaktbuch wurde noch nicht synchronisiert.</translation>
    </message>
    <message>
        <source>&amp;Synchronize</source>
        <translation>&amp;Synchronisieren</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Last result:</source>
        <translation>Letztes Ergebnis:</translation>
    </message>
    <message>
        <source>Type the address of the address book or of its server, such as https://dav.example.org/.</source>
        <translation>Geben Sie die Adresse des Adressbuchs oder seines Servers ein, etwa https://dav.example.org/.</translation>
    </message>
    <message>
        <source>Leave the user name and password out of the address: type them in their own boxes.</source>
        <translation>Lassen Sie Benutzername und Passwort in der Adresse weg und geben Sie sie in ihre eigenen Felder ein.</translation>
    </message>
    <message>
        <source>Type your user name and password for the server.</source>
        <translation>Geben Sie Ihren Benutzernamen und Ihr Passwort für den Server ein.</translation>
    </message>
    <message>
        <source>The address begins with http://, so your password and contacts would cross the network unprotected.

Synchronize anyway?</source>
        <translation>Die Adresse beginnt mit http://, daher würden Ihr Passwort und Ihre Kontakte ungeschützt über das Netzwerk übertragen.

Trotzdem synchronisieren?</translation>
    </message>
    <message>
        <source>The password could not be kept in the secret store (%1); it will be asked for next time.</source>
        <translation>Das Passwort konnte nicht im Schlüsselbund gespeichert werden (%1); es wird beim nächsten Mal erneut abgefragt.</translation>
    </message>
    <message>
        <source>Connecting to %1...</source>
        <translation>Verbindung mit %1 wird hergestellt...</translation>
    </message>
    <message>
        <source>Not synchronized: this book is synchronized with the address book %1, not with %2.</source>
        <translation>Nicht synchronisiert: Dieses Kontaktbuch wird mit dem Adressbuch %1 synchronisiert, nicht mit %2.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not one this computer trusts. Its SHA-256 fingerprint is:

%1

Trust this certificate for %2 only if you know it is your server&apos;s. Trust it?</source>
        <translation>Dieser Computer vertraut dem Zertifikat des Servers nicht. Sein SHA-256-Fingerabdruck lautet:

%1

Vertrauen Sie diesem Zertifikat für %2 nur, wenn Sie wissen, dass es das Ihres Servers ist. Vertrauen?</translation>
    </message>
    <message>
        <source>This book is synchronized with the address book %1.

Synchronize it with %2 instead? Its contacts are then matched with that address book&apos;s cards.</source>
        <translation>Dieses Kontaktbuch wird mit dem Adressbuch %1 synchronisiert.

Stattdessen mit %2 synchronisieren? Seine Kontakte werden dann mit den Karten dieses Adressbuchs abgeglichen.</translation>
    </message>
    <message>
        <source>Synchronized %1.</source>
        <translation>Synchronisiert am %1.</translation>
    </message>
    <message>
        <source>Stopped %1.</source>
        <translation>Angehalten am %1.</translation>
    </message>
    <message>
        <source>Address book: %1</source>
        <translation>Adressbuch: %1</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>Wird angehalten...</translation>
    </message>
    <message numerus="yes">
        <source>Done, but the server refused %n change(s): they are tried again at the next sync.</source>
        <translation>
            <numerusform>Fertig, aber der Server hat eine Änderung abgelehnt: Sie wird bei der nächsten Synchronisierung erneut versucht.</numerusform>
            <numerusform>Fertig, aber der Server hat %n Änderungen abgelehnt: Sie werden bei der nächsten Synchronisierung erneut versucht.</numerusform>
        </translation>
    </message>
</context>
</TS>
