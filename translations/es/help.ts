<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::HelpBrowser</name>
    <message>
        <source>Page not found</source>
        <translation>Página no encontrada</translation>
    </message>
    <message>
        <source>The help file holds no page %1.</source>
        <translation>El archivo de ayuda no contiene la página %1.</translation>
    </message>
</context>
<context>
    <name>kinfile::HelpViewer</name>
    <message>
        <source>The help pages are kept in the file kinfile.hlp in the program&apos;s folder. Restore that file from your copy of Kinfile, then open help again. &lt;a href=&quot;%1&quot;&gt;Using Help&lt;/a&gt; can still be read.</source>
        <translation>Las páginas de ayuda se guardan en el archivo kinfile.hlp de la carpeta del programa. Restaure ese archivo desde su copia de Kinfile y vuelva a abrir la ayuda. La página &lt;a href=&quot;%1&quot;&gt;Uso de la ayuda&lt;/a&gt; todavía se puede leer.</translation>
    </message>
    <message>
        <source>Help cannot be shown</source>
        <translation>No se puede mostrar la ayuda</translation>
    </message>
    <message>
        <source>Kinfile Help</source>
        <translation>Ayuda de Kinfile</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Contenido</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>Í&amp;ndice</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Atrás</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>A&amp;delante</translation>
    </message>
    <message>
        <source>&amp;Using Help</source>
        <translation>&amp;Uso de la ayuda</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>&amp;Type the first letters of a keyword:</source>
        <translation>&amp;Escriba las primeras letras de una palabra clave:</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Índice</translation>
    </message>
    <message>
        <source>Help topic</source>
        <translation>Tema de ayuda</translation>
    </message>
    <message>
        <source>The help file %1 cannot be found.</source>
        <translation>No se encuentra el archivo de ayuda %1.</translation>
    </message>
    <message>
        <source>The help file %1 cannot be read: it is damaged or is not a help file.</source>
        <translation>No se puede leer el archivo de ayuda %1: está dañado o no es un archivo de ayuda.</translation>
    </message>
    <message>
        <source>The help file %1 cannot be opened: no working folder could be made for it (%2).</source>
        <translation>No se puede abrir el archivo de ayuda %1: no se pudo crear una carpeta de trabajo para él (%2).</translation>
    </message>
    <message>
        <source>The help file %1 cannot be read: %2</source>
        <translation>No se puede leer el archivo de ayuda %1: %2</translation>
    </message>
    <message>
        <source>it is damaged.</source>
        <translation>está dañado.</translation>
    </message>
    <message>
        <source>The help file %1 holds no contents.</source>
        <translation>El archivo de ayuda %1 no tiene contenido.</translation>
    </message>
    <message>
        <source>Topics</source>
        <translation>Temas</translation>
    </message>
    <message>
        <source>Topics for &quot;%1&quot;</source>
        <translation>Temas de «%1»</translation>
    </message>
    <message>
        <source>Click the topic you want.</source>
        <translation>Haga clic en el tema que desee.</translation>
    </message>
</context>
</TS>
