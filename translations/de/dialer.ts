<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::DialerSettings</name>
    <message>
        <source>The dialer settings could not be saved.</source>
        <translation>Die Einstellungen der Wählhilfe konnten nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>kinfile::SerialPort</name>
    <message>
        <source>there is no such port</source>
        <translation>diesen Anschluss gibt es nicht</translation>
    </message>
    <message>
        <source>the port is in use by another program, or you are not allowed to use it (%1)</source>
        <translation>der Anschluss wird von einem anderen Programm verwendet, oder Sie dürfen ihn nicht verwenden (%1)</translation>
    </message>
    <message>
        <source>the port is already open</source>
        <translation>der Anschluss ist bereits geöffnet</translation>
    </message>
    <message>
        <source>the port did not open (%1)</source>
        <translation>der Anschluss ließ sich nicht öffnen (%1)</translation>
    </message>
    <message>
        <source>the line settings &quot;%1&quot; are not valid</source>
        <translation>die Leitungseinstellungen „%1“ sind ungültig</translation>
    </message>
    <message>
        <source>the port refused the line settings %1 (%2)</source>
        <translation>der Anschluss hat die Leitungseinstellungen %1 abgelehnt (%2)</translation>
    </message>
    <message>
        <source>the port is not open</source>
        <translation>der Anschluss ist nicht geöffnet</translation>
    </message>
    <message>
        <source>the command could not be sent (%1)</source>
        <translation>der Befehl konnte nicht gesendet werden (%1)</translation>
    </message>
</context>
<context>
    <name>kinfile::frmDialSet</name>
    <message>
        <source>Kinfile: Dialer Setup</source>
        <translation>Kinfile: Wählhilfe einrichten</translation>
    </message>
    <message>
        <source>Com Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Port Speed(BPS)</source>
        <translation>Datenrate (Bit/s)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The stored dialer port &quot;%1&quot; is not valid: it must be 1 to 4. Com1 is selected instead.</source>
        <translation>Der gespeicherte Anschluss „%1“ der Wählhilfe ist ungültig: Er muss 1 bis 4 sein. Stattdessen ist Com1 ausgewählt.</translation>
    </message>
    <message>
        <source>The stored dialer speed &quot;%1&quot; is not valid: it must be a whole number of bits per second. 300 is shown instead.</source>
        <translation>Die gespeicherte Datenrate „%1“ der Wählhilfe ist ungültig: Sie muss eine ganze Zahl von Bit pro Sekunde sein. Stattdessen wird 300 angezeigt.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port speed. Type a whole number of bits per second from 1 to %2, or choose a speed from the list.</source>
        <translation>„%1“ ist keine Datenrate. Geben Sie eine ganze Zahl von Bit pro Sekunde zwischen 1 und %2 ein, oder wählen Sie eine Datenrate aus der Liste.</translation>
    </message>
</context>
<context>
    <name>kinfile::frmDialer</name>
    <message>
        <source>Kinfile: Dialer</source>
        <translation>Kinfile: Wählhilfe</translation>
    </message>
    <message>
        <source>Long Distance (prefix with a 1)</source>
        <translation>Ferngespräch (1 voranstellen)</translation>
    </message>
    <message>
        <source>Use Area Code</source>
        <translation>Vorwahl verwenden</translation>
    </message>
    <message>
        <source>Number to Dial</source>
        <translation>Zu wählende Nummer</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Modem Messages</source>
        <translation>Modemmeldungen</translation>
    </message>
    <message>
        <source>Voice phone number to dial</source>
        <translation>Zu wählende Telefonnummer</translation>
    </message>
    <message>
        <source>Data phone number to dial</source>
        <translation>Zu wählende Nummer des Datentelefons</translation>
    </message>
    <message>
        <source>Choose the number to dial first.</source>
        <translation>Wählen Sie zuerst aus, welche Nummer gewählt werden soll.</translation>
    </message>
    <message>
        <source>The chosen number is empty. Choose a number to dial.</source>
        <translation>Die ausgewählte Nummer ist leer. Wählen Sie eine Nummer aus, die gewählt werden soll.</translation>
    </message>
    <message>
        <source>The number &quot;%1&quot; cannot be dialed: a number to dial may hold only digits, spaces and the signs - ( ) . , * #.</source>
        <translation>Die Nummer „%1“ kann nicht gewählt werden: Eine zu wählende Nummer darf nur Ziffern, Leerzeichen und die Zeichen - ( ) . , * # enthalten.</translation>
    </message>
    <message>
        <source>Pick up the Phone!</source>
        <translation>Nehmen Sie den Hörer ab!</translation>
    </message>
    <message>
        <source>No answer from the modem.</source>
        <translation>Keine Antwort vom Modem.</translation>
    </message>
    <message>
        <source>The stored dialer port &quot;%1&quot; is not valid: it must be 1 to 4. Choose the port in Tools, Dialer Setup.</source>
        <translation>Der gespeicherte Anschluss „%1“ der Wählhilfe ist ungültig: Er muss 1 bis 4 sein. Wählen Sie den Anschluss unter Extras, Wählhilfe einrichten.</translation>
    </message>
    <message>
        <source>The stored port speed &quot;%1&quot; is not valid. Choose the speed in Tools, Dialer Setup.</source>
        <translation>Die gespeicherte Datenrate „%1“ ist ungültig. Wählen Sie die Datenrate unter Extras, Wählhilfe einrichten.</translation>
    </message>
    <message>
        <source>Com%1 (%2) could not be used: %3.</source>
        <extracomment>%1 is the port&apos;s number, %2 its device, %3 the reason.</extracomment>
        <translation>Com%1 (%2) konnte nicht verwendet werden: %3.</translation>
    </message>
</context>
</TS>
