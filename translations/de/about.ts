<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::frmAbout</name>
    <message>
        <source>32-bit version</source>
        <translation>32-Bit-Version</translation>
    </message>
    <message>
        <source>About Kinfile</source>
        <translation>Info über Kinfile</translation>
    </message>
    <message>
        <source>Written by the Kinfile team.
Free to use, copy and share.</source>
        <translation>Geschrieben vom Kinfile-Team.
Frei zu nutzen, zu kopieren und weiterzugeben.</translation>
    </message>
    <message>
        <source>If you like this program, give a copy of the setup file to a friend!</source>
        <translation>Gefällt Ihnen das Programm? Geben Sie die Setup-Datei weiter!</translation>
    </message>
    <message>
        <source>Physical Memory Available: </source>
        <translation>Verfügbarer Speicher: </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
