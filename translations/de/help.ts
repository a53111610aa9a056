<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::HelpBrowser</name>
    <message>
        <source>Page not found</source>
        <translation>Seite nicht gefunden</translation>
    </message>
    <message>
        <source>The help file holds no page %1.</source>
        <translation>Die Hilfedatei enthält keine Seite %1.</translation>
    </message>
</context>
<context>
    <name>kinfile::HelpViewer</name>
    <message>
        <source>The help pages are kept in the file kinfile.hlp in the program&apos;s folder. Restore that file from your copy of Kinfile, then open help again. &lt;a href=&quot;%1&quot;&gt;Using Help&lt;/a&gt; can still be read.</source>
        <translation>Die Hilfeseiten stehen in der Datei kinfile.hlp im Ordner des Programms. Stellen Sie diese Datei aus Ihrer Kopie von Kinfile wieder her, und öffnen Sie dann die Hilfe erneut. Die Seite &lt;a href=&quot;%1&quot;&gt;Hilfe verwenden&lt;/a&gt; kann weiterhin gelesen werden.</translation>
    </message>
    <message>
        <source>Help cannot be shown</source>
        <translation>Die Hilfe kann nicht angezeigt werden</translation>
    </message>
    <message>
        <source>Kinfile Help</source>
        <translation>Kinfile-Hilfe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>In&amp;dex</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <source>&amp;Using Help</source>
        <translation>&amp;Hilfe verwenden</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>&amp;Type the first letters of a keyword:</source>
        <translation>&amp;Geben Sie die ersten Buchstaben eines Stichworts ein:</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Help topic</source>
        <translation>Hilfethema</translation>
    </message>
    <message>
        <source>The help file %1 cannot be found.</source>
        <translation>Die Hilfedatei %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The help file %1 cannot be read: it is damaged or is not a help file.</source>
        <translation>Die Hilfedatei %1 kann nicht gelesen werden: Sie ist beschädigt oder keine Hilfedatei.</translation>
    </message>
    <message>
        <source>The help file %1 cannot be opened: no working folder could be made for it (%2).</source>
        <translation>Die Hilfedatei %1 kann nicht geöffnet werden: Es konnte kein Arbeitsordner für sie angelegt werden (%2).</translation>
    </message>
    <message>
        <source>The help file %1 cannot be read: %2</source>
        <translation>Die Hilfedatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>it is damaged.</source>
        <translation>Sie ist beschädigt.</translation>
    </message>
    <message>
        <source>The help file %1 holds no contents.</source>
        <translation>Die Hilfedatei %1 enthält kein Inhaltsverzeichnis.</translation>
    </message>
    <message>
        <source>Topics</source>
        <translation>Themen</translation>
    </message>
    <message>
        <source>Topics for &quot;%1&quot;</source>
        <translation>Themen zu „%1“</translation>
    </message>
    <message>
        <source>Click the topic you want.</source>
        <translation>Klicken Sie auf das gewünschte Thema.</translation>
    </message>
</context>
</TS>
