<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Attachment</name>
    <message>
        <source>Can&apos;t read file</source>
        <translation>Не удалось прочитать файл</translation>
    </message>
</context>
<context>
    <name>Iss</name>
    <message>
        <source>Crowd detector</source>
        <translation>Детектор скопления людей</translation>
    </message>
    <message>
        <source>Dwelling detector</source>
        <translation>Детектор длительного пребывания</translation>
    </message>
    <message>
        <source>Left object detector</source>
        <translation>Детектор оставленных предметов</translation>
    </message>
    <message>
        <source>Removed object detector</source>
        <translation>Детектор унесённых предметов</translation>
    </message>
    <message>
        <source>Wrong direction movement detector</source>
        <translation>Детектор движения в неверном направлении</translation>
    </message>
    <message>
        <source>Running detector</source>
        <translation>Детектор бега</translation>
    </message>
    <message>
        <source>Intrusion detector</source>
        <translation>Детектор вторжения</translation>
    </message>
    <message>
        <source>Cross counter detector</source>
        <translation>Счётчик пересечений</translation>
    </message>
    <message>
        <source>Line cross detector</source>
        <translation>Детектор пересечения линии</translation>
    </message>
    <message>
        <source>Loitering detector</source>
        <translation>Детектор праздношатания</translation>
    </message>
    <message>
        <source>Securos Soffit</source>
        <translation>Securos Soffit</translation>
    </message>
    <message>
        <source>Pedestrian crossing voilation detector</source>
        <translation>Детектор нарушений на пешеходном переходе</translation>
    </message>
    <message>
        <source>Helmetless people detector</source>
        <translation>Детектор людей без касок</translation>
    </message>
    <message>
        <source>Neural network detector of personal protective equipment</source>
        <translation>Нейросетевой детектор средств индивидуальной защиты</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
</TS>
