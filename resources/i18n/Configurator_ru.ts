<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ConfigurationChecks</name>
    <message>
        <source>Name for device can't be empty</source>
        <translation>Имя устройства не может быть пустым</translation>
    </message>
    <message>
        <source>Data for "%1" not filled</source>
        <translation>Данные для «%1» не заполнены</translation>
    </message>
    <message>
        <source>Minimal priority can't be empty</source>
        <translation>Минимальный приоритет не может быть пустым</translation>
    </message>
    <message>
        <source>Invalid priority</source>
        <translation>Неверный приоритет</translation>
    </message>
    <message>
        <source>Link test is not set</source>
        <translation>Контроль линии не задан</translation>
    </message>
    <message>
        <source>Not selected target device for panel</source>
        <translation>Не выбрано целевое устройство для панели</translation>
    </message>
    <message>
        <source>Not valid alarm file for evacuation module selected</source>
        <translation>Выбран недопустимый файл тревоги для модуля оповещения</translation>
    </message>
    <message>
        <source>Not selected target Outpost for Expander</source>
        <translation>Не выбран целевой выносной модуль для модуля расширения</translation>
    </message>
    <message>
        <source>Selected invalid Outpost device</source>
        <translation>Выбран недопустимый выносной модуль</translation>
    </message>
    <message>
        <source>Selected invalid Desk device</source>
        <translation>Выбран недопустимый пульт</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Пароли не совпадают</translation>
    </message>
</context>
<context>
    <name>ConfigurationDocument</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Сохранение конфигурации</translation>
    </message>
    <message>
        <source>Configuration files (*.xml)</source>
        <translation>Файлы конфигурации (*.xml)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The configuration could not be saved to %1: %2</source>
        <translation>Не удалось сохранить конфигурацию в %1: %2</translation>
    </message>
    <message>
        <source>Error parsing Config</source>
        <translation>Ошибка разбора конфигурации</translation>
    </message>
    <message>
        <source>Devices has been removed</source>
        <translation>Устройства удалены</translation>
    </message>
    <message>
        <source>The follwoing devices are not longer present:

</source>
        <translation>Следующие устройства больше не присутствуют:

</translation>
    </message>
</context>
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
