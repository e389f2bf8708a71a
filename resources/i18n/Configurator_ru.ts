<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DeviceSearch</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Exchange protocol has been generally changed in version %1. You are unable to configure older devices with this version on Configurator. Update the devices or use lower version on Configurator.</source>
        <translation>Протокол обмена был существенно изменён в версии %1. Настроить более старые устройства этой версией конфигуратора невозможно. Обновите устройства или используйте более раннюю версию конфигуратора.</translation>
    </message>
    <message>
        <source>Software update required</source>
        <translation>Требуется обновление программного обеспечения</translation>
    </message>
</context>
<context>
    <name>DeviceTableModel</name>
    <message>
        <source>Password for current configuraion. Leave blank if no password.</source>
        <translation>Пароль текущей конфигурации. Оставьте пустым, если пароля нет.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Config hash</source>
        <translation>Хеш конфигурации</translation>
    </message>
    <message>
        <source>Config pass</source>
        <translation>Пароль конфигурации</translation>
    </message>
    <message>
        <source>Min. pr/Hidden calls</source>
        <translation>Мин. приоритет/Скрытые вызовы</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Qty.</source>
        <translation>Кол-во</translation>
    </message>
</context>
<context>
    <name>InterfaceEntry</name>
    <message>
        <source>%1 on %2</source>
        <translation>%1 на %2</translation>
    </message>
</context>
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
        <source>The encryption keys of this session could not be created, so nothing can be sent to devices encrypted. Restart the program; if this persists, check the system's random number source.</source>
        <translation>Не удалось создать ключи шифрования этого сеанса, поэтому отправить что-либо устройствам в зашифрованном виде невозможно. Перезапустите программу; если ошибка повторится, проверьте системный источник случайных чисел.</translation>
    </message>
</context>
<context>
    <name>UsersModel</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Приоритет</translation>
    </message>
    <message>
        <source>Access Level</source>
        <translation>Уровень доступа</translation>
    </message>
    <message>
        <source>Access level 1</source>
        <translation>Уровень доступа 1</translation>
    </message>
    <message>
        <source>Access level 2</source>
        <translation>Уровень доступа 2</translation>
    </message>
    <message>
        <source>Users list can't be empty</source>
        <translation>Список пользователей не может быть пустым</translation>
    </message>
    <message>
        <source>User name can't be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>User names must be unique</source>
        <translation>Имена пользователей должны быть уникальными</translation>
    </message>
    <message>
        <source>Password can't be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>Invalid priority</source>
        <translation>Неверный приоритет</translation>
    </message>
</context>
</TS>
