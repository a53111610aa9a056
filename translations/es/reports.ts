<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::PrinterService</name>
    <message>
        <source>There is no default printer. Set up a printer and make it the default, then try again.</source>
        <translation>No hay ninguna impresora predeterminada. Configure una impresora, establézcala como predeterminada y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The printing system (CUPS) could not be loaded.</source>
        <translation>No se pudo cargar el sistema de impresión (CUPS).</translation>
    </message>
    <message>
        <source>Kinfile: Save Report</source>
        <translation>Kinfile: Guardar informe</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The printer could not start the job.</source>
        <translation>La impresora no pudo iniciar el trabajo.</translation>
    </message>
    <message>
        <source>The printer failed while printing. Some lines may not have been printed.</source>
        <translation>La impresora falló durante la impresión. Es posible que algunas líneas no se hayan impreso.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; did not take the job, so nothing was printed.</source>
        <translation>La impresora «%1» no aceptó el trabajo, así que no se imprimió nada.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot print. Check that it is switched on and connected, then try again.</source>
        <translation>La impresora «%1» no puede imprimir. Compruebe que está encendida y conectada y vuelva a intentarlo.</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportEngine</name>
    <message>
        <source>The report cannot go to destination %1: it goes to 0 (a window), 1 (the printer) or 2 (a file).</source>
        <translation>El informe no puede ir al destino %1: los destinos son 0 (una ventana), 1 (la impresora) y 2 (un archivo).</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportPreview</name>
    <message>
        <source>Kinfile: %1</source>
        <translation>Kinfile: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>&lt; Previous</source>
        <translation>&lt; Anterior</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Siguiente &gt;</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Ajustar ancho</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>Página completa</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimir...</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>Guardar PDF...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportRenderer</name>
    <message>
        <source>There are no contacts in the book.</source>
        <translation>No hay contactos en la libreta.</translation>
    </message>
    <message>
        <source>The report cannot read the contact book &quot;%1&quot;.
%2</source>
        <translation>El informe no puede leer la libreta de contactos «%1».
