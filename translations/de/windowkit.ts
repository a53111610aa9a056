<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>kinfile::FailureMessage</name>
    <message>
        <source>Tools, Repair Database mends a damaged book.</source>
        <translation>Extras, Datenbank reparieren stellt ein beschädigtes Kontaktbuch wieder her.</translation>
    </message>
</context>
</TS>
