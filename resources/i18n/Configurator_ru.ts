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
<context>
    <name>RunKeys</name>
    <message>
        <source>The encryption keys of this session could not be created, so nothing can be sent to devices encrypted. Restart the program; if this persists, check the system&apos;s random number source.</source>
        <translation>Не удалось создать ключи шифрования этого сеанса, поэтому отправить что-либо устройствам в зашифрованном виде невозможно. Перезапустите программу; если ошибка повторится, проверьте системный источник случайных чисел.</translation>
    </message>
</context>
</TS>
