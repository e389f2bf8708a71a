<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ErrorMessages</name>
    <message>
        <source>Can&apos;t extract updating file</source>
        <translation>Не удалось распаковать файл обновления</translation>
    </message>
    <message>
        <source>Can&apos;t remove config file</source>
        <translation>Не удалось удалить файл конфигурации</translation>
    </message>
    <message>
        <source>Can&apos;t save received alarm file </source>
        <translation>Не удалось сохранить полученный файл тревоги </translation>
    </message>
    <message>
        <source>Can&apos;t save received alarm files</source>
        <translation>Не удалось сохранить полученные файлы тревоги</translation>
    </message>
    <message>
        <source>Can&apos;t save received config</source>
        <translation>Не удалось сохранить полученную конфигурацию</translation>
    </message>
    <message>
        <source>Can&apos;t save received update data</source>
        <translation>Не удалось сохранить полученные данные обновления</translation>
    </message>
    <message>
        <source>Can&apos;t start update process</source>
        <translation>Не удалось запустить обновление</translation>
    </message>
    <message>
        <source>Common message doesn&apos;t received and doesn&apos;t exists</source>
        <translation>Общее сообщение не получено и отсутствует</translation>
    </message>
    <message>
        <source>Decrypting...</source>
        <translation>Расшифровка...</translation>
    </message>
    <message>
        <source>Doc doesn&apos;t represent a valid object</source>
        <translation>Документ не является допустимым объектом</translation>
    </message>
    <message>
        <source>Errorneous message</source>
        <translation>Ошибочное сообщение</translation>
    </message>
    <message>
        <source>Received config is not valid</source>
        <translation>Полученная конфигурация недействительна</translation>
    </message>
    <message>
        <source>Received data has unknown format</source>
        <translation>Полученные данные имеют неизвестный формат</translation>
    </message>
    <message>
        <source>Removing failed</source>
        <translation>Удаление не удалось</translation>
    </message>
    <message>
        <source>Saving archive...</source>
        <translation>Сохранение архива...</translation>
    </message>
    <message>
        <source>Starting update...</source>
        <translation>Запуск обновления...</translation>
    </message>
    <message>
        <source>Unable to create directory for Iss integration files</source>
        <translation>Не удалось создать папку для файлов интеграции ISS</translation>
    </message>
    <message>
        <source>Unable to create directory for remote alarms</source>
        <translation>Не удалось создать папку для удалённых сообщений тревоги</translation>
    </message>
    <message>
        <source>Unable to save file</source>
        <translation>Не удалось сохранить файл</translation>
    </message>
    <message>
        <source>Unzipping...</source>
        <translation>Распаковка...</translation>
    </message>
    <message>
        <source>Wrong parameters</source>
        <translation>Неверные параметры</translation>
    </message>
    <message>
        <source>Wrong configuration password</source>
        <translation>Неверный пароль конфигурации</translation>
    </message>
    <message>
        <source>No configuration stored</source>
        <translation>Конфигурация отсутствует</translation>
    </message>
</context>
</TS>
