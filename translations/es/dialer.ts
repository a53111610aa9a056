<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::DialerSettings</name>
    <message>
        <source>The dialer settings could not be saved.</source>
        <translation>No se pudo guardar la configuración del marcador.</translation>
    </message>
</context>
<context>
    <name>kinfile::SerialPort</name>
    <message>
        <source>there is no such port</source>
        <translation>ese puerto no existe</translation>
    </message>
    <message>
        <source>the port is in use by another program, or you are not allowed to use it (%1)</source>
        <translation>otro programa está usando el puerto, o usted no tiene permiso para usarlo (%1)</translation>
    </message>
    <message>
        <source>the port is already open</source>
        <translation>el puerto ya está abierto</translation>
    </message>
    <message>
        <source>the port did not open (%1)</source>
        <translation>el puerto no se pudo abrir (%1)</translation>
    </message>
    <message>
        <source>the line settings &quot;%1&quot; are not valid</source>
        <translation>la configuración de línea «%1» no es válida</translation>
    </message>
    <message>
        <source>the port refused the line settings %1 (%2)</source>
        <translation>el puerto rechazó la configuración de línea %1 (%2)</translation>
    </message>
    <message>
        <source>the port is not open</source>
        <translation>el puerto no está abierto</translation>
    </message>
    <message>
        <source>the command could not be sent (%1)</source>
        <translation>no se pudo enviar el comando (%1)</translation>
    </message>
</context>
<context>
    <name>kinfile::frmDialSet</name>
    <message>
        <source>Kinfile: Dialer Setup</source>
        <translation>Kinfile: Configurar marcador</translation>
    </message>
    <message>
        <source>Com Port</source>
        <translation>Puerto COM</translation>
    </message>
    <message>
        <source>Port Speed(BPS)</source>
        <translation>Velocidad (bps)</translation>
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
        <source>The stored dialer port &quot;%1&quot; is not valid: it must be 1 to 4. Com1 is selected instead.</source>
        <translation>El puerto «%1» guardado para el marcador no es válido: debe ser de 1 a 4. En su lugar se ha seleccionado Com1.</translation>
    </message>
    <message>
        <source>The stored dialer speed &quot;%1&quot; is not valid: it must be a whole number of bits per second. 300 is shown instead.</source>
        <translation>La velocidad «%1» guardada para el marcador no es válida: debe ser un número entero de bits por segundo. En su lugar se muestra 300.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port speed. Type a whole number of bits per second from 1 to %2, or choose a speed from the list.</source>
        <translation>«%1» no es una velocidad de puerto. Escriba un número entero de bits por segundo entre 1 y %2, o elija una velocidad de la lista.</translation>
    </message>
</context>
<context>
    <name>kinfile::frmDialer</name>
    <message>
        <source>Kinfile: Dialer</source>
        <translation>Kinfile: Marcador</translation>
    </message>
    <message>
        <source>Long Distance (prefix with a 1)</source>
        <translation>Larga distancia (anteponer 1)</translation>
    </message>
    <message>
        <source>Use Area Code</source>
        <translation>Usar prefijo</translation>
    </message>
    <message>
        <source>Number to Dial</source>
        <translation>Número a marcar</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Voz</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Datos</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Marcar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Modem Messages</source>
        <translation>Mensajes del módem</translation>
    </message>
    <message>
        <source>Voice phone number to dial</source>
        <translation>Número de teléfono de voz a marcar</translation>
    </message>
    <message>
        <source>Data phone number to dial</source>
        <translation>Número de teléfono de datos a marcar</translation>
    </message>
    <message>
        <source>Choose the number to dial first.</source>
        <translation>Elija primero el número que desea marcar.</translation>
    </message>
    <message>
        <source>The chosen number is empty. Choose a number to dial.</source>
        <translation>El número elegido está vacío. Elija un número para marcar.</translation>
    </message>
    <message>
        <source>The number &quot;%1&quot; cannot be dialed: a number to dial may hold only digits, spaces and the signs - ( ) . , * #.</source>
        <translation>No se puede marcar el número «%1»: un número a marcar solo puede contener dígitos, espacios y los signos - ( ) . , * #.</translation>
    </message>
    <message>
        <source>Pick up the Phone!</source>
        <translation>¡Descuelgue el teléfono!</translation>
    </message>
    <message>
        <source>No answer from the modem.</source>
        <translation>El módem no ha respondido.</translation>
    </message>
    <message>
        <source>The stored dialer port &quot;%1&quot; is not valid: it must be 1 to 4. Choose the port in Tools, Dialer Setup.</source>
        <translation>El puerto «%1» guardado para el marcador no es válido: debe ser de 1 a 4. Elija el puerto en Herramientas, Configurar marcador.</translation>
    </message>
    <message>
        <source>The stored port speed &quot;%1&quot; is not valid. Choose the speed in Tools, Dialer Setup.</source>
        <translation>La velocidad de puerto «%1» guardada no es válida. Elija la velocidad en Herramientas, Configurar marcador.</translation>
    </message>
    <message>
        <source>Com%1 (%2) could not be used: %3.</source>
        <extracomment>%1 is the port&apos;s number, %2 its device, %3 the reason.</extracomment>
        <translation>No se pudo usar Com%1 (%2): %3.</translation>
    </message>
</context>
</TS>
