<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainDlg</name>
    <message>
        <source>Halvion Ip Configurator 85</source>
        <translation>Halvion Ip Configurator 85</translation>
    </message>
</context>
</TS>
