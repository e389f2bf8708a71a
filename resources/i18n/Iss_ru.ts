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
<context>
    <name>IssClient</name>
    <message>
        <source>Error parsing JSON. Loaded data doesn&apos;t represent a valid JSON document</source>
        <translation>Ошибка разбора JSON. Загруженные данные не являются корректным документом JSON</translation>
    </message>
    <message>
        <source>Error. Unknown JSON. Loaded data doesn&apos;t represent a valid JSON object
</source>
        <translation>Ошибка. Неизвестный JSON. Загруженные данные не являются корректным объектом JSON
</translation>
    </message>
    <message>
        <source>JSON document doesn&apos;t contains expected fields &quot;data&quot; and &quot;status&quot;</source>
        <translation>Документ JSON не содержит ожидаемых полей &quot;data&quot; и &quot;status&quot;</translation>
    </message>
    <message>
        <source>Request return status different from &quot;success&quot;</source>
        <translation>Запрос вернул статус, отличный от &quot;success&quot;</translation>
    </message>
    <message>
        <source>&quot;data&quot; section doesn&apos;t contains an array</source>
        <translation>Раздел &quot;data&quot; не содержит массива</translation>
    </message>
    <message>
        <source>Cameras list sucessfully downloaded</source>
        <translation>Список камер успешно загружен</translation>
    </message>
    <message>
        <source>Nothing to show</source>
        <translation>Нечего показать</translation>
    </message>
    <message>
        <source>The server address must be an IPv4 address and a port, like 192.168.0.10:8888</source>
        <translation>Адрес сервера должен состоять из IPv4-адреса и порта, например 192.168.0.10:8888</translation>
    </message>
    <message>
        <source>Executing http request: </source>
        <translation>Выполняется HTTP-запрос: </translation>
    </message>
    <message>
        <source>List cameras</source>
        <translation>Список камер</translation>
    </message>
    <message>
        <source>Request aborted</source>
        <translation>Запрос прерван</translation>
    </message>
    <message>
        <source>Requesting credentials...</source>
        <translation>Запрос учётных данных...</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MB and was refused</source>
        <translation>Ответ больше %1 МБ и отклонён</translation>
    </message>
    <message>
        <source>Http request has been finished with an error: %1</source>
        <translation>HTTP-запрос завершился с ошибкой: %1</translation>
    </message>
    <message>
        <source>Response is not readable</source>
        <translation>Ответ невозможно прочитать</translation>
    </message>
    <message>
        <source>Http request finished successfully!</source>
        <translation>HTTP-запрос успешно выполнен!</translation>
    </message>
    <message>
        <source>Timed out: the server sent nothing for %1 s</source>
        <translation>Время ожидания истекло: сервер ничего не присылал %1 с</translation>
    </message>
    <message>
        <source>Timed out: the whole reply did not arrive within %1 s</source>
        <translation>Время ожидания истекло: ответ не пришёл целиком за %1 с</translation>
    </message>
    <message>
        <source>The server redirected the request (HTTP %1) without saying where to</source>
        <translation>Сервер перенаправил запрос (HTTP %1), не указав куда</translation>
    </message>
    <message>
        <source>The server redirected the request (HTTP %1) to %2; redirects are not followed</source>
        <translation>Сервер перенаправил запрос (HTTP %1) на %2; перенаправления не выполняются</translation>
    </message>
    <message>
        <source>The reply could not be decompressed: %1</source>
        <translation>Ответ не удалось распаковать: %1</translation>
    </message>
    <message>
        <source>The server refused the login and password</source>
        <translation>Сервер не принял логин и пароль</translation>
    </message>
</context>
<context>
    <name>IssIntegrDialog</name>
    <message>
        <source>ISS SecurOS Integration</source>
        <translation>Интеграция с ISS SecurOS</translation>
    </message>
    <message>
        <source>serverAdderss</source>
        <translation>адрес сервера</translation>
    </message>
    <message>
        <source>login</source>
        <translation>логин</translation>
    </message>
    <message>
        <source>password</source>
        <translation>пароль</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>Камеры</translation>
    </message>
    <message>
        <source>Cameras info</source>
        <translation>Сведения о камерах</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Включена</translation>
    </message>
    <message>
        <source>requst cameras list</source>
        <translation>запросить список камер</translation>
    </message>
    <message>
        <source>Reactions</source>
        <translation>Реакции</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Событие</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Зоны</translation>
    </message>
    <message>
        <source>Notify personal zones</source>
        <translation>Оповещение персонала</translation>
    </message>
    <message>
        <source>Raw</source>
        <translation>Исходные данные</translation>
    </message>
    <message>
        <source>Show raw data output</source>
        <translation>Показать исходные данные ответа</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Отключена</translation>
    </message>
    <message>
        <source>List of cameras is in unknown state</source>
        <translation>Состояние списка камер неизвестно</translation>
    </message>
    <message>
        <source>List of cameras is empty</source>
        <translation>Список камер пуст</translation>
    </message>
    <message>
        <source>No cameras enabled</source>
        <translation>Нет включённых камер</translation>
    </message>
    <message>
        <source>Contains enabled cameras</source>
        <translation>Есть включённые камеры</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>One or number of cameras has been removed or disabled. Unrealted reactions has been removed</source>
        <translation>Одна или несколько камер удалены или отключены. Связанные с ними реакции удалены</translation>
    </message>
    <message>
        <source>No enabled cameras. Enable at least one camera.</source>
        <translation>Нет включённых камер. Включите хотя бы одну камеру.</translation>
    </message>
    <message>
        <source>Id: %1, %2</source>
        <translation>Id: %1, %2</translation>
    </message>
    <message>
        <source>Reaction</source>
        <translation>Реакция</translation>
    </message>
    <message>
        <source>All zones</source>
        <translation>Все зоны</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>There are rows with same id-detector pairs</source>
        <translation>Есть строки с одинаковыми парами камера–детектор</translation>
    </message>
    <message>
        <source>Neither zone reaction nor personnel reaction are not filled</source>
        <translation>Не заполнена ни реакция для зон, ни реакция для персонала</translation>
    </message>
    <message>
        <source>At least one zone must be choosen</source>
        <translation>Нужно выбрать хотя бы одну зону</translation>
    </message>
</context>
</TS>