%2</translation>
    </message>
    <message>
        <source>The report has no contact book to read.</source>
        <translation>El informe no tiene ninguna libreta de contactos que leer.</translation>
    </message>
    <message>
        <source>The report&apos;s pages could not be started on the printer or file.</source>
        <translation>No se pudieron empezar las páginas del informe en la impresora o en el archivo.</translation>
    </message>
    <message>
        <source>The report&apos;s pages could not all be printed or written.</source>
        <translation>No se pudieron imprimir o escribir todas las páginas del informe.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2.</source>
        <translation>No se puede escribir el archivo «%1»: %2.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2.</source>
        <translation>No se pudo escribir el archivo «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>kinfile::ReportTemplate</name>
    <message>
        <source>&quot;\%1&quot; is not a known escape</source>
        <translation>«\%1» no es una secuencia de escape conocida</translation>
    </message>
    <message>
        <source>a &quot;}&quot; has no &quot;{&quot; before it (write &quot;}}&quot; for the character itself)</source>
        <translation>a «}» le falta la «{» anterior (escriba «}}» para el propio carácter)</translation>
    </message>
    <message>
        <source>a &quot;{&quot; has no &quot;}&quot; after it (write &quot;{{&quot; for the character itself)</source>
        <translation>a «{» le falta la «}» posterior (escriba «{{» para el propio carácter)</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; is not one of {title}, {date}, {page} and {pages}</source>
        <translation>«{%1}» no es ninguno de los valores {title}, {date}, {page} y {pages}</translation>
    </message>
    <message>
        <source>&quot;{%1}&quot; cannot be used here (write &quot;{{&quot; and &quot;}}&quot; for the braces themselves)</source>
        <translation>«{%1}» no se puede usar aquí (escriba «{{» y «}}» para las propias llaves)</translation>
    </message>
    <message>
        <source>&quot;{}&quot; names no field</source>
        <translation>«{}» no nombra ningún campo</translation>
    </message>
    <message>
        <source>this is not a Kinfile report template (its first line must read &quot;%1&quot;)</source>
        <translation>esto no es una plantilla de informe de Kinfile (su primera línea debe ser «%1»)</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; is empty.</source>
        <translation>La plantilla de informe «%1» está vacía.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; has no title line.</source>
        <translation>La plantilla de informe «%1» no tiene línea de título (title).</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; has no column line.</source>
        <translation>La plantilla de informe «%1» no tiene ninguna línea de columna (column).</translation>
    </message>
    <message>
        <source>a line must read &quot;key = value&quot;</source>
        <translation>una línea debe tener la forma «clave = valor»</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is given twice</source>
        <translation>«%1» aparece dos veces</translation>
    </message>
    <message>
        <source>the title is empty</source>
        <translation>el título está vacío</translation>
    </message>
    <message>
        <source>the orientation must be portrait or landscape</source>
        <translation>la orientación (orientation) debe ser portrait o landscape</translation>
    </message>
    <message>
        <source>a %1 has at most three parts: left | centre | right</source>
        <translation>«%1» tiene como máximo tres partes: izquierda | centro | derecha</translation>
    </message>
    <message>
        <source>the sort order lists field names, separated by commas</source>
        <translation>el orden (sort) enumera nombres de campo separados por comas</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a known key (title, orientation, header, footer, sort, column)</source>
        <translation>«%1» no es una clave conocida (title, orientation, header, footer, sort, column)</translation>
    </message>
    <message>
        <source>a column reads &quot;heading | width | contents&quot;</source>
        <translation>una columna tiene la forma «encabezado | ancho | contenido»</translation>
    </message>
    <message>
        <source>the width &quot;%1&quot; is not a number from 1 to 1000</source>
        <translation>el ancho «%1» no es un número del 1 al 1000</translation>
    </message>
    <message>
        <source>a column shows at least one field, such as {LName}</source>
        <translation>una columna muestra al menos un campo, como {LName}</translation>
    </message>
    <message>
        <source>a report has at most %1 columns</source>
        <translation>un informe tiene como máximo %1 columnas</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; has a fault on line %2: %3.</source>
        <translation>La plantilla de informe «%1» tiene un error en la línea %2: %3.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be found.</source>
        <translation>No se encuentra la plantilla de informe «%1».</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be read: it is not a file.</source>
        <translation>No se puede leer la plantilla de informe «%1»: no es un archivo.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be read: %2.</source>
        <translation>No se puede leer la plantilla de informe «%1»: %2.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; is too large to be a report template.</source>
        <translation>El archivo «%1» es demasiado grande para ser una plantilla de informe.</translation>
    </message>
    <message>
        <source>The report template &quot;%1&quot; cannot be read: it is not UTF-8 text.</source>
        <translation>No se puede leer la plantilla de informe «%1»: no es texto UTF-8.</translation>
    </message>
    <message>
        <source>the table %1 has no field named &quot;%2&quot;</source>
        <translation>la tabla %1 no tiene ningún campo llamado «%2»</translation>
    </message>
</context>
<context>
    <name>kinfile::frmReport</name>
    <message>
        <source>Current Record to Printer</source>
        <translation>Imprimir registro actual</translation>
    </message>
    <message>
        <source>Names and Addresses</source>
        <translation>Nombres y direcciones</translation>
    </message>
    <message>
        <source>Phone Numbers and E-mail Info</source>
        <translation>Teléfonos y correo electrónico</translation>
    </message>
    <message>
        <source>A Window</source>
        <translation>Ventana</translation>
    </message>
    <message>
        <source>A Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>A File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Kinfile: Print Reports</source>
        <translation>Kinfile: Imprimir informes</translation>
    </message>
    <message>
        <source>Select Report </source>
        <translation>Seleccionar informe </translation>
    </message>
    <message>
        <source>Print To...</source>
        <translation>Enviar a...</translation>
    </message>
    <message>
        <source>Select what you wish to print, and where you want it to be printed. Then click OK.</source>
        <translation>Elija qué desea imprimir y dónde. Después haga clic en Aceptar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>There is no current record to print: the contact window has been closed.</source>
        <translation>No hay ningún registro actual que imprimir: la ventana de contactos se ha cerrado.</translation>
    </message>
    <message>
        <source>There is no current record to print: the contact book could not be read.</source>
        <translation>No hay ningún registro actual que imprimir: no se pudo leer la libreta de contactos.</translation>
    </message>
    <message>
        <source>There is no current record to print: the contact window shows no contact.</source>
        <translation>No hay ningún registro actual que imprimir: la ventana de contactos no muestra ningún contacto.</translation>
    </message>
</context>
</TS>
