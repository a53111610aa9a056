<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::frmAbout</name>
    <message>
        <source>32-bit version</source>
        <translation>versión de 32 bits</translation>
    </message>
    <message>
        <source>About Kinfile</source>
        <translation>Acerca de Kinfile</translation>
    </message>
    <message>
        <source>Written by the Kinfile team.
Free to use, copy and share.</source>
        <translation>Escrito por el equipo de Kinfile.
Se puede usar, copiar y compartir libremente.</translation>
    </message>
    <message>
        <source>If you like this program, give a copy of the setup file to a friend!</source>
        <translation>Si le gusta el programa, ¡regale el instalador a un amigo!</translation>
    </message>
    <message>
        <source>Physical Memory Available: </source>
        <translation>Memoria física disponible: </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
