<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>kinfile::FailureMessage</name>
    <message>
        <source>Tools, Repair Database mends a damaged book.</source>
        <translation>Herramientas, Reparar base de datos arregla una libreta dañada.</translation>
    </message>
</context>
</TS>
