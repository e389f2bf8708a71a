<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AddressChanger</name>
    <message>
        <source>No response from device %1</source>
        <translation>Нет ответа от устройства %1</translation>
    </message>
    <message>
        <source>Empty response from device</source>
        <translation>Пустой ответ от устройства</translation>
    </message>
    <message>
        <source>Failed to decrypt response</source>
        <translation>Не удалось расшифровать ответ</translation>
    </message>
    <message>
        <source>Device responded in unknown format</source>
        <translation>Устройство ответило в неизвестном формате</translation>
    </message>
    <message>
        <source>Unexpected amount of intermediate responses from device</source>
        <translation>Неожиданное количество промежуточных ответов от устройства</translation>
    </message>
    <message>
        <source>Address is empty</source>
        <translation>Адрес не задан</translation>
    </message>
    <message>
        <source>Only IPv4 addresses are supported</source>
        <translation>Поддерживаются только адреса IPv4</translation>
    </message>
    <message>
        <source>Old and new addresses are the same</source>
        <translation>Старый и новый адреса совпадают</translation>
    </message>
    <message>
        <source>Another network operation is in progress</source>
        <translation>Выполняется другая сетевая операция</translation>
    </message>
    <message>
        <source>Failed to connect to %1: %2</source>
        <translation>Не удалось подключиться к %1: %2</translation>
    </message>
    <message>
        <source>Failed to send handshake request</source>
        <translation>Не удалось отправить запрос обмена ключами</translation>
    </message>
    <message>
        <source>Unexpected handshake response</source>
        <translation>Неожиданный ответ на обмен ключами</translation>
    </message>
    <message>
        <source>Handshake failed</source>
        <translation>Обмен ключами не удался</translation>
    </message>
    <message>
        <source>Device public key is invalid</source>
        <translation>Открытый ключ устройства недействителен</translation>
    </message>
    <message>
        <source>Failed to encrypt setup request</source>
        <translation>Не удалось зашифровать запрос настройки</translation>
    </message>
    <message>
        <source>Failed to send setup request</source>
        <translation>Не удалось отправить запрос настройки</translation>
    </message>
    <message>
        <source>Unexpected setup response</source>
        <translation>Неожиданный ответ на запрос настройки</translation>
    </message>
    <message>
        <source>Failed to change address</source>
        <translation>Не удалось изменить адрес</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Время ожидания соединения истекло</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Соединение закрыто</translation>
    </message>
</context>
<context>
    <name>AddressPlan</name>
    <message>
        <source>The network settings cannot be given to %1 devices: from %2 to the end of the network %3/%4 only %5 addresses are free. The network and broadcast addresses, the gateway and this computer&apos;s addresses are not handed out. Choose another start address or fewer devices.</source>
        <translation>Сетевые настройки нельзя назначить %1 устройствам: от %2 до конца сети %3/%4 свободно только адресов: %5. Адрес сети, широковещательный адрес, шлюз и адреса этого компьютера не назначаются. Выберите другой начальный адрес или меньше устройств.</translation>
    </message>
</context>
<context>
    <name>AlarmFileJudge</name>
    <message>
        <source>file %1</source>
        <translation>файл %1</translation>
    </message>
    <message>
        <source>the file it holds</source>
        <translation>файл, который на нём есть</translation>
    </message>
    <message>
        <source>no file</source>
        <translation>нет файла</translation>
    </message>
    <message>
        <source>another file (%1)</source>
        <translation>другой файл (%1)</translation>
    </message>
    <message>
        <source>a file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>cannot be compared (%1)</source>
        <translation>сравнить нельзя (%1)</translation>
    </message>
    <message>
        <source>the file was not read</source>
        <translation>файл не прочитан</translation>
    </message>
</context>
<context>
    <name>AlarmInput</name>
    <message>
        <source>No alarm file is chosen.</source>
        <translation>Файл оповещения не выбран.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Файл %1 не существует.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 — это папка, а не файл.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read.</source>
        <translation>Файл %1 невозможно прочитать.</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>Файл %1 пуст.</translation>
    </message>
</context>
<context>
    <name>AssistPanelDlg</name>
    <message>
        <source>Assist Panel setup</source>
        <translation>Настройка панели вызова МГН</translation>
    </message>
    <message>
        <source>Enable &amp;hidden calls</source>
        <translation>Разрешить &amp;скрытые вызовы</translation>
    </message>
    <message>
        <source>External call button work mode:</source>
        <translation>Режим работы внешней кнопки вызова:</translation>
    </message>
    <message>
        <source>&amp;Notification</source>
        <translation>&amp;Оповещение</translation>
    </message>
    <message>
        <source>&amp;Voice call</source>
        <translation>&amp;Голосовой вызов</translation>
    </message>
    <message>
        <source>Enable &amp;banner light up on outgoing call</source>
        <translation>&amp;Подсвечивать табло при исходящем вызове</translation>
    </message>
    <message>
        <source>Banner work mode:</source>
        <translation>Режим работы табло:</translation>
    </message>
    <message>
        <source>Turn &amp;off on call finsih</source>
        <translation>&amp;Гасить по окончании вызова</translation>
    </message>
    <message>
        <source>&amp;Continue glow until reset</source>
        <translation>&amp;Светить до сброса</translation>
    </message>
    <message>
        <source>Response waiting time(sec):</source>
        <translation>Время ожидания ответа (с):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Calling sequence</source>
        <translation>Очерёдность вызова</translation>
    </message>
</context>
<context>
    <name>BoosterDlg</name>
    <message>
        <source>Amplifier settings</source>
        <translation>Настройки усилителя</translation>
    </message>
    <message>
        <source>Minimal priority:</source>
        <translation>Минимальный приоритет:</translation>
    </message>
    <message>
        <source>Link test required</source>
        <translation>Проверять линию связи</translation>
    </message>
    <message>
        <source>Deflection (percents):</source>
        <translation>Отклонение (проценты):</translation>
    </message>
    <message>
        <source>Line control</source>
        <translation>Контроль линии</translation>
    </message>
    <message>
        <source> W</source>
        <translation> Вт</translation>
    </message>
    <message>
        <source>Overall line load:</source>
        <translation>Общая нагрузка линии:</translation>
    </message>
    <message>
        <source>Power of least speaker:</source>
        <translation>Мощность наименьшего громкоговорителя:</translation>
    </message>
    <message>
        <source>No additional settings for this amplifier.</source>
        <translation>У этого усилителя нет дополнительных настроек.</translation>
    </message>
</context>
<context>
    <name>CallSequenceTab</name>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Number of cycles:</source>
        <translation>Число циклов:</translation>
    </message>
    <message>
        <source>Left out of the calling sequence, no longer a console of the device table: %1</source>
        <translation>Исключены из очерёдности вызова, так как их больше нет среди пультов в таблице устройств: %1</translation>
    </message>
    <message>
        <source>Named twice in the calling sequence, kept once: %1</source>
        <translation>Указаны в очерёдности вызова дважды, оставлены один раз: %1</translation>
    </message>
    <message>
        <source>Adding targets</source>
        <translation>Добавление адресатов</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Already in the calling sequence: %1</source>
        <translation>Уже есть в очерёдности вызова: %1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>No longer in the device table, taken out of the calling sequence: %1</source>
        <translation>Больше нет в таблице устройств, исключены из очерёдности вызова: %1</translation>
    </message>
</context>
<context>
    <name>CallpointDlg</name>
    <message>
        <source>Desk list is empty</source>
        <translation>Список пультов пуст</translation>
    </message>
    <message>
        <source>Panel settings</source>
        <translation>Настройки панели</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Blink on calls</source>
        <translation>Мигание при вызовах</translation>
    </message>
    <message>
        <source>Work mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>Work mode:</source>
        <translation>Режим работы:</translation>
    </message>
    <message>
        <source>Controlling device</source>
        <translation>Управляющее устройство</translation>
    </message>
    <message>
        <source>Controlling device:</source>
        <translation>Управляющее устройство:</translation>
    </message>
    <message>
        <source>Enable &amp;hidden calls</source>
        <translation>Разрешить &amp;скрытые вызовы</translation>
    </message>
    <message>
        <source>Enable hidden calls feature</source>
        <translation>Включить функцию скрытых вызовов</translation>
    </message>
    <message>
        <source>Open on &amp;fire events</source>
        <translation>Открывать при &amp;пожаре</translation>
    </message>
    <message>
        <source>Enable automatic open on fire events</source>
        <translation>Автоматически открывать при пожарных событиях</translation>
    </message>
    <message>
        <source>Open on &amp;civdef events</source>
        <translation>Открывать при сигналах &amp;ГО</translation>
    </message>
    <message>
        <source>Response waiting time(sec):</source>
        <translation>Время ожидания ответа (с):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Сalling sequence</source>
        <translation>Очерёдность вызова</translation>
    </message>
</context>
<context>
    <name>CivdefDlg</name>
    <message>
        <source>Civdef settings</source>
        <translation>Настройки интерфейса ГО</translation>
    </message>
    <message>
        <source>&amp;Launch devices</source>
        <translation>&amp;Запускаемые устройства</translation>
    </message>
    <message>
        <source>&amp;Microphone devices</source>
        <translation>&amp;Микрофонные устройства</translation>
    </message>
    <message>
        <source>&amp;Alert devices</source>
        <translation>&amp;Устройства оповещения</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активно</translation>
    </message>
    <message>
        <source>File will be preserved</source>
        <translation>Файл будет сохранён</translation>
    </message>
    <message>
        <source>%1 %2, Serial: %3, Mac: %4</source>
        <translation>%1 %2, серийный номер: %3, MAC: %4</translation>
    </message>
    <message>
        <source>Audio Files (*.mp3 *.wav *.flac *.ogg);;All Files (*)</source>
        <translation>Аудиофайлы (*.mp3 *.wav *.flac *.ogg);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Choose an audio file</source>
        <translation>Выберите аудиофайл</translation>
    </message>
</context>
<context>
    <name>CliMain</name>
    <message>
        <source>Usage: halvion-cli COMMAND [options]
The installer&apos;s jobs of Halvion Ip Configurator from a shell. Results are JSON lines on standard output, messages on standard error. Exit status: 0 every device succeeded, 1 a device failed, 2 a usage error (nothing was sent).

Commands:
</source>
        <translation>Использование: halvion-cli КОМАНДА [параметры]
Работа монтажника с Halvion Ip Configurator из командной строки. Результаты выводятся строками JSON в стандартный вывод, сообщения — в стандартный поток ошибок. Код завершения: 0 — все устройства успешно, 1 — ошибка на устройстве, 2 — ошибка в вызове (ничего не отправлено).

Команды:
</translation>
    </message>
    <message>
        <source>halvion-cli COMMAND --help tells a command&apos;s options; --version the version.</source>
        <translation>halvion-cli КОМАНДА --help показывает параметры команды; --version — версию.</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;.</source>
        <translation>Неизвестная команда «%1».</translation>
    </message>
    <message>
        <source>Unexpected arguments: %1</source>
        <translation>Лишние аргументы: %1</translation>
    </message>
    <message>
        <source>Tells this command&apos;s options.</source>
        <translation>Показывает параметры этой команды.</translation>
    </message>
    <message>
        <source>The language of the messages: en or ru (default: the system&apos;s).</source>
        <translation>Язык сообщений: en или ru (по умолчанию — язык системы).</translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>Search the network A.B.C.D (with --range), as &quot;Another network&quot; does.</source>
        <translation>Искать в сети A.B.C.D (вместе с --range), как «Другая сеть».</translation>
    </message>
    <message>
        <source>The host numbers to probe, FIRST-LAST.</source>
        <translation>Номера опрашиваемых узлов, ПЕРВЫЙ-ПОСЛЕДНИЙ.</translation>
    </message>
    <message>
        <source>Search by broadcast, as &quot;Refresh&quot; does.</source>
        <translation>Искать широковещательным запросом, как «Обновить».</translation>
    </message>
    <message>
        <source>The port the devices report to (default 6000).</source>
        <translation>Порт, на который отвечают устройства (по умолчанию 6000).</translation>
    </message>
    <message>
        <source>How long the search waits for answers after its last probe (default 3000).</source>
        <translation>Сколько поиск ждёт ответов после последнего запроса, мс (по умолчанию 3000).</translation>
    </message>
    <message>
        <source>The address of this computer to work from (default: its address on the searched network).</source>
        <translation>Адрес этого компьютера, с которого работать (по умолчанию — его адрес в искомой сети).</translation>
    </message>
    <message>
        <source>How many devices an operation contacts at once (default %1).</source>
        <translation>Сколько устройств операция обслуживает одновременно (по умолчанию %1).</translation>
    </message>
    <message>
        <source>Answer the questions the window would ask with yes.</source>
        <translation>Отвечать «да» на вопросы, которые задало бы окно.</translation>
    </message>
    <message>
        <source>--%1 takes a whole number from %2 to %3.</source>
        <translation>--%1 принимает целое число от %2 до %3.</translation>
    </message>
    <message>
        <source>--%1 is required.</source>
        <translation>Нужно указать --%1.</translation>
    </message>
    <message>
        <source>--network and --range go together.</source>
        <translation>--network и --range указываются вместе.</translation>
    </message>
    <message>
        <source>The prefix length of --network is a whole number from 1 to 30.</source>
        <translation>Длина префикса в --network — целое число от 1 до 30.</translation>
    </message>
    <message>
        <source>--bind takes an IPv4 address of this computer.</source>
        <translation>--bind принимает IPv4-адрес этого компьютера.</translation>
    </message>
    <message>
        <source>The devices&apos; current configuration password (or $HALVION_DEVICE_PASSWORD, which other users of this computer cannot see).</source>
        <translation>Текущий пароль конфигурации устройств (или $HALVION_DEVICE_PASSWORD, который не видят другие пользователи этого компьютера).</translation>
    </message>
    <message>
        <source>Search the addresses of the file: one IPv4 address a line, or a saved configuration whose devices&apos; addresses are taken.</source>
        <translation>Искать по адресам из файла: по одному адресу IPv4 в строке или сохранённая конфигурация, из которой берутся адреса устройств.</translation>
    </message>
    <message>
        <source>Probe one address every 200 ms instead of many at once (--network, --targets).</source>
        <translation>Опрашивать по одному адресу каждые 200 мс вместо многих сразу (--network, --targets).</translation>
    </message>
    <message>
        <source>Name the devices with --network and --range, with --targets, or with --refresh.</source>
        <translation>Укажите устройства через --network и --range, через --targets или через --refresh.</translation>
    </message>
    <message>
        <source>The journal the run&apos;s lines are appended to (default: the one beside the --config file, else the one in this user&apos;s data folder).</source>
        <translation>Журнал, в который дописываются строки запуска (по умолчанию — журнал рядом с файлом --config, иначе журнал в папке данных этого пользователя).</translation>
    </message>
</context>
<context>
    <name>CommissioningReport</name>
    <message>
        <source>Commissioning report</source>
        <translation>Отчёт о пусконаладке</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>Вход %1</translation>
    </message>
    <message>
        <source>Notification of %1</source>
        <translation>Оповещение для %1</translation>
    </message>
    <message>
        <source>Camera %1, zones</source>
        <translation>Камера %1, зоны</translation>
    </message>
    <message>
        <source>Camera %1, personnel</source>
        <translation>Камера %1, персонал</translation>
    </message>
    <message>
        <source>Alarm file</source>
        <translation>Файл тревоги</translation>
    </message>
    <message>
        <source>(the device&apos;s own)</source>
        <translation>(собственный файл устройства)</translation>
    </message>
    <message>
        <source>kept by the device</source>
        <translation>хранится на устройстве</translation>
    </message>
    <message>
        <source>not on this computer</source>
        <translation>нет на этом компьютере</translation>
    </message>
    <message>
        <source>no site file</source>
        <translation>без файла объекта</translation>
    </message>
    <message>
        <source>Commissioning report — %1 — %2</source>
        <translation>Отчёт о пусконаладке — %1 — %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Страница %1 из %2</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Site file</source>
        <translation>Файл объекта</translation>
    </message>
    <message>
        <source>none: the devices of the window</source>
        <translation>нет: устройства окна</translation>
    </message>
    <message>
        <source>Its SHA-256 digest</source>
        <translation>Его дайджест SHA-256</translation>
    </message>
    <message>
        <source>not readable</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Installer</source>
        <translation>Наладчик</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Компьютер</translation>
    </message>
    <message>
        <source>Program version</source>
        <translation>Версия программы</translation>
    </message>
    <message>
        <source>Journal</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Devices (%1)</source>
        <translation>Устройства (%1)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>not compared</source>
        <translation>не сравнивалось</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>ПО</translation>
    </message>
    <message>
        <source>Configuration hash</source>
        <translation>Хэш конфигурации</translation>
    </message>
    <message>
        <source>Last upload</source>
        <translation>Последняя загрузка</translation>
    </message>
    <message>
        <source>Matched the site at the last comparison</source>
        <translation>Совпадало с объектом при последнем сравнении</translation>
    </message>
    <message>
        <source>Users (%1)</source>
        <translation>Пользователи (%1)</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Приоритет</translation>
    </message>
    <message>
        <source>Access level</source>
        <translation>Уровень доступа</translation>
    </message>
    <message>
        <source>Common alarm message</source>
        <translation>Общее тревожное сообщение</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>SHA-256 digest</source>
        <translation>Дайджест SHA-256</translation>
    </message>
    <message>
        <source>None.</source>
        <translation>Нет.</translation>
    </message>
    <message>
        <source>Alarm files</source>
        <translation>Файлы тревоги</translation>
    </message>
    <message>
        <source>No device names an alarm file.</source>
        <translation>Ни одно устройство не ссылается на файл тревоги.</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>Line measurements</source>
        <translation>Измерения линий</translation>
    </message>
    <message>
        <source>Speaker lines</source>
        <translation>Звуковые линии</translation>
    </message>
    <message>
        <source>Light lines</source>
        <translation>Световые линии</translation>
    </message>
    <message>
        <source>Measured</source>
        <translation>Измерено</translation>
    </message>
    <message>
        <source>No line measurement was run.</source>
        <translation>Измерения линий не проводились.</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Когда</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Линии</translation>
    </message>
    <message>
        <source>Outcome received</source>
        <translation>Полученный результат</translation>
    </message>
    <message>
        <source>Open faults</source>
        <translation>Неустранённые неисправности</translation>
    </message>
    <message>
        <source>never found</source>
        <translation>ни разу не найдено</translation>
    </message>
    <message>
        <source>Devices that failed their last operation (%1)</source>
        <translation>Устройства, на которых не удалась последняя операция (%1)</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Операция</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Причина</translation>
    </message>
    <message>
        <source>Devices of the site not found (%1)</source>
        <translation>Ненайденные устройства объекта (%1)</translation>
    </message>
    <message>
        <source>Last search</source>
        <translation>Последний поиск</translation>
    </message>
    <message>
        <source>Journal summary</source>
        <translation>Сводка журнала</translation>
    </message>
    <message>
        <source>There is no journal: no operation has been recorded for this site.</source>
        <translation>Журнала нет: для этого объекта не записано ни одной операции.</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) in %1 file(s)</source>
        <translation>
            <numerusform>%n строка в файлах: %1</numerusform>
            <numerusform>%n строки в файлах: %1</numerusform>
            <numerusform>%n строк в файлах: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>from %1 to %2</source>
        <translation>с %1 по %2</translation>
    </message>
    <message>
        <source>by %1 on %2</source>
        <translation>выполнили %1 на %2</translation>
    </message>
    <message>
        <source>Not in this report: %1 line(s) that could not be read, %2 line(s) the program could not write, %3 bytes of an over-long file.</source>
        <translation>Не вошли в отчёт: нечитаемых строк — %1, строк, которые программа не смогла записать, — %2, байт слишком длинного файла — %3.</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Запуски</translation>
    </message>
    <message>
        <source>Devices OK</source>
        <translation>Устройств успешно</translation>
    </message>
    <message>
        <source>Devices failed</source>
        <translation>Устройств с ошибкой</translation>
    </message>
    <message>
        <source>Skipped or not contacted</source>
        <translation>Пропущено или не опрошено</translation>
    </message>
</context>
<context>
    <name>ComparisonController</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>The comparison could not be saved to %1: %2</source>
        <translation>Не удалось сохранить сравнение в %1: %2</translation>
    </message>
    <message>
        <source>Save comparison</source>
        <translation>Сохранить сравнение</translation>
    </message>
    <message>
        <source>Text files (*.txt);;CSV files (*.csv)</source>
        <translation>Текстовые файлы (*.txt);;Файлы CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>ComparisonDevicesModel</name>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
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
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Differences</source>
        <translation>Отличий</translation>
    </message>
</context>
<context>
    <name>ComparisonDialog</name>
    <message>
        <source>Compare with devices</source>
        <translation>Сравнение с устройствами</translation>
    </message>
    <message>
        <source>&amp;Only differences</source>
        <translation>&amp;Только отличия</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <source>Save the comparison as text or CSV</source>
        <translation>Сохранить сравнение как текст или CSV</translation>
    </message>
    <message>
        <source>&amp;Copy config to the devices that differ</source>
        <translation>&amp;Копировать конфигурацию на отличающиеся устройства</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The comparison was stopped: the devices it did not read say so.</source>
        <translation>Сравнение остановлено: непрочитанные устройства отмечены.</translation>
    </message>
    <message numerus="yes">
        <source>Sends the configuration to the %n device(s) that differ, and to no other.</source>
        <translation>
            <numerusform>Отправляет конфигурацию на %n отличающееся устройство и ни на какое другое.</numerusform>
            <numerusform>Отправляет конфигурацию на %n отличающихся устройства и ни на какое другое.</numerusform>
            <numerusform>Отправляет конфигурацию на %n отличающихся устройств и ни на какое другое.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2 (%3, %4): %5</source>
        <comment>kind name (MAC, address): state</comment>
        <translation>%1 %2 (%3, %4): %5</translation>
    </message>
    <message>
        <source>It holds what would be sent.</source>
        <translation>На нём то, что было бы отправлено.</translation>
    </message>
</context>
<context>
    <name>ComparisonJournal</name>
    <message numerus="yes">
        <source>%n setting(s) differ</source>
        <translation>
            <numerusform>%n настройка отличается</numerusform>
            <numerusform>%n настройки отличаются</numerusform>
            <numerusform>%n настроек отличаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Its configuration could not be read.</source>
        <translation>Его конфигурацию не удалось прочитать.</translation>
    </message>
    <message>
        <source>Not in the site: the site holds no device with its MAC address.</source>
        <translation>Не в объекте: в объекте нет устройства с его MAC-адресом.</translation>
    </message>
    <message>
        <source>Not on the network: no device answered for it.</source>
        <translation>Нет в сети: ни одно устройство не ответило за него.</translation>
    </message>
</context>
<context>
    <name>ComparisonOutcome</name>
    <message>
        <source>unchanged</source>
        <translation>без изменений</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>отличается</translation>
    </message>
    <message>
        <source>not readable</source>
        <translation>не прочитано</translation>
    </message>
    <message>
        <source>not in the site</source>
        <translation>нет в объекте</translation>
    </message>
    <message>
        <source>not on the network</source>
        <translation>нет в сети</translation>
    </message>
    <message>
        <source>%1: %2 → %3</source>
        <comment>setting: what the device holds → what is sent</comment>
        <translation>%1: %2 → %3</translation>
    </message>
    <message numerus="yes">
        <source>%n unchanged</source>
        <translation>
            <numerusform>%n без изменений</numerusform>
            <numerusform>%n без изменений</numerusform>
            <numerusform>%n без изменений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n differ(s)</source>
        <translation>
            <numerusform>%n отличается</numerusform>
            <numerusform>%n отличаются</numerusform>
            <numerusform>%n отличаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not readable</source>
        <translation>
            <numerusform>%n не прочитано</numerusform>
            <numerusform>%n не прочитано</numerusform>
            <numerusform>%n не прочитано</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not in the site</source>
        <translation>
            <numerusform>%n нет в объекте</numerusform>
            <numerusform>%n нет в объекте</numerusform>
            <numerusform>%n нет в объекте</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not on the network</source>
        <translation>
            <numerusform>%n нет в сети</numerusform>
            <numerusform>%n нет в сети</numerusform>
            <numerusform>%n нет в сети</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2 (%3, %4): %5</source>
        <comment>kind name (MAC, address): state</comment>
        <translation>%1 %2 (%3, %4): %5</translation>
    </message>
    <message>
        <source>Comparison with the devices, %1</source>
        <translation>Сравнение с устройствами, %1</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>На устройстве</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>В объекте</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Изменение</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Причина</translation>
    </message>
</context>
<context>
    <name>ComparisonRun</name>
    <message>
        <source>It was not asked: it announced no key.</source>
        <translation>Запрос не отправлен: устройство не сообщило ключ.</translation>
    </message>
    <message>
        <source>The device failed without giving a reason.</source>
        <translation>Устройство не ответило, не назвав причины.</translation>
    </message>
    <message>
        <source>Not read: the comparison was stopped.</source>
        <translation>Не прочитано: сравнение остановлено.</translation>
    </message>
</context>
<context>
    <name>ConfigurationChecks</name>
    <message>
        <source>Name for device can&apos;t be empty</source>
        <translation>Имя устройства не может быть пустым</translation>
    </message>
    <message>
        <source>Data for &quot;%1&quot; not filled</source>
        <translation>Данные для «%1» не заполнены</translation>
    </message>
    <message>
        <source>Minimal priority can&apos;t be empty</source>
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
        <source>The configuration could not be saved to %1: %2</source>
        <translation>Не удалось сохранить конфигурацию в %1: %2</translation>
    </message>
    <message>
        <source>Error parsing Config</source>
        <translation>Ошибка разбора конфигурации</translation>
    </message>
    <message>
        <source>%1 (%2): the configuration gives the address %3, the device announced itself from %4</source>
        <translation>%1 (%2): в конфигурации указан адрес %3, устройство откликнулось с адреса %4</translation>
    </message>
</context>
<context>
    <name>ConfigurationSaver</name>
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
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>ConsoleMessages</name>
    <message>
        <source>(not confirmed: add --yes to answer such questions with yes)</source>
        <translation>(не подтверждено: добавьте --yes, чтобы отвечать на такие вопросы «да»)</translation>
    </message>
</context>
<context>
    <name>ContentDecoding</name>
    <message>
        <source>it is encoded %1 times over</source>
        <translation>он закодирован %1 раз подряд</translation>
    </message>
    <message>
        <source>it is encoded as &quot;%1&quot;, which the request did not offer</source>
        <translation>он закодирован как «%1», а запрос такого не предлагал</translation>
    </message>
    <message>
        <source>the %1 data is damaged</source>
        <translation>данные %1 повреждены</translation>
    </message>
    <message>
        <source>the %1 data is damaged (%2)</source>
        <translation>данные %1 повреждены (%2)</translation>
    </message>
    <message>
        <source>the %1 data is cut short</source>
        <translation>данные %1 оборваны</translation>
    </message>
    <message>
        <source>other bytes follow the end of the %1 data</source>
        <translation>после конца данных %1 идут другие байты</translation>
    </message>
    <message>
        <source>there is not enough memory to decompress it</source>
        <translation>для распаковки не хватает памяти</translation>
    </message>
</context>
<context>
    <name>DHCPDlg</name>
    <message>
        <source>DHCP Server</source>
        <translation>DHCP-сервер</translation>
    </message>
    <message>
        <source>IP address pool</source>
        <translation>Пул IP-адресов</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Запустить</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>Критическая ошибка</translation>
    </message>
    <message>
        <source>Both or neither start adress and stop address must be choosen</source>
        <translation>Должны быть заданы оба адреса, начальный и конечный, или ни одного</translation>
    </message>
    <message>
        <source>No network address of this computer is chosen in the main window</source>
        <translation>В главном окне не выбран сетевой адрес этого компьютера</translation>
    </message>
    <message>
        <source>One of selected addresses are outside of your subnet</source>
        <translation>Один из выбранных адресов находится вне вашей подсети</translation>
    </message>
    <message>
        <source>The start address of the pool must not come after its stop address</source>
        <translation>Начальный адрес пула не должен быть больше конечного</translation>
    </message>
    <message>
        <source>Server is unable to use DHCP server port 67, do you have priviliges?</source>
        <translation>Сервер не может использовать порт DHCP-сервера 67. Достаточно ли у вас прав?</translation>
    </message>
    <message>
        <source>Address in use %1</source>
        <translation>Используется адрес %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Запустить</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;С:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;По:</translation>
    </message>
    <message>
        <source>&amp;Router (optional):</source>
        <translation>&amp;Маршрутизатор (необязательно):</translation>
    </message>
    <message>
        <source>Told to the devices that ask for a router; never handed out to one</source>
        <translation>Сообщается устройствам, запрашивающим маршрутизатор; никому не выдаётся</translation>
    </message>
    <message>
        <source>The router must be an address of your subnet</source>
        <translation>Маршрутизатор должен быть адресом вашей подсети</translation>
    </message>
    <message>
        <source>No address of this computer is chosen in the main window: choose the network the devices are on there first.</source>
        <translation>В главном окне не выбран адрес этого компьютера: сначала выберите там сеть, в которой находятся устройства.</translation>
    </message>
    <message>
        <source>Serves the subnet %1 on %2, where this computer is %3.</source>
        <translation>Обслуживает подсеть %1 на %2, где этот компьютер имеет адрес %3.</translation>
    </message>
    <message>
        <source>an unnamed interface</source>
        <translation>безымянном интерфейсе</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an address: type four numbers from 0 to 255.</source>
        <translation>«%1» — не адрес: введите четыре числа от 0 до 255.</translation>
    </message>
</context>
<context>
    <name>DeskDlg</name>
    <message>
        <source>Input1</source>
        <translation>Вход1</translation>
    </message>
    <message>
        <source>Input2</source>
        <translation>Вход2</translation>
    </message>
    <message>
        <source>Input3</source>
        <translation>Вход3</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Зоны</translation>
    </message>
    <message>
        <source>Broadcasting console built-in messages setup</source>
        <translation>Настройка встроенных сообщений пульта</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>The reset code must have four digits</source>
        <translation>Код сброса должен состоять из четырёх цифр</translation>
    </message>
</context>
<context>
    <name>DeskSelectDialog</name>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
</context>
<context>
    <name>DeviceCommands</name>
    <message>
        <source>No device answered.</source>
        <translation>Ни одно устройство не ответило.</translation>
    </message>
    <message>
        <source>The device of the configuration file was not found.</source>
        <translation>Устройство из файла конфигурации не найдено.</translation>
    </message>
    <message>
        <source>The device is not in the configuration file; nothing was sent to it.</source>
        <translation>Устройства нет в файле конфигурации; ему ничего не отправлено.</translation>
    </message>
    <message>
        <source>The device of the configuration file is of another kind than the one found under its MAC address; nothing was sent to it.</source>
        <translation>Устройство из файла конфигурации другого типа, чем найденное с тем же MAC-адресом; ему ничего не отправлено.</translation>
    </message>
    <message>
        <source>Its software needs no update; nothing was sent.</source>
        <translation>Его программное обеспечение не требует обновления; ничего не отправлено.</translation>
    </message>
    <message>
        <source>It has no lines of that kind; nothing was measured.</source>
        <translation>У него нет линий этого вида; ничего не измерено.</translation>
    </message>
    <message>
        <source>Nothing was sent: the checks did not pass.</source>
        <translation>Ничего не отправлено: проверки не пройдены.</translation>
    </message>
    <message>
        <source>A fake device: nothing is sent to it.</source>
        <translation>Фиктивное устройство: ему ничего не отправляется.</translation>
    </message>
    <message>
        <source>The document could not be written to %1.</source>
        <translation>Не удалось записать документ в %1.</translation>
    </message>
    <message>
        <source>%1 is not a readable software archive.</source>
        <translation>%1 — не читаемый архив программного обеспечения.</translation>
    </message>
    <message>
        <source>--dns is given at most twice.</source>
        <translation>--dns указывается не более двух раз.</translation>
    </message>
    <message>
        <source>Lists the devices that answer: kind, address, MAC, serial, version, name, configuration hash.</source>
        <translation>Перечисляет ответившие устройства: тип, адрес, MAC, серийный номер, версию, имя, хеш конфигурации.</translation>
    </message>
    <message>
        <source>Gives every device found the quick setup&apos;s defaults and the default users, runs the checks and saves the configuration file.</source>
        <translation>Даёт каждому найденному устройству значения быстрой настройки и пользователей по умолчанию, выполняет проверки и сохраняет файл конфигурации.</translation>
    </message>
    <message>
        <source>The configuration file to write.</source>
        <translation>Записываемый файл конфигурации.</translation>
    </message>
    <message>
        <source>The test form: numbered test alarm files and ten test users.</source>
        <translation>Тестовый вариант: пронумерованные тестовые файлы тревог и десять тестовых пользователей.</translation>
    </message>
    <message>
        <source>The folder of the test alarm files (default: $AUTOFILL_PATH).</source>
        <translation>Папка тестовых файлов тревог (по умолчанию $AUTOFILL_PATH).</translation>
    </message>
    <message>
        <source>The configuration file.</source>
        <translation>Файл конфигурации.</translation>
    </message>
    <message>
        <source>Reads each device&apos;s configuration into the folder, one file per MAC address.</source>
        <translation>Считывает конфигурацию каждого устройства в папку, по файлу на MAC-адрес.</translation>
    </message>
    <message>
        <source>The folder to write to.</source>
        <translation>Папка для записи.</translation>
    </message>
    <message>
        <source>Restarts every device found.</source>
        <translation>Перезапускает каждое найденное устройство.</translation>
    </message>
    <message>
        <source>Removes the configuration of every device found.</source>
        <translation>Удаляет конфигурацию каждого найденного устройства.</translation>
    </message>
    <message>
        <source>Installs the device software of the archive on every device that needs it.</source>
        <translation>Устанавливает программное обеспечение из архива на каждое устройство, которому оно нужно.</translation>
    </message>
    <message>
        <source>The device software archive.</source>
        <translation>Архив программного обеспечения устройств.</translation>
    </message>
    <message>
        <source>Measures the speaker lines (or with --light the light lines) of the devices.</source>
        <translation>Измеряет линии громкоговорителей (с --light — световые линии) устройств.</translation>
    </message>
    <message>
        <source>The channels to measure as a bit mask, 1 to 15.</source>
        <translation>Измеряемые каналы как битовая маска, от 1 до 15.</translation>
    </message>
    <message>
        <source>Measure light lines instead of speaker lines.</source>
        <translation>Измерять световые линии вместо линий громкоговорителей.</translation>
    </message>
    <message>
        <source>Gives the devices addresses one after another from the address given, or DHCP.</source>
        <translation>Даёт устройствам адреса подряд начиная с указанного или DHCP.</translation>
    </message>
    <message>
        <source>The first address and the prefix length.</source>
        <translation>Первый адрес и длина префикса.</translation>
    </message>
    <message>
        <source>The gateway.</source>
        <translation>Шлюз.</translation>
    </message>
    <message>
        <source>A name server (at most twice).</source>
        <translation>DNS-сервер (не более двух раз).</translation>
    </message>
    <message>
        <source>The devices take their addresses from DHCP.</source>
        <translation>Устройства получают адреса по DHCP.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>В папку %1 нельзя записать.</translation>
    </message>
    <message>
        <source>Give the first address with --address, or --dhcp.</source>
        <translation>Укажите первый адрес параметром --address или --dhcp.</translation>
    </message>
    <message>
        <source>Its software (version %1) does not offer this; nothing was sent.</source>
        <translation>Его программное обеспечение (версия %1) этого не поддерживает; ничего не отправлено.</translation>
    </message>
    <message>
        <source>It holds no configuration; nothing was sent.</source>
        <translation>На нём нет конфигурации; ничего не отправлено.</translation>
    </message>
    <message>
        <source>%1 is not a device software archive (an xz-compressed file).</source>
        <translation>%1 — не архив программного обеспечения устройств (файл, сжатый xz).</translation>
    </message>
    <message numerus="yes">
        <source>The measurement was stopped after %n minute(s).</source>
        <translation>
            <numerusform>Измерение остановлено через %n минуту.</numerusform>
            <numerusform>Измерение остановлено через %n минуты.</numerusform>
            <numerusform>Измерение остановлено через %n минут.</numerusform>
        </translation>
    </message>
    <message>
        <source>The password of the default users (or $HALVION_USER_PASSWORD, which other users of this computer cannot see).</source>
        <translation>Пароль пользователей по умолчанию (или $HALVION_USER_PASSWORD, который не видят другие пользователи этого компьютера).</translation>
    </message>
    <message>
        <source>The configuration password the devices are given (or $HALVION_NEW_PASSWORD, which other users of this computer cannot see).</source>
        <translation>Пароль конфигурации, который получат устройства (или $HALVION_NEW_PASSWORD, который не видят другие пользователи этого компьютера).</translation>
    </message>
    <message>
        <source>(not confirmed: add --remove-password to remove it, or give the new password with --new-password)</source>
        <translation>(не подтверждено: добавьте --remove-password, чтобы снять пароль, или задайте новый пароль через --new-password)</translation>
    </message>
    <message>
        <source>Without a new password, take the configuration password off the devices that hold one.</source>
        <translation>Без нового пароля снять пароль конфигурации с устройств, на которых он установлен.</translation>
    </message>
    <message>
        <source>Not contacted: the run was stopped.</source>
        <translation>Связь не устанавливалась: работа была остановлена.</translation>
    </message>
    <message>
        <source>The run was stopped: the devices being contacted were finished, the others were not contacted.</source>
        <translation>Работа остановлена: обмен с устройствами, с которыми он шёл, завершён, с остальными связь не устанавливалась.</translation>
    </message>
    <message>
        <source>%1 (%2): the configuration file gives the address %3, the device announced itself from %4.</source>
        <translation>%1 (%2): в файле конфигурации указан адрес %3, устройство откликнулось с адреса %4.</translation>
    </message>
    <message>
        <source>The configuration file protects the devices with a configuration password; only its hash is in the file, and the devices keep that password (--new-password gives them a new one).</source>
        <translation>Файл конфигурации защищает устройства паролем конфигурации; в файле только его хэш, и устройства сохраняют этот пароль (--new-password задаёт им новый).</translation>
    </message>
    <message>
        <source>Reads a saved configuration into the devices found (by MAC address, as the window opens it), checks it and copies it to them.</source>
        <translation>Читает сохранённую конфигурацию в найденные устройства (по MAC-адресу, как её открывает окно), проверяет её и копирует на них.</translation>
    </message>
    <message>
        <source>The configuration file to compare with.</source>
        <translation>Файл конфигурации, с которым сравнивать.</translation>
    </message>
    <message>
        <source>The configuration password an upload would give the devices (or $HALVION_NEW_PASSWORD).</source>
        <translation>Пароль конфигурации, который устройства получили бы при загрузке (или $HALVION_NEW_PASSWORD).</translation>
    </message>
    <message>
        <source>Not read: the run was stopped.</source>
        <translation>Не прочитано: работа остановлена.</translation>
    </message>
    <message>
        <source>It holds this configuration already; nothing was sent.</source>
        <translation>На нём уже эта конфигурация; ничего не отправлено.</translation>
    </message>
    <message>
        <source>It could not be compared, so nothing was sent: %1</source>
        <translation>Сравнить не удалось, поэтому ничего не отправлено: %1</translation>
    </message>
    <message>
        <source>Compare first, and send only to the devices that hold something else.</source>
        <translation>Сначала сравнить и отправить только на устройства, на которых другая конфигурация.</translation>
    </message>
    <message>
        <source>Compares what each device holds with what the configuration file would send it, setting by setting; nothing is sent.</source>
        <translation>Сравнивает то, что хранится на каждом устройстве, с тем, что ему отправил бы файл конфигурации, настройку за настройкой; ничего не отправляется.</translation>
    </message>
</context>
<context>
    <name>DeviceDifferencesModel</name>
    <message>
        <source>Setting</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>On the device</source>
        <translation>На устройстве</translation>
    </message>
    <message>
        <source>To be sent</source>
        <translation>Будет отправлено</translation>
    </message>
</context>
<context>
    <name>DeviceErrorList</name>
    <message>
        <source>invalid configuration password</source>
        <translation>неверный пароль конфигурации</translation>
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
    <name>DeviceSession</name>
    <message>
        <source>The device was not contacted: it announced no key.</source>
        <translation>К устройству не обращались: оно не сообщило ключ.</translation>
    </message>
    <message>
        <source>The device failed without giving a reason.</source>
        <translation>Устройство сообщило об ошибке без указания причины.</translation>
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
        <translation>Серийный №</translation>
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
        <translation>Хеш конф.</translation>
    </message>
    <message>
        <source>Config pass</source>
        <translation>Пароль конф.</translation>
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
    <message>
        <source>Not in the site: nothing is saved or sent for this device until it is added to the site.</source>
        <translation>Не входит в объект: для этого устройства ничего не сохраняется и не отправляется, пока оно не добавлено в объект.</translation>
    </message>
    <message>
        <source>Planned. The device that announces this MAC address is a %1 (%2): the site&apos;s settings are not given to a device of another kind.</source>
        <translation>Запланировано. Этот MAC-адрес сообщает устройство типа %1 (%2): настройки объекта не передаются устройству другого типа.</translation>
    </message>
    <message>
        <source>Planned: no device with this MAC address has answered.</source>
        <translation>Запланировано: устройство с этим MAC-адресом не ответило.</translation>
    </message>
    <message>
        <source>Found at %1; the site gives it %2.</source>
        <translation>Найдено по адресу %1; в объекте указан адрес %2.</translation>
    </message>
    <message>
        <source>The last operation failed on this device: %1</source>
        <translation>Последняя операция на этом устройстве не удалась: %1</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>The hash of the configuration the device holds</source>
        <translation>Хеш конфигурации, которую хранит устройство</translation>
    </message>
    <message>
        <source>The password of the configuration the device holds</source>
        <translation>Пароль конфигурации, которую хранит устройство</translation>
    </message>
    <message>
        <source>Double-click a device&apos;s Settings cell to edit its settings</source>
        <translation>Дважды щёлкните ячейку «Настройки» устройства, чтобы изменить его настройки</translation>
    </message>
</context>
<context>
    <name>DevicesPage</name>
    <message>
        <source>Founded devices:</source>
        <translation>Найденные устройства:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Всего:</translation>
    </message>
    <message>
        <source>Quick setup</source>
        <translation>Быстрая настройка</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Сканер</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Enable selection</source>
        <translation>Разрешить выбор</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>О&amp;чистить</translation>
    </message>
    <message>
        <source>Scan and add devices from another network</source>
        <translation>Найти и добавить устройства из другой сети</translation>
    </message>
    <message>
        <source>&amp;Another network</source>
        <translation>&amp;Другая сеть</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Очистить</translation>
    </message>
    <message>
        <source>&amp;Get device config</source>
        <translation>&amp;Получить конфигурацию устройства</translation>
    </message>
    <message>
        <source>Set &amp;network</source>
        <translation>Настроить &amp;сеть</translation>
    </message>
    <message>
        <source>&amp;Reboot</source>
        <translation>&amp;Перезагрузить</translation>
    </message>
    <message>
        <source>R&amp;emove current config</source>
        <translation>&amp;Удалить текущую конфигурацию</translation>
    </message>
</context>
<context>
    <name>DhcpController</name>
    <message>
        <source>DHCP Server started</source>
        <translation>DHCP-сервер запущен</translation>
    </message>
    <message>
        <source>DHCP Server stopped</source>
        <translation>DHCP-сервер остановлен</translation>
    </message>
    <message>
        <source>Address %1 is assigned to device %2</source>
        <translation>Адрес %1 назначен устройству %2</translation>
    </message>
</context>
<context>
    <name>DifferenceList</name>
    <message>
        <source>%1 · %2</source>
        <comment>scope · setting</comment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>on</source>
        <translation>вкл.</translation>
    </message>
    <message>
        <source>off</source>
        <translation>выкл.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <comment>a text as a value</comment>
        <translation>«%1»</translation>
    </message>
    <message>
        <source>+ %1</source>
        <comment>added to a list</comment>
        <translation>+ %1</translation>
    </message>
    <message>
        <source>− %1</source>
        <comment>removed from a list</comment>
        <translation>− %1</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>set</source>
        <translation>задан</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>не задан</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>изменён</translation>
    </message>
    <message>
        <source>set anew (whether it changed cannot be told)</source>
        <translation>задан заново (изменился ли, определить нельзя)</translation>
    </message>
</context>
<context>
    <name>DocumentReader</name>
    <message>
        <source>The document is nested deeper than a configuration (more than %1 levels).</source>
        <translation>Вложенность документа глубже, чем у конфигурации (более %1 уровней).</translation>
    </message>
    <message>
        <source>The document declares a document type, which a configuration never does.</source>
        <translation>Документ объявляет тип документа, чего в конфигурации никогда не бывает.</translation>
    </message>
    <message>
        <source>The document is not well-formed XML (line %1, column %2): %3</source>
        <translation>Документ не является правильно построенным XML (строка %1, столбец %2): %3</translation>
    </message>
    <message>
        <source>The document holds no element.</source>
        <translation>Документ не содержит ни одного элемента.</translation>
    </message>
    <message>
        <source>The document is not a configuration: its root element is “%1”, not “HalvionData”.</source>
        <translation>Документ не является конфигурацией: его корневой элемент «%1», а не «HalvionData».</translation>
    </message>
    <message>
        <source>The Expander %1 names no target Outpost.</source>
        <translation>Для модуля расширения %1 не указан целевой выносной модуль.</translation>
    </message>
    <message>
        <source>This computer has no network address, so the document was not read.</source>
        <translation>У этого компьютера нет сетевого адреса, поэтому документ не прочитан.</translation>
    </message>
    <message>
        <source>The document is empty.</source>
        <translation>Документ пуст.</translation>
    </message>
    <message>
        <source>The document is larger than %1 MiB, more than any configuration.</source>
        <translation>Документ больше %1 МиБ — больше любой конфигурации.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Файл %1 не существует.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read.</source>
        <translation>Файл %1 невозможно прочитать.</translation>
    </message>
</context>
<context>
    <name>DragTableModel</name>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
</context>
<context>
    <name>EditorChecks</name>
    <message>
        <source>File not found</source>
        <translation>Файл не найден</translation>
    </message>
    <message>
        <source>File or text must be specified</source>
        <translation>Необходимо указать файл или текст</translation>
    </message>
    <message>
        <source>At least one target amplifier must be selected</source>
        <translation>Необходимо выбрать хотя бы один усилитель</translation>
    </message>
    <message>
        <source>Invalid playing duration value</source>
        <translation>Недопустимая длительность воспроизведения</translation>
    </message>
    <message>
        <source>Panel must be selected for relay control</source>
        <translation>Для управления реле необходимо выбрать панель</translation>
    </message>
    <message>
        <source>At least common message must be filled</source>
        <translation>Необходимо заполнить хотя бы общее сообщение</translation>
    </message>
    <message>
        <source>Not selected target Outpost for Expander</source>
        <translation>Не выбран целевой выносной модуль для модуля расширения</translation>
    </message>
</context>
<context>
    <name>EditorsController</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>%1 has nothing to set: a device of this kind takes no settings from the configurator.</source>
        <translation>У устройства %1 нечего настраивать: устройства этого типа не получают настроек от конфигуратора.</translation>
    </message>
</context>
<context>
    <name>ErrorMessages</name>
    <message>
        <source>Wrong reply</source>
        <translation>Неверный ответ</translation>
    </message>
    <message>
        <source>Failed to decrypt response</source>
        <translation>Не удалось расшифровать ответ</translation>
    </message>
    <message>
        <source>Device responsed in unknown format</source>
        <translation>Устройство ответило в неизвестном формате</translation>
    </message>
    <message>
        <source>Bad handshake, invalid device</source>
        <translation>Ошибка обмена ключами, недопустимое устройство</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Device public key is invalid</source>
        <translation>Открытый ключ устройства недействителен</translation>
    </message>
    <message>
        <source>Device closed the connection without answering</source>
        <translation>Устройство закрыло соединение, не ответив</translation>
    </message>
    <message>
        <source>Device does not accept the configurator&apos;s key (No RSA PubKey after a new key exchange)</source>
        <translation>Устройство не принимает ключ конфигуратора (No RSA PubKey после повторного обмена ключами)</translation>
    </message>
</context>
<context>
    <name>EvacDlg</name>
    <message>
        <source>Evacuation module setup</source>
        <translation>Настройка модуля эвакуации</translation>
    </message>
    <message>
        <source>Input1</source>
        <translation>Вход1</translation>
    </message>
    <message>
        <source>Input2</source>
        <translation>Вход2</translation>
    </message>
    <message>
        <source>Input3</source>
        <translation>Вход3</translation>
    </message>
    <message>
        <source>Input4</source>
        <translation>Вход4</translation>
    </message>
    <message>
        <source>Input5</source>
        <translation>Вход5</translation>
    </message>
    <message>
        <source>Input6</source>
        <translation>Вход6</translation>
    </message>
    <message>
        <source>Input7</source>
        <translation>Вход7</translation>
    </message>
    <message>
        <source>Input8</source>
        <translation>Вход8</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Персонал</translation>
    </message>
    <message>
        <source>Common message</source>
        <translation>Общее сообщение</translation>
    </message>
    <message>
        <source>Alarm file:</source>
        <translation>Файл тревоги:</translation>
    </message>
    <message>
        <source>File/Text</source>
        <translation>Файл/Текст</translation>
    </message>
    <message>
        <source>Use line input audio</source>
        <translation>Звук с линейного входа</translation>
    </message>
    <message>
        <source>Auto off streaming</source>
        <translation>Автоотключение трансляции</translation>
    </message>
    <message>
        <source>Target:</source>
        <translation>Цель:</translation>
    </message>
    <message>
        <source>Dublicate to: </source>
        <translation>Дублировать на: </translation>
    </message>
    <message>
        <source>High priority zones:</source>
        <translation>Зоны высокого приоритета:</translation>
    </message>
    <message>
        <source>Playing duration (seconds):</source>
        <translation>Длительность воспроизведения (с):</translation>
    </message>
    <message>
        <source>Line check</source>
        <translation>Контроль линии</translation>
    </message>
    <message>
        <source>Use panel relay</source>
        <translation>Реле панели</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Таймер</translation>
    </message>
    <message>
        <source>sec.</source>
        <translation>сек.</translation>
    </message>
    <message>
        <source>Reset mode:</source>
        <translation>Режим сброса:</translation>
    </message>
    <message>
        <source>Reset on button press</source>
        <translation>Сброс по кнопке</translation>
    </message>
    <message>
        <source>Reset on input open</source>
        <translation>Сброс при размыкании входа</translation>
    </message>
    <message>
        <source>Address / Name</source>
        <translation>Адрес / Имя</translation>
    </message>
    <message>
        <source>Target Outpost</source>
        <translation>Выносной модуль, который оповещается</translation>
    </message>
    <message>
        <source>Notify</source>
        <translation>Оповещать</translation>
    </message>
    <message>
        <source>Notify when triggers</source>
        <translation>Оповещать при срабатывании</translation>
    </message>
    <message>
        <source>Delay, s</source>
        <translation>Задержка, с</translation>
    </message>
    <message>
        <source>How many seconds to dealy before notify</source>
        <translation>Сколько секунд ждать перед оповещением</translation>
    </message>
    <message>
        <source>Alarm file</source>
        <translation>Файл тревоги</translation>
    </message>
    <message>
        <source>Common message (global alarm file):</source>
        <translation>Общее сообщение (общий файл тревоги):</translation>
    </message>
    <message>
        <source>Outpost reset code:</source>
        <translation>Код сброса выносных модулей:</translation>
    </message>
    <message>
        <source>Inversion of the fire relay</source>
        <translation>Инверсия реле «Пожар»</translation>
    </message>
    <message>
        <source>Inversion of the fault relay</source>
        <translation>Инверсия реле «Неисправность»</translation>
    </message>
    <message>
        <source>Civdef notify targets</source>
        <translation>Цели оповещения ГО</translation>
    </message>
    <message>
        <source>Microphone devices</source>
        <translation>Микрофонные устройства</translation>
    </message>
    <message>
        <source>Speech Gen Voice Ctrl</source>
        <translation>Голоса синтеза речи</translation>
    </message>
    <message>
        <source>ISS SecurOS integration options</source>
        <translation>Параметры интеграции с ISS SecurOS</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Apply to all</source>
        <translation>&amp;Применить ко всем</translation>
    </message>
    <message>
        <source>Evacuation block setup</source>
        <translation>Настройка блока эвакуации</translation>
    </message>
    <message>
        <source>Input%1</source>
        <translation>Вход%1</translation>
    </message>
    <message>
        <source>Not used</source>
        <translation>Не используется</translation>
    </message>
    <message>
        <source>Reaction</source>
        <translation>Реакция</translation>
    </message>
    <message>
        <source>File will be preserved</source>
        <translation>Файл будет сохранён</translation>
    </message>
    <message>
        <source>Common message (global alarm text):</source>
        <translation>Общее сообщение (общий текст тревоги):</translation>
    </message>
    <message>
        <source>Files will be preserved</source>
        <translation>Файлы будут сохранены</translation>
    </message>
    <message>
        <source>Personnel zones:</source>
        <translation>Зоны персонала:</translation>
    </message>
    <message>
        <source>Zones of personnel which will be notified first</source>
        <translation>Зоны персонала, оповещаемые первыми</translation>
    </message>
    <message>
        <source>Duration of notification of personnel zones</source>
        <translation>Длительность оповещения зон персонала</translation>
    </message>
    <message>
        <source>All zones:</source>
        <translation>Все зоны:</translation>
    </message>
    <message>
        <source>Zones which will be notified last</source>
        <translation>Зоны, оповещаемые последними</translation>
    </message>
    <message>
        <source>Notify remote Outpost&apos;s</source>
        <translation>Оповещать выносные модули</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Зоны</translation>
    </message>
    <message>
        <source>Zones for selected input</source>
        <translation>Зоны выбранного входа</translation>
    </message>
    <message>
        <source>High priority zones for selected input</source>
        <translation>Зоны высокого приоритета выбранного входа</translation>
    </message>
    <message>
        <source>Duration of notification of high prioprity zones</source>
        <translation>Длительность оповещения зон высокого приоритета</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Текст:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>File preservation will be lost. Continue?</source>
        <translation>Сохранённый на устройстве файл будет потерян. Продолжить?</translation>
    </message>
    <message>
        <source>Open alarm file</source>
        <translation>Открыть файл тревоги</translation>
    </message>
    <message>
        <source>Alarm files (*.mp3)</source>
        <translation>Файлы тревоги (*.mp3)</translation>
    </message>
    <message>
        <source>Player error</source>
        <translation>Ошибка проигрывателя</translation>
    </message>
    <message>
        <source>Alert devices</source>
        <translation>Устройства оповещения</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>This feature comes in a later version.</source>
        <translation>Эта функция появится в следующей версии.</translation>
    </message>
    <message>
        <source>The device keeps the file it holds; this one is sent only when a file on this computer is chosen.</source>
        <translation>Устройство сохраняет свой файл; этот будет отправлен, только если выбран файл на этом компьютере.</translation>
    </message>
</context>
<context>
    <name>ExpanderDlg</name>
    <message>
        <source>Input%1</source>
        <translation>Вход%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
</context>
<context>
    <name>ExtractSoftwareWindow</name>
    <message>
        <source>Archiver</source>
        <translation>Архиватор</translation>
    </message>
    <message>
        <source>Select output dir</source>
        <translation>Выберите папку назначения</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Извлечь</translation>
    </message>
    <message>
        <source>Update HELM</source>
        <translation>Обновить HELM</translation>
    </message>
    <message>
        <source>Extract Archive</source>
        <translation>Извлечь архив</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>This build does not carry %1.</source>
        <translation>Эта сборка не содержит %1.</translation>
    </message>
    <message>
        <source>This build carries no terminal client.</source>
        <translation>Эта сборка не содержит терминального клиента.</translation>
    </message>
    <message>
        <source>Select dir</source>
        <translation>Выбор папки</translation>
    </message>
    <message>
        <source>Unpacking</source>
        <translation>Распаковка</translation>
    </message>
    <message>
        <source>Complete!</source>
        <translation>Готово!</translation>
    </message>
    <message>
        <source>Invalid path</source>
        <translation>Неверный путь</translation>
    </message>
    <message>
        <source>Output path not exist</source>
        <translation>Папка назначения не существует</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>HELM</source>
        <translation>HELM</translation>
    </message>
    <message>
        <source>Unable to read embedded HELM file</source>
        <translation>Не удалось прочитать встроенный файл HELM</translation>
    </message>
    <message>
        <source>Unable to update HELM file</source>
        <translation>Не удалось обновить файл HELM</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Неверный пароль</translation>
    </message>
    <message>
        <source>Not carried by this build, so not offered: %1. A release build is given them when it is built.</source>
        <translation>Эта сборка не содержит, поэтому не предлагает: %1. Выпускной сборке они передаются при сборке.</translation>
    </message>
</context>
<context>
    <name>FileOrTextDlg</name>
    <message>
        <source>Reaction</source>
        <translation>Реакция</translation>
    </message>
    <message>
        <source>&amp;File / Text</source>
        <translation>&amp;Файл / Текст</translation>
    </message>
    <message>
        <source>&amp;Preconfigured</source>
        <translation>&amp;Заготовленное</translation>
    </message>
    <message>
        <source>Event &amp;voiceover</source>
        <translation>&amp;Озвучивание события</translation>
    </message>
    <message>
        <source>&amp;Drop reaction</source>
        <translation>&amp;Сбросить реакцию</translation>
    </message>
    <message>
        <source>Files will be preserved</source>
        <translation>Файлы будут сохранены</translation>
    </message>
    <message>
        <source>Open alarm file</source>
        <translation>Открыть файл тревоги</translation>
    </message>
    <message>
        <source>Alarm files (*.mp3)</source>
        <translation>Файлы тревоги (*.mp3)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Text must not be empty</source>
        <translation>Текст не должен быть пустым</translation>
    </message>
</context>
<context>
    <name>HeldConfigurationReader</name>
    <message>
        <source>The configuration the device holds could not be read.</source>
        <translation>Конфигурацию устройства прочитать не удалось.</translation>
    </message>
    <message>
        <source>The configuration the device holds could not be read: %1</source>
        <translation>Конфигурацию устройства прочитать не удалось: %1</translation>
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
    <name>Journal</name>
    <message>
        <source>The journal %1 cannot be written: %2</source>
        <translation>Не удаётся записать журнал %1: %2</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>не удаётся создать его папку</translation>
    </message>
    <message>
        <source>The journal %1 is being rotated by another program.</source>
        <translation>Журнал %1 сейчас переносит другая программа.</translation>
    </message>
</context>
<context>
    <name>JournalController</name>
    <message>
        <source>Journal…</source>
        <translation>Журнал…</translation>
    </message>
    <message>
        <source>Report…</source>
        <translation>Отчёт…</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Сохранение отчёта</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Writing the report…</source>
        <translation>Запись отчёта…</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message numerus="yes">
        <source>Report written to %1 (%n page(s))</source>
        <translation>
            <numerusform>Отчёт записан в %1 (%n страница)</numerusform>
            <numerusform>Отчёт записан в %1 (%n страницы)</numerusform>
            <numerusform>Отчёт записан в %1 (%n страниц)</numerusform>
        </translation>
    </message>
    <message>
        <source>No viewer could be started for %1.</source>
        <translation>Не удалось открыть %1 в программе просмотра.</translation>
    </message>
</context>
<context>
    <name>JournalCsv</name>
    <message>
        <source>Time (UTC)</source>
        <translation>Время (UTC)</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>The journal could not be exported to %1: %2</source>
        <translation>Не удалось выгрузить журнал в %1: %2</translation>
    </message>
</context>
<context>
    <name>JournalDialog</name>
    <message>
        <source>Journal</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation>&amp;Устройство:</translation>
    </message>
    <message>
        <source>Name, serial, MAC or address</source>
        <translation>Имя, серийный номер, MAC или адрес</translation>
    </message>
    <message>
        <source>&amp;Operation:</source>
        <translation>&amp;Операция:</translation>
    </message>
    <message>
        <source>&amp;Failures only</source>
        <translation>Только &amp;ошибки</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>&amp;Выгрузить CSV…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>All operations</source>
        <translation>Все операции</translation>
    </message>
    <message>
        <source>Reading the journal…</source>
        <translation>Чтение журнала…</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>%1 of %2 lines</source>
        <translation>строк: %1 из %2</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) could not be read</source>
        <translation>
            <numerusform>%n строку не удалось прочитать</numerusform>
            <numerusform>%n строки не удалось прочитать</numerusform>
            <numerusform>%n строк не удалось прочитать</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) were never written</source>
        <translation>
            <numerusform>%n строка так и не записана</numerusform>
            <numerusform>%n строки так и не записаны</numerusform>
            <numerusform>%n строк так и не записаны</numerusform>
        </translation>
    </message>
    <message>
        <source>the oldest %1 bytes of an over-long file were not read</source>
        <translation>не прочитаны самые старые %1 байт слишком длинного файла</translation>
    </message>
    <message>
        <source>Export journal</source>
        <translation>Выгрузка журнала</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Выгружено в %1</translation>
    </message>
</context>
<context>
    <name>JournalFiles</name>
    <message>
        <source>The journal %1 could not be moved to %2: %3</source>
        <translation>Не удалось перенести журнал %1 в %2: %3</translation>
    </message>
</context>
<context>
    <name>JournalReader</name>
    <message>
        <source>The journal %1 cannot be read: %2</source>
        <translation>Не удаётся прочитать журнал %1: %2</translation>
    </message>
</context>
<context>
    <name>JournalTableModel</name>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Операция</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Config hash before</source>
        <translation>Хэш конфигурации до</translation>
    </message>
    <message>
        <source>Config hash after</source>
        <translation>Хэш конфигурации после</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Причина</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Компьютер</translation>
    </message>
</context>
<context>
    <name>JournalTexts</name>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Key exchange</source>
        <translation>Обмен ключами</translation>
    </message>
    <message>
        <source>Configuration upload</source>
        <translation>Загрузка конфигурации</translation>
    </message>
    <message>
        <source>Configuration download</source>
        <translation>Чтение конфигурации</translation>
    </message>
    <message>
        <source>Comparison</source>
        <translation>Сравнение</translation>
    </message>
    <message>
        <source>Network set-up</source>
        <translation>Настройка сети</translation>
    </message>
    <message>
        <source>Software update</source>
        <translation>Обновление ПО</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Перезагрузка</translation>
    </message>
    <message>
        <source>Configuration removal</source>
        <translation>Удаление конфигурации</translation>
    </message>
    <message>
        <source>Line measurement</source>
        <translation>Измерение линий</translation>
    </message>
    <message>
        <source>Speech voices</source>
        <translation>Голоса синтеза речи</translation>
    </message>
    <message>
        <source>DHCP lease</source>
        <translation>Аренда DHCP</translation>
    </message>
    <message>
        <source>Subnet sweep</source>
        <translation>Сканирование подсети</translation>
    </message>
    <message>
        <source>Address change</source>
        <translation>Смена адреса</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Пропущено</translation>
    </message>
    <message>
        <source>Not contacted</source>
        <translation>Не опрошено</translation>
    </message>
</context>
<context>
    <name>LanguageButton</name>
    <message>
        <source>Lan&amp;guage</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>The language of the window; it changes at the next start</source>
        <translation>Язык окна; меняется при следующем запуске</translation>
    </message>
</context>
<context>
    <name>LineMeasurement</name>
    <message>
        <source>Failed to connect to %1: %2</source>
        <translation>Не удалось подключиться к %1: %2</translation>
    </message>
    <message>
        <source>Measuring %1 lines %2/%3. Elapsed time %4</source>
        <translation>Измерение %1 линий %2/%3. Прошло времени %4</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>звуковых</translation>
    </message>
    <message>
        <source>ligth</source>
        <translation>световых</translation>
    </message>
    <message>
        <source>Failed to decrypt response</source>
        <translation>Не удалось расшифровать ответ</translation>
    </message>
    <message>
        <source>Device responsed in unknown format</source>
        <translation>Устройство ответило в неизвестном формате</translation>
    </message>
    <message>
        <source>No RSA PubKey. Refresh devices</source>
        <translation>Нет открытого ключа RSA. Обновите список устройств</translation>
    </message>
    <message>
        <source>Amplifier can&apos;t start measuring link</source>
        <translation>Усилитель не может начать измерение линии</translation>
    </message>
    <message>
        <source>Measuring completed</source>
        <translation>Измерение завершено</translation>
    </message>
    <message>
        <source>Device %1 did not answer for %2 seconds; its measurement is given up</source>
        <translation>Устройство %1 не отвечало %2 с; его измерение прекращено</translation>
    </message>
    <message>
        <source>Device %1: measuring stopped by the user</source>
        <translation>Устройство %1: измерение остановлено пользователем</translation>
    </message>
    <message>
        <source>Device %1 closed the connection before measuring finished</source>
        <translation>Устройство %1 закрыло соединение до окончания измерения</translation>
    </message>
    <message>
        <source>Device %1 closed the connection without answering</source>
        <translation>Устройство %1 закрыло соединение, не ответив</translation>
    </message>
    <message>
        <source>Device %1: %2</source>
        <translation>Устройство %1: %2</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Канал %1</translation>
    </message>
    <message>
        <source>Left channel 30W</source>
        <translation>Левый канал 30 Вт</translation>
    </message>
    <message>
        <source>Left channel 100W</source>
        <translation>Левый канал 100 Вт</translation>
    </message>
    <message>
        <source>Right channel 30W</source>
        <translation>Правый канал 30 Вт</translation>
    </message>
    <message>
        <source>Right channel 100W</source>
        <translation>Правый канал 100 Вт</translation>
    </message>
</context>
<context>
    <name>LineMeasurementController</name>
    <message>
        <source>Stop measuring</source>
        <translation>Остановить измерение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Measure links</source>
        <translation>Измерение линий</translation>
    </message>
    <message>
        <source>Measure sound lines</source>
        <translation>Измерить звуковые линии</translation>
    </message>
    <message>
        <source>Measure light lines</source>
        <translation>Измерить световые линии</translation>
    </message>
</context>
<context>
    <name>MacAmbiguity</name>
    <message>
        <source>%1 is announced from %2</source>
        <translation>%1 сообщают адреса %2</translation>
    </message>
    <message>
        <source>More than one device announces the same MAC address. Nothing is sent by MAC address to these devices until only one announces it:
</source>
        <translation>Один и тот же MAC-адрес сообщают несколько устройств. Этим устройствам ничего не отправляется по MAC-адресу, пока его сообщает больше одного устройства:
</translation>
    </message>
    <message>
        <source>The MAC address %1 is announced from %2</source>
        <translation>MAC-адрес %1 сообщают адреса %2</translation>
    </message>
    <message>
        <source>The MAC address %1 is announced from %2; nothing was sent to it.</source>
        <translation>MAC-адрес %1 сообщают адреса %2; ему ничего не отправлено.</translation>
    </message>
    <message>
        <source>The MAC address %1 is announced from %2; its settings were read into neither.</source>
        <translation>MAC-адрес %1 сообщают адреса %2; его настройки не перенесены ни в одну из строк.</translation>
    </message>
    <message>
        <source>Two devices have the MAC address %1: &quot;%2&quot; (%3) and &quot;%4&quot; (%5). A configuration names each device once.</source>
        <translation>У двух устройств один MAC-адрес %1: «%2» (%3) и «%4» (%5). В конфигурации каждое устройство указывается один раз.</translation>
    </message>
</context>
<context>
    <name>MainDlg</name>
    <message>
        <source>Halvion Ip Configurator</source>
        <translation>Halvion Ip Configurator</translation>
    </message>
    <message>
        <source>Archiver</source>
        <translation>Архиватор</translation>
    </message>
    <message>
        <source>&amp;DHCP Server</source>
        <translation>&amp;DHCP-сервер</translation>
    </message>
    <message>
        <source>Settings wizard</source>
        <translation>Мастер настройки</translation>
    </message>
    <message>
        <source>&amp;Update devices software</source>
        <translation>Об&amp;новить ПО устройств</translation>
    </message>
    <message>
        <source>&amp;Measure amplifiers link</source>
        <translation>&amp;Измерить линии усилителей</translation>
    </message>
    <message>
        <source>&amp;Save config</source>
        <translation>&amp;Сохранить конфигурацию</translation>
    </message>
    <message>
        <source>Setup net&amp;work</source>
        <translation>Настроить с&amp;еть</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Назад</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Далее &gt;</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Can&apos;t listen configuration port</source>
        <translation>Не удаётся открыть порт конфигурации</translation>
    </message>
    <message>
        <source>&amp;Copy config</source>
        <translation>&amp;Копировать конфигурацию</translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation>Язык изменится при следующем запуске.</translation>
    </message>
    <message>
        <source>Port %1: %2</source>
        <translation>Порт %1: %2</translation>
    </message>
    <message>
        <source>Configuration saved to %1</source>
        <translation>Конфигурация сохранена в %1</translation>
    </message>
    <message>
        <source>&amp;Open configuration…</source>
        <translation>&amp;Открыть конфигурацию…</translation>
    </message>
    <message>
        <source>Opens a saved configuration as the site: its devices are planned until they answer a search.</source>
        <translation>Открывает сохранённую конфигурацию как объект: её устройства считаются запланированными, пока не ответят при поиске.</translation>
    </message>
    <message>
        <source>&amp;Journal</source>
        <translation>&amp;Журнал</translation>
    </message>
    <message>
        <source>Com&amp;pare with devices</source>
        <translation>Сра&amp;внить с устройствами</translation>
    </message>
    <message>
        <source>Reads what every device holds and shows what sending the configuration would change</source>
        <translation>Читает то, что хранится на каждом устройстве, и показывает, что изменила бы отправка конфигурации</translation>
    </message>
</context>
<context>
    <name>MeasureLinkDlg</name>
    <message>
        <source>Select amplifiers for measure link</source>
        <translation>Выберите усилители для измерения линий</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>No one measure line selected</source>
        <translation>Не выбрано ни одной линии для измерения</translation>
    </message>
</context>
<context>
    <name>MultiProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>NetworkDlg</name>
    <message>
        <source>Setup network on devices</source>
        <translation>Настройка сети на устройствах</translation>
    </message>
    <message>
        <source>Change to &amp;DHCP address</source>
        <translation>Перейти на адрес по &amp;DHCP</translation>
    </message>
    <message>
        <source>Change to &amp;static address</source>
        <translation>Перейти на &amp;статический адрес</translation>
    </message>
    <message>
        <source>Use default mask</source>
        <translation>Маска по умолчанию</translation>
    </message>
    <message>
        <source>Start &amp;address:</source>
        <translation>Начальный &amp;адрес:</translation>
    </message>
    <message>
        <source>Default &amp;gateway:</source>
        <translation>Основной &amp;шлюз:</translation>
    </message>
    <message>
        <source>DNS&amp;1:</source>
        <translation>DNS&amp;1:</translation>
    </message>
    <message>
        <source>DNS&amp;2:</source>
        <translation>DNS&amp;2:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Adderss</source>
        <translation>&amp;Адрес</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Network settings on selected device will be changed.</source>
        <translation>Сетевые настройки выбранного устройства будут изменены.</translation>
    </message>
    <message>
        <source>Network settings on all devices will be changed.</source>
        <translation>Сетевые настройки всех устройств будут изменены.</translation>
    </message>
    <message>
        <source>Network settings on selected devices will be changed.</source>
        <translation>Сетевые настройки выбранных устройств будут изменены.</translation>
    </message>
</context>
<context>
    <name>NetworkScanDlg</name>
    <message>
        <source>Scan devices in another network</source>
        <translation>Поиск устройств в другой сети</translation>
    </message>
    <message>
        <source>&amp;Network/mask:</source>
        <translation>&amp;Сеть/маска:</translation>
    </message>
    <message>
        <source>Use default mask</source>
        <translation>Маска по умолчанию</translation>
    </message>
    <message>
        <source>&amp;Address range:</source>
        <translation>&amp;Диапазон адресов:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
</context>
<context>
    <name>NetworkSetupCheckTexts</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Ip address or network mask is not valid</source>
        <translation>Неверный IP-адрес или маска сети</translation>
    </message>
    <message>
        <source>Gateway address is not valid</source>
        <translation>Неверный адрес шлюза</translation>
    </message>
    <message>
        <source>Gateway address is not from specified network. Probably this is error. Do you want to continue?</source>
        <translation>Адрес шлюза не из указанной сети. Вероятно, это ошибка. Продолжить?</translation>
    </message>
    <message>
        <source>DNS address is not valid</source>
        <translation>Неверный адрес DNS</translation>
    </message>
    <message>
        <source>Gateway not filled</source>
        <translation>Не указан шлюз</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Not all recommended values are filled. Do you want to continue?</source>
        <translation>Заполнены не все рекомендуемые значения. Продолжить?</translation>
    </message>
</context>
<context>
    <name>OperationConfirmations</name>
    <message numerus="yes">
        <source>%n of these devices are hidden by the filter.</source>
        <translation>
            <numerusform>%n из этих устройств скрыто фильтром.</numerusform>
            <numerusform>%n из этих устройств скрыты фильтром.</numerusform>
            <numerusform>%n из этих устройств скрыто фильтром.</numerusform>
        </translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message numerus="yes">
        <source>This acts on %n device(s) hidden by the filter as well.</source>
        <translation>
            <numerusform>Действие затронет и %n устройство, скрытое фильтром.</numerusform>
            <numerusform>Действие затронет и %n устройства, скрытые фильтром.</numerusform>
            <numerusform>Действие затронет и %n устройств, скрытых фильтром.</numerusform>
        </translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>Продолжить?</translation>
    </message>
    <message numerus="yes">
        <source>Install the device software %1 on %n device(s)? They restart when it is installed.</source>
        <translation>
            <numerusform>Установить ПО устройств %1 на %n устройство? После установки оно перезагрузится.</numerusform>
            <numerusform>Установить ПО устройств %1 на %n устройства? После установки они перезагрузятся.</numerusform>
            <numerusform>Установить ПО устройств %1 на %n устройств? После установки они перезагрузятся.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reboot this device?</source>
        <translation>Перезагрузить это устройство?</translation>
    </message>
</context>
<context>
    <name>OperationEngine</name>
    <message>
        <source>The downloaded configuration could not be saved to %1: %2</source>
        <translation>Загруженную конфигурацию не удалось сохранить в %1: %2</translation>
    </message>
    <message>
        <source>The reply did not finish within %1 s</source>
        <translation>Ответ не завершился за %1 с</translation>
    </message>
    <message>
        <source>No connection to the device within %1 s</source>
        <translation>Соединение с устройством не установлено за %1 с</translation>
    </message>
    <message>
        <source>The device stopped taking the request: nothing could be sent for %1 s</source>
        <translation>Устройство перестало принимать запрос: за %1 с ничего не удалось отправить</translation>
    </message>
    <message>
        <source>The reply was cut short: the rest did not come within %1 s</source>
        <translation>Ответ оборвался: остаток не пришёл за %1 с</translation>
    </message>
    <message>
        <source>The device stopped answering: nothing more came for %1 s</source>
        <translation>Устройство перестало отвечать: за %1 с больше ничего не пришло</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>Нет ответа в течение %1 с</translation>
    </message>
    <message>
        <source>The device refused the connection</source>
        <translation>Устройство отклонило соединение</translation>
    </message>
    <message>
        <source>The device could not be reached: %1</source>
        <translation>Не удалось связаться с устройством: %1</translation>
    </message>
    <message>
        <source>The device closed the connection before its reply was complete</source>
        <translation>Устройство закрыло соединение, не завершив ответ</translation>
    </message>
    <message>
        <source>No device with its MAC address %1 answered the search; nothing was sent to it.</source>
        <translation>Устройство с MAC-адресом %1 не ответило при поиске; на него ничего не отправлено.</translation>
    </message>
</context>
<context>
    <name>OperationJournal</name>
    <message>
        <source>A fake device: nothing is sent to it.</source>
        <translation>Фиктивное устройство: ему ничего не отправляется.</translation>
    </message>
    <message>
        <source>It announced no key: nothing was sent to it.</source>
        <translation>Оно не сообщило ключ: ему ничего не отправлено.</translation>
    </message>
    <message>
        <source>Its software needs no update.</source>
        <translation>Его ПО не нуждается в обновлении.</translation>
    </message>
    <message>
        <source>Not contacted: the run was stopped.</source>
        <translation>Не опрошено: выполнение остановлено.</translation>
    </message>
    <message>
        <source>The device failed without giving a reason.</source>
        <translation>Устройство сообщило об ошибке без причины.</translation>
    </message>
</context>
<context>
    <name>OperationProgressView</name>
    <message>
        <source>Uploading archive...</source>
        <translation>Загрузка архива...</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Всего:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stopping after the current device...</source>
        <translation>Остановка после текущего устройства...</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>device address: what the update does there</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Stopping: no further device is contacted. Waiting for the answer of:</source>
        <translation>Остановка: к другим устройствам обращений больше не будет. Ожидается ответ от:</translation>
    </message>
    <message>
        <source>Waiting for the answer of:</source>
        <translation>Ожидается ответ от:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>и ещё %1</translation>
    </message>
    <message>
        <source>Not contacted yet: %1 of %2 devices</source>
        <translation>Ещё не опрошено устройств: %1 из %2</translation>
    </message>
</context>
<context>
    <name>OperationQuestions</name>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove the configuration of this device?</source>
        <translation>Удалить конфигурацию этого устройства?</translation>
    </message>
    <message numerus="yes">
        <source>Remove the configuration of these %n devices?</source>
        <translation>
            <numerusform>Удалить конфигурацию устройств (%n)?</numerusform>
            <numerusform>Удалить конфигурацию устройств (%n)?</numerusform>
            <numerusform>Удалить конфигурацию устройств (%n)?</numerusform>
        </translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
</context>
<context>
    <name>OperationSummary</name>
    <message>
        <source>The devices now take their addresses from a DHCP server: search again (&quot;Refresh&quot;) to find them there.</source>
        <translation>Теперь устройства получают адреса от DHCP-сервера: выполните поиск снова («Обновить»), чтобы найти их там.</translation>
    </message>
    <message>
        <source>The table shows the devices at their new addresses.</source>
        <translation>Таблица показывает устройства по их новым адресам.</translation>
    </message>
</context>
<context>
    <name>OperationTexts</name>
    <message>
        <source>Operation in progress...</source>
        <translation>Выполняется операция...</translation>
    </message>
    <message>
        <source>Updating devices</source>
        <translation>Обновление устройств</translation>
    </message>
    <message>
        <source>Setupping network...</source>
        <translation>Настройка сети...</translation>
    </message>
    <message>
        <source>Getting config...</source>
        <translation>Получение конфигурации...</translation>
    </message>
    <message>
        <source>Rebooting...</source>
        <translation>Перезагрузка...</translation>
    </message>
    <message>
        <source>Exchanging crypto keys...</source>
        <translation>Обмен ключами шифрования...</translation>
    </message>
    <message>
        <source>Removing config...</source>
        <translation>Удаление конфигурации...</translation>
    </message>
    <message>
        <source>Not all devices config copied:</source>
        <translation>Конфигурация скопирована не на все устройства:</translation>
    </message>
    <message>
        <source>Not all devices updated:</source>
        <translation>Обновлены не все устройства:</translation>
    </message>
    <message>
        <source>Not all devices changed:</source>
        <translation>Изменены не все устройства:</translation>
    </message>
    <message>
        <source>Error downloading config or config doesn&apos;t exist:</source>
        <translation>Ошибка загрузки конфигурации или конфигурация отсутствует:</translation>
    </message>
    <message>
        <source>Error rebooting:</source>
        <translation>Ошибка перезагрузки:</translation>
    </message>
    <message>
        <source>Error establishing secure connection:</source>
        <translation>Ошибка установления защищённого соединения:</translation>
    </message>
    <message>
        <source>Error removing config file:</source>
        <translation>Ошибка удаления файла конфигурации:</translation>
    </message>
    <message>
        <source>Copying completed</source>
        <translation>Копирование завершено</translation>
    </message>
    <message>
        <source>Updating on devices started. Wait some time and refresh devices list.</source>
        <translation>Обновление на устройствах запущено. Подождите некоторое время и обновите список устройств.</translation>
    </message>
    <message>
        <source>Network settings on devices has been changed</source>
        <translation>Сетевые настройки устройств изменены</translation>
    </message>
    <message>
        <source>Config has been downloaded</source>
        <translation>Конфигурация загружена</translation>
    </message>
    <message>
        <source>Sucessfully rebooted</source>
        <translation>Перезагрузка выполнена</translation>
    </message>
    <message>
        <source>Sucessfully removed</source>
        <translation>Удаление выполнено</translation>
    </message>
    <message>
        <source>Reading the devices&apos; configurations...</source>
        <translation>Чтение конфигураций устройств...</translation>
    </message>
    <message>
        <source>Not every device&apos;s configuration could be read:</source>
        <translation>Прочитать конфигурацию удалось не со всех устройств:</translation>
    </message>
    <message>
        <source>Every device&apos;s configuration was read</source>
        <translation>Конфигурации всех устройств прочитаны</translation>
    </message>
</context>
<context>
    <name>OperationsController</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>This build carries no device software to install.</source>
        <translation>Эта сборка не содержит ПО устройств для установки.</translation>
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
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>These devices of the configuration were not read back: the table holds a device of another kind under the same MAC address.

</source>
        <translation>Эти устройства конфигурации не прочитаны: в таблице под тем же MAC-адресом находится устройство другого типа.

</translation>
    </message>
    <message>
        <source>These devices of the configuration were not read back: more than one device announces their MAC address.

</source>
        <translation>Эти устройства конфигурации не загружены: их MAC-адрес сообщают несколько устройств.

</translation>
    </message>
    <message>
        <source>These devices were read back under other addresses than the configuration gives:

</source>
        <translation>Эти устройства загружены под другими адресами, чем указано в конфигурации:

</translation>
    </message>
    <message>
        <source>it gave no reason</source>
        <translation>причина не сообщена</translation>
    </message>
</context>
<context>
    <name>ProbeTargets</name>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 не является файлом.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>%1 is too large for a list of targets.</source>
        <translation>%1 слишком велик для списка адресов.</translation>
    </message>
    <message>
        <source>not a configuration file</source>
        <translation>это не файл конфигурации</translation>
    </message>
    <message>
        <source>the configuration gives no device address</source>
        <translation>в конфигурации нет ни одного адреса устройства</translation>
    </message>
    <message>
        <source>line %1 is no IPv4 address of a device: %2</source>
        <translation>строка %1 не является IPv4-адресом устройства: %2</translation>
    </message>
    <message>
        <source>more than %1 addresses</source>
        <translation>больше %1 адресов</translation>
    </message>
    <message>
        <source>the file names no address</source>
        <translation>в файле нет ни одного адреса</translation>
    </message>
</context>
<context>
    <name>QuickSetup</name>
    <message>
        <source>Desk list is empty</source>
        <translation>Список пультов пуст</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>The users table holds users with passwords. The quick setup replaces them with its default users.
Continue?</source>
        <translation>В таблице есть пользователи с паролями. Быстрая настройка заменит их пользователями по умолчанию.
Продолжить?</translation>
    </message>
</context>
<context>
    <name>QuickSetupReport</name>
    <message>
        <source>three inputs in their default state, no reset code</source>
        <translation>три входа в исходном состоянии, без кода сброса</translation>
    </message>
    <message>
        <source>minimal priority 1</source>
        <translation>минимальный приоритет 1</translation>
    </message>
    <message>
        <source>minimal priority 1, no line load limits</source>
        <translation>минимальный приоритет 1, без пределов нагрузки линии</translation>
    </message>
    <message>
        <source>hidden calls, the controlling device and every console in the calling sequence</source>
        <translation>скрытые вызовы, управляющее устройство и все пульты в очерёдности вызова</translation>
    </message>
    <message>
        <source>hidden calls, the external button for notification and every console in the calling sequence</source>
        <translation>скрытые вызовы, внешняя кнопка для оповещения и все пульты в очерёдности вызова</translation>
    </message>
    <message>
        <source>the indicator modes, the outputs for fire and the civil-emergency signal and the controlling device</source>
        <translation>режимы индикаторов, выходы на пожар и на сигнал ГО и управляющее устройство</translation>
    </message>
    <message>
        <source>nothing to set, marked as done</source>
        <translation>настраивать нечего, отмечено как готовое</translation>
    </message>
    <message>
        <source>a numbered test alarm file on every input, every amplifier, 5 s</source>
        <translation>пронумерованный тестовый файл оповещения на каждом входе, все усилители, 5 с</translation>
    </message>
    <message>
        <source>a numbered test alarm file on every input, every amplifier, 5 s, and test notifications to the other remote modules</source>
        <translation>пронумерованный тестовый файл оповещения на каждом входе, все усилители, 5 с и тестовые уведомления другим выносным модулям</translation>
    </message>
    <message>
        <source>a numbered test alarm file on every input, every amplifier, 5 s, the first remote module as target</source>
        <translation>пронумерованный тестовый файл оповещения на каждом входе, все усилители, 5 с, первый выносной модуль как цель</translation>
    </message>
    <message>
        <source>the test alarm file</source>
        <translation>тестовый файл оповещения</translation>
    </message>
    <message>
        <source>The quick setup set no device.</source>
        <translation>Быстрая настройка не настроила ни одного устройства.</translation>
    </message>
    <message>
        <source>The quick setup gave these devices their defaults (%1 in all):</source>
        <translation>Быстрая настройка задала этим устройствам настройки по умолчанию (всего %1):</translation>
    </message>
    <message>
        <source>Left as they were: %1. Choose their alarm messages in their editors (double-click the Settings cell) or in the settings wizard.</source>
        <translation>Оставлены без изменений: %1. Выберите их сообщения оповещения в их редакторах (двойной щелчок по ячейке «Настройки») или в мастере настройки.</translation>
    </message>
    <message>
        <source>Nothing to set: %1.</source>
        <translation>Настраивать нечего: %1.</translation>
    </message>
    <message>
        <source>Users: the test users 1 to 10, each with its name as password.</source>
        <translation>Пользователи: тестовые пользователи с 1 по 10, у каждого пароль совпадает с именем.</translation>
    </message>
    <message>
        <source>Users: &quot;user&quot; and &quot;admin&quot; without passwords: type a password for each on the users page before copying the configuration.</source>
        <translation>Пользователи: «user» и «admin» без паролей: введите пароль для каждого на странице пользователей, прежде чем копировать конфигурацию.</translation>
    </message>
</context>
<context>
    <name>ReportCommand</name>
    <message>
        <source>There is no journal %1.</source>
        <translation>Журнала %1 нет.</translation>
    </message>
    <message>
        <source>No journal beside the site (%1): the report names no operation.</source>
        <translation>Рядом с объектом нет журнала (%1): в отчёте не будет операций.</translation>
    </message>
    <message>
        <source>Writes the commissioning report of a site (PDF) from the site file and its journal; needs no device.</source>
        <translation>Записывает отчёт о пусконаладке объекта (PDF) по файлу объекта и его журналу; устройства не нужны.</translation>
    </message>
    <message>
        <source>The site file.</source>
        <translation>Файл объекта.</translation>
    </message>
    <message>
        <source>The PDF file to write.</source>
        <translation>Записываемый файл PDF.</translation>
    </message>
    <message>
        <source>The journal to report (default: the one beside the site file).</source>
        <translation>Журнал для отчёта (по умолчанию — журнал рядом с файлом объекта).</translation>
    </message>
</context>
<context>
    <name>ReportPdf</name>
    <message>
        <source>The report cannot be written to %1: %2</source>
        <translation>Не удаётся записать отчёт в %1: %2</translation>
    </message>
    <message>
        <source>The report cannot be written to %1.</source>
        <translation>Не удаётся записать отчёт в %1.</translation>
    </message>
</context>
<context>
    <name>ResolveConflictDialog</name>
    <message>
        <source>Resolve conflict</source>
        <translation>Устранение конфликта</translation>
    </message>
    <message>
        <source>Change address:</source>
        <translation>Изменить адрес:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>RunKeys</name>
    <message>
        <source>The encryption keys of this session could not be created, so nothing can be sent to devices encrypted. Restart the program; if this persists, check the system&apos;s random number source.</source>
        <translation>Не удалось создать ключи шифрования этого сеанса, поэтому отправить что-либо устройствам в зашифрованном виде невозможно. Перезапустите программу; если ошибка повторится, проверьте системный источник случайных чисел.</translation>
    </message>
    <message>
        <source>The encryption keys of this session are still being made. Try again in a moment.</source>
        <translation>Ключи шифрования этого сеанса ещё создаются. Повторите попытку через мгновение.</translation>
    </message>
</context>
<context>
    <name>ScanRangeTexts</name>
    <message>
        <source>Network is not valid</source>
        <translation>Неверная сеть</translation>
    </message>
    <message>
        <source>Address range is not valid</source>
        <translation>Неверный диапазон адресов</translation>
    </message>
    <message>
        <source>Address range is greater than specified network mask</source>
        <translation>Диапазон адресов больше указанной маски сети</translation>
    </message>
</context>
<context>
    <name>Scanner::DeviceTableModel</name>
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
</context>
<context>
    <name>ScannerController</name>
    <message>
        <source>Another address change is in progress</source>
        <translation>Уже выполняется смена адреса</translation>
    </message>
</context>
<context>
    <name>ScannerWindow</name>
    <message>
        <source>Scanner</source>
        <translation>Сканер</translation>
    </message>
    <message>
        <source>Network interface:</source>
        <translation>Сетевой интерфейс:</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Search time (s):</source>
        <translation>Время поиска (с):</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Запустить</translation>
    </message>
    <message>
        <source>Reset conflicts</source>
        <translation>Сбросить конфликты</translation>
    </message>
    <message>
        <source>Show unknown</source>
        <translation>Показывать неизвестные</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Address is empty</source>
        <translation>Адрес не задан</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Selected address is the same</source>
        <translation>Выбран тот же адрес</translation>
    </message>
    <message>
        <source>Replace address</source>
        <translation>Замена адреса</translation>
    </message>
    <message>
        <source>Replace address %1 with address %2
This IP address may be in use or blocked by a firewall.
Continue anyway?</source>
        <translation>Заменить адрес %1 на адрес %2
Этот IP-адрес может быть занят или заблокирован межсетевым экраном.
Всё равно продолжить?</translation>
    </message>
    <message>
        <source>Address setup handler is unavailable</source>
        <translation>Обработчик смены адреса недоступен</translation>
    </message>
    <message>
        <source>Failed to change address</source>
        <translation>Не удалось изменить адрес</translation>
    </message>
    <message>
        <source>The last sweep did not reach %1 of the %2 addresses before its search time ended; they are in neither list. A longer search time reaches them.</source>
        <translation>Последнее сканирование не успело проверить %1 из %2 адресов за время поиска; их нет ни в одном списке. При большем времени поиска они будут проверены.</translation>
    </message>
    <message>
        <source>The first sweep is running; it takes up to the search time.</source>
        <translation>Идёт первый обход; он длится не дольше времени поиска.</translation>
    </message>
    <message>
        <source>Press &quot;Start&quot; to sweep the subnet of the chosen interface.</source>
        <translation>Нажмите «Запустить», чтобы обойти подсеть выбранного интерфейса.</translation>
    </message>
    <message>
        <source>Sweeps done: %1; the last ended at %2. The next one is running.</source>
        <translation>Выполнено обходов: %1; последний закончился в %2. Идёт следующий.</translation>
    </message>
    <message>
        <source>Stopped after %1 sweeps; the last ended at %2.</source>
        <translation>Остановлено после обходов: %1; последний закончился в %2.</translation>
    </message>
    <message>
        <source>The chosen interface has no IPv4 address to sweep from.</source>
        <translation>У выбранного интерфейса нет адреса IPv4, с которого можно вести обход.</translation>
    </message>
</context>
<context>
    <name>SealedStreamWriter</name>
    <message>
        <source>Failed to encrypt the request</source>
        <translation>Не удалось зашифровать запрос</translation>
    </message>
    <message>
        <source>Cannot read the file %1</source>
        <translation>Не удаётся прочитать файл %1</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>Searching devices</source>
        <translation>Поиск устройств</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Addresses tried: %1 of %2</source>
        <translation>Проверено адресов: %1 из %2</translation>
    </message>
</context>
<context>
    <name>SearchJournal</name>
    <message>
        <source>It did not answer the search.</source>
        <translation>Оно не ответило на поиск.</translation>
    </message>
    <message>
        <source>A device of the site: no device with its MAC answered the search.</source>
        <translation>Устройство объекта: ни одно устройство с его MAC не ответило на поиск.</translation>
    </message>
</context>
<context>
    <name>SearchRefusals</name>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>announcements that could not be read came from %n address(es): %1</source>
        <translation>
            <numerusform>нечитаемые отклики пришли с %n адреса: %1</numerusform>
            <numerusform>нечитаемые отклики пришли с %n адресов: %1</numerusform>
            <numerusform>нечитаемые отклики пришли с %n адресов: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>announcement connections from %n address(es) were refused or cut off by the program&apos;s bounds: %1</source>
        <translation>
            <numerusform>соединения с откликами с %n адреса отклонены или прерваны из-за ограничений программы: %1</numerusform>
            <numerusform>соединения с откликами с %n адресов отклонены или прерваны из-за ограничений программы: %1</numerusform>
            <numerusform>соединения с откликами с %n адресов отклонены или прерваны из-за ограничений программы: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n announcement connection(s) could not be taken: the program had no file descriptors left</source>
        <translation>
            <numerusform>%n соединение с откликом не принято: у программы не осталось файловых дескрипторов</numerusform>
            <numerusform>%n соединения с откликами не приняты: у программы не осталось файловых дескрипторов</numerusform>
            <numerusform>%n соединений с откликами не принято: у программы не осталось файловых дескрипторов</numerusform>
        </translation>
    </message>
    <message>
        <source>The search did not list every device that answered: %1.</source>
        <translation>Поиск показал не все ответившие устройства: %1.</translation>
    </message>
</context>
<context>
    <name>SentinelDlg</name>
    <message>
        <source>Sentinel Setup</source>
        <translation>Настройка блока контроля линий</translation>
    </message>
    <message>
        <source>Controlling device:</source>
        <translation>Управляющее устройство:</translation>
    </message>
    <message>
        <source>StandBy mode line 1:</source>
        <translation>Дежурный режим линии 1:</translation>
    </message>
    <message>
        <source>Active mode line 1:</source>
        <translation>Активный режим линии 1:</translation>
    </message>
    <message>
        <source>StandBy mode line 2:</source>
        <translation>Дежурный режим линии 2:</translation>
    </message>
    <message>
        <source>Active mode line 2:</source>
        <translation>Активный режим линии 2:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Свечение</translation>
    </message>
    <message>
        <source>Blink</source>
        <translation>Мигание</translation>
    </message>
    <message>
        <source>Channel 1 Line ctrl enabled</source>
        <translation>Контроль линии канала 1</translation>
    </message>
    <message>
        <source>Channel 2 Line ctrl enabled</source>
        <translation>Контроль линии канала 2</translation>
    </message>
    <message>
        <source>Deviation limit</source>
        <translation>Допустимое отклонение</translation>
    </message>
    <message>
        <source>Open on fire events</source>
        <translation>Открывать при пожаре</translation>
    </message>
    <message>
        <source>Open on civdef events</source>
        <translation>Открывать при сигналах ГО</translation>
    </message>
    <message>
        <source>Fire events</source>
        <translation>Пожарные события</translation>
    </message>
    <message>
        <source>Civdef events</source>
        <translation>Сигналы ГО</translation>
    </message>
    <message>
        <source>Relay ch.1:</source>
        <translation>Реле кан. 1:</translation>
    </message>
    <message>
        <source>Relay ch.2:</source>
        <translation>Реле кан. 2:</translation>
    </message>
</context>
<context>
    <name>ServiceCommands</name>
    <message>
        <source>No device found holds speech voices (remote evacuation modules of version 74 or later).</source>
        <translation>Ни одно найденное устройство не хранит голоса синтеза речи (удалённые модули эвакуации версии 74 и выше).</translation>
    </message>
    <message>
        <source>--repository takes an https address.</source>
        <translation>--repository принимает адрес https.</translation>
    </message>
    <message>
        <source>%1 holds no certificate.</source>
        <translation>В %1 нет сертификата.</translation>
    </message>
    <message>
        <source>The catalogue has no voice %1.</source>
        <translation>В каталоге нет голоса %1.</translation>
    </message>
    <message>
        <source>Name the voice with --voice, or remove every voice with --all.</source>
        <translation>Укажите голос параметром --voice или удалите все голоса параметром --all.</translation>
    </message>
    <message>
        <source>No network interface to sweep.</source>
        <translation>Нет сетевого интерфейса для сканирования.</translation>
    </message>
    <message>
        <source>The voice repository&apos;s https address (default: the public one).</source>
        <translation>Адрес https репозитория голосов (по умолчанию — общедоступный).</translation>
    </message>
    <message>
        <source>Certificates (PEM) trusted beside the system&apos;s for the repository.</source>
        <translation>Сертификаты (PEM), которым доверять для репозитория наряду с системными.</translation>
    </message>
    <message>
        <source>Sweeps the subnet of a network interface once: every device and every other host that answers, then the silent addresses and the addresses more than one device claims.</source>
        <translation>Один раз сканирует подсеть сетевого интерфейса: каждое устройство и каждый другой ответивший узел, затем молчащие адреса и адреса, занятые несколькими устройствами.</translation>
    </message>
    <message>
        <source>The network interface (default: the first one that is up).</source>
        <translation>Сетевой интерфейс (по умолчанию — первый включённый).</translation>
    </message>
    <message>
        <source>The port the devices report to (default 6000).</source>
        <translation>Порт, на который отвечают устройства (по умолчанию 6000).</translation>
    </message>
    <message>
        <source>Lists the cameras of an ISS SecurOS server.</source>
        <translation>Перечисляет камеры сервера ISS SecurOS.</translation>
    </message>
    <message>
        <source>The server&apos;s address and port.</source>
        <translation>Адрес и порт сервера.</translation>
    </message>
    <message>
        <source>The login.</source>
        <translation>Логин.</translation>
    </message>
    <message>
        <source>Lists the voices of the voice repository&apos;s catalogue.</source>
        <translation>Перечисляет голоса каталога репозитория голосов.</translation>
    </message>
    <message>
        <source>Lists the voices each device holds.</source>
        <translation>Перечисляет голоса, хранящиеся на каждом устройстве.</translation>
    </message>
    <message>
        <source>Downloads a voice of the catalogue (its files checked) and sends it to the devices.</source>
        <translation>Загружает голос из каталога (с проверкой файлов) и отправляет его на устройства.</translation>
    </message>
    <message>
        <source>The voice, as &quot;voices&quot; names it.</source>
        <translation>Голос, как его называет «voices».</translation>
    </message>
    <message>
        <source>Removes one voice, or every voice, from the devices.</source>
        <translation>Удаляет с устройств один голос или все голоса.</translation>
    </message>
    <message>
        <source>The voice to remove.</source>
        <translation>Удаляемый голос.</translation>
    </message>
    <message>
        <source>Remove every voice.</source>
        <translation>Удалить все голоса.</translation>
    </message>
    <message>
        <source>The request could not be started.</source>
        <translation>Не удалось начать запрос.</translation>
    </message>
    <message>
        <source>The catalogue lists no files of voice %1.</source>
        <translation>В каталоге нет файлов голоса %1.</translation>
    </message>
    <message>
        <source>There is no network interface %1.</source>
        <translation>Сетевого интерфейса %1 нет.</translation>
    </message>
    <message>
        <source>The password (or $HALVION_ISS_PASSWORD, which other users of this computer cannot see).</source>
        <translation>Пароль (или $HALVION_ISS_PASSWORD, который не видят другие пользователи этого компьютера).</translation>
    </message>
    <message>
        <source>%1 is not a voice as &quot;voices&quot; names it (/family/code/name/quality).</source>
        <translation>%1 — не голос в том виде, как его называет «voices» (/семейство/код/имя/качество).</translation>
    </message>
    <message>
        <source>The device did not answer.</source>
        <translation>Устройство не ответило.</translation>
    </message>
    <message>
        <source>The sweep ended at its deadline before it reached %1 of the %2 addresses of the subnet; they are in neither list. Give it more time with --timeout-ms.</source>
        <translation>Сканирование закончилось по истечении времени, не проверив %1 из %2 адресов подсети; их нет ни в одном списке. Дайте ему больше времени с помощью --timeout-ms.</translation>
    </message>
    <message>
        <source>How long the sweep lasts, in milliseconds (default 10000, at most 120000; a /16 needs about 30000).</source>
        <translation>Длительность сканирования, мс (по умолчанию 10000, не более 120000; для /16 нужно около 30000).</translation>
    </message>
</context>
<context>
    <name>SettingDifferences</name>
    <message>
        <source>text %1</source>
        <translation>текст %1</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Зоны</translation>
    </message>
    <message>
        <source>Personnel zones</source>
        <translation>Зоны персонала</translation>
    </message>
    <message>
        <source>All zones</source>
        <translation>Все зоны</translation>
    </message>
    <message>
        <source>High priority zones</source>
        <translation>Зоны высокого приоритета</translation>
    </message>
    <message>
        <source>Not used</source>
        <translation>Не используется</translation>
    </message>
    <message>
        <source>Playing duration (seconds)</source>
        <translation>Длительность воспроизведения (с)</translation>
    </message>
    <message>
        <source>Line check</source>
        <translation>Контроль линии</translation>
    </message>
    <message>
        <source>Dublicate to</source>
        <translation>Дублировать на</translation>
    </message>
    <message>
        <source>Use line input audio</source>
        <translation>Звук с линейного входа</translation>
    </message>
    <message>
        <source>Use panel relay</source>
        <translation>Реле панели</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Таймер</translation>
    </message>
    <message>
        <source>Relay mode</source>
        <translation>Режим реле</translation>
    </message>
    <message>
        <source>Relay timer (sec.)</source>
        <translation>Таймер реле (сек.)</translation>
    </message>
    <message>
        <source>Relay panel</source>
        <translation>Панель реле</translation>
    </message>
    <message>
        <source>Auto off streaming</source>
        <translation>Автоотключение трансляции</translation>
    </message>
    <message>
        <source>Alarm message</source>
        <translation>Сообщение тревоги</translation>
    </message>
    <message>
        <source>Response wait time</source>
        <translation>Время ожидания ответа</translation>
    </message>
    <message>
        <source>Reset on button press</source>
        <translation>Сброс по кнопке</translation>
    </message>
    <message>
        <source>Reset on input open</source>
        <translation>Сброс при размыкании входа</translation>
    </message>
    <message>
        <source>Reset mode</source>
        <translation>Режим сброса</translation>
    </message>
    <message>
        <source>Microphone devices</source>
        <translation>Микрофонные устройства</translation>
    </message>
    <message>
        <source>Inversion of the fault relay</source>
        <translation>Инверсия реле «Неисправность»</translation>
    </message>
    <message>
        <source>Inversion of the fire relay</source>
        <translation>Инверсия реле «Пожар»</translation>
    </message>
    <message>
        <source>Alarm file</source>
        <translation>Файл тревоги</translation>
    </message>
    <message>
        <source>Launch devices</source>
        <translation>Запускаемые устройства</translation>
    </message>
    <message>
        <source>Alert devices</source>
        <translation>Устройства оповещения</translation>
    </message>
    <message>
        <source>no text</source>
        <translation>без текста</translation>
    </message>
    <message>
        <source>%1 (delay %2 s)</source>
        <translation>%1 (задержка %2 с)</translation>
    </message>
    <message>
        <source>Remote notification to %1</source>
        <translation>Оповещение модуля %1</translation>
    </message>
    <message>
        <source>Delay, s</source>
        <translation>Задержка, с</translation>
    </message>
    <message>
        <source>Reaction</source>
        <translation>Реакция</translation>
    </message>
    <message>
        <source>Remote notifications</source>
        <translation>Оповещения выносных модулей</translation>
    </message>
    <message>
        <source>Notification from %1</source>
        <translation>Оповещение от %1</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>voiceover</source>
        <translation>озвучивание</translation>
    </message>
    <message>
        <source>ISS · Id: %1, %2</source>
        <translation>ISS · Id: %1, %2</translation>
    </message>
    <message>
        <source>ISS server address</source>
        <translation>Адрес сервера ISS</translation>
    </message>
    <message>
        <source>Zone message</source>
        <translation>Сообщение зонам</translation>
    </message>
    <message>
        <source>Personnel message</source>
        <translation>Сообщение персоналу</translation>
    </message>
    <message>
        <source>ISS reactions</source>
        <translation>Реакции ISS</translation>
    </message>
    <message>
        <source>Civdef notify targets</source>
        <translation>Цели оповещения ГО</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Цель</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1 W</source>
        <translation>%1 Вт</translation>
    </message>
    <message>
        <source>Minimal priority</source>
        <translation>Минимальный приоритет</translation>
    </message>
    <message>
        <source>Link test required · Deflection (percents)</source>
        <translation>Проверять линию связи · Отклонение (проценты)</translation>
    </message>
    <message>
        <source>Line control · Overall line load</source>
        <translation>Контроль линии · Общая нагрузка линии</translation>
    </message>
    <message>
        <source>Line control · Power of least speaker</source>
        <translation>Контроль линии · Мощность наименьшего громкоговорителя</translation>
    </message>
    <message>
        <source>Enable hidden calls</source>
        <translation>Разрешить скрытые вызовы</translation>
    </message>
    <message>
        <source>Response waiting time(sec)</source>
        <translation>Время ожидания ответа (с)</translation>
    </message>
    <message>
        <source>Number of cycles</source>
        <translation>Число циклов</translation>
    </message>
    <message>
        <source>Calling sequence</source>
        <translation>Очерёдность вызова</translation>
    </message>
    <message>
        <source>Work mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>Blink on calls</source>
        <translation>Мигание при вызовах</translation>
    </message>
    <message>
        <source>Controlling device</source>
        <translation>Управляющее устройство</translation>
    </message>
    <message>
        <source>Open on fire events</source>
        <translation>Открывать при пожаре</translation>
    </message>
    <message>
        <source>Open on civdef events</source>
        <translation>Открывать при сигналах ГО</translation>
    </message>
    <message>
        <source>External call button work mode</source>
        <translation>Режим работы внешней кнопки вызова</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Оповещение</translation>
    </message>
    <message>
        <source>Voice call</source>
        <translation>Голосовой вызов</translation>
    </message>
    <message>
        <source>Banner work mode</source>
        <translation>Режим работы табло</translation>
    </message>
    <message>
        <source>Continue glow until reset</source>
        <translation>Светить до сброса</translation>
    </message>
    <message>
        <source>Turn off on call finsih</source>
        <translation>Гасить по окончании вызова</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Свечение</translation>
    </message>
    <message>
        <source>Blink</source>
        <translation>Мигание</translation>
    </message>
    <message>
        <source>StandBy mode line 1</source>
        <translation>Дежурный режим линии 1</translation>
    </message>
    <message>
        <source>Active mode line 1</source>
        <translation>Активный режим линии 1</translation>
    </message>
    <message>
        <source>StandBy mode line 2</source>
        <translation>Дежурный режим линии 2</translation>
    </message>
    <message>
        <source>Active mode line 2</source>
        <translation>Активный режим линии 2</translation>
    </message>
    <message>
        <source>Channel 1 Line ctrl enabled · Deviation limit</source>
        <translation>Контроль линии канала 1 · Допустимое отклонение</translation>
    </message>
    <message>
        <source>Channel 2 Line ctrl enabled · Deviation limit</source>
        <translation>Контроль линии канала 2 · Допустимое отклонение</translation>
    </message>
    <message>
        <source>Relay ch.1 · Open on fire events</source>
        <translation>Реле кан. 1 · Открывать при пожаре</translation>
    </message>
    <message>
        <source>Relay ch.1 · Open on civdef events</source>
        <translation>Реле кан. 1 · Открывать при сигналах ГО</translation>
    </message>
    <message>
        <source>Relay ch.2 · Open on fire events</source>
        <translation>Реле кан. 2 · Открывать при пожаре</translation>
    </message>
    <message>
        <source>Relay ch.2 · Open on civdef events</source>
        <translation>Реле кан. 2 · Открывать при сигналах ГО</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Персонал</translation>
    </message>
    <message>
        <source>Common message</source>
        <translation>Общее сообщение</translation>
    </message>
    <message>
        <source>Input%1</source>
        <translation>Вход%1</translation>
    </message>
    <message>
        <source>Common message (global alarm file)</source>
        <translation>Общее сообщение (общий файл тревоги)</translation>
    </message>
    <message>
        <source>Notification from %1 · Alarm file</source>
        <translation>Оповещение от %1 · Файл тревоги</translation>
    </message>
    <message>
        <source>%1 · %2 · Alarm file</source>
        <translation>%1 · %2 · Файл тревоги</translation>
    </message>
    <message>
        <source>%1 · Zone message file</source>
        <translation>%1 · Файл сообщения зонам</translation>
    </message>
    <message>
        <source>%1 · Personnel message file</source>
        <translation>%1 · Файл сообщения персоналу</translation>
    </message>
    <message>
        <source>Alarm file · content</source>
        <translation>Файл тревоги · содержимое</translation>
    </message>
</context>
<context>
    <name>SettingsWizardWindow</name>
    <message>
        <source>Settings wizard</source>
        <translation>Мастер настройки</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Заголовок</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>No devices selected for configuration.</source>
        <translation>Не выбраны устройства для настройки.</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(пусто)</translation>
    </message>
    <message>
        <source>Device %1 of %2, status: %3</source>
        <translation>Устройство %1 из %2, состояние: %3</translation>
    </message>
    <message>
        <source>configured</source>
        <translation>настроено</translation>
    </message>
    <message>
        <source>not configured</source>
        <translation>не настроено</translation>
    </message>
    <message>
        <source>Device type %1 is not supported by wizard.</source>
        <translation>Тип устройства %1 не поддерживается мастером.</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>These devices were left as they were: the wizard has no editor for them.
%1</source>
        <translation>Эти устройства оставлены без изменений: у мастера нет для них редактора.
%1</translation>
    </message>
</context>
<context>
    <name>SetupController</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>No supported devices selected for settings wizard</source>
        <translation>Для мастера настройки не выбрано ни одного поддерживаемого устройства</translation>
    </message>
    <message>
        <source>Quick setup</source>
        <translation>Быстрая настройка</translation>
    </message>
</context>
<context>
    <name>SiteCommands</name>
    <message>
        <source>Prints the site of a configuration file without any device: one line per device with its settings by name, then one for the site (users, common message, configuration password).</source>
        <translation>Выводит объект из файла конфигурации без обращения к устройствам: по строке на устройство с его настройками по именам, затем строку объекта (пользователи, общее сообщение, пароль конфигурации).</translation>
    </message>
    <message>
        <source>The configuration file.</source>
        <translation>Файл конфигурации.</translation>
    </message>
</context>
<context>
    <name>SiteComparison</name>
    <message>
        <source>%1 (%2)</source>
        <comment>user name (access level)</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>User %1</source>
        <translation>Пользователь %1</translation>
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
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>A fake device: nothing is sent to it.</source>
        <translation>Фиктивное устройство: ему ничего не отправляется.</translation>
    </message>
    <message>
        <source>Its MAC address %1 is announced from more than one address (%2): nothing is asked of it, as nothing is sent to it.</source>
        <translation>Его MAC-адрес %1 сообщается с нескольких адресов (%2): у него ничего не запрашивается, как ничего ему и не отправляется.</translation>
    </message>
    <message>
        <source>Its software (version %1) cannot give its configuration back.</source>
        <translation>Его программное обеспечение (версия %1) не умеет отдавать конфигурацию.</translation>
    </message>
    <message>
        <source>It announced no key, so nothing can be asked of it.</source>
        <translation>Оно не сообщило ключ, поэтому у него ничего нельзя запросить.</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Конфигурация</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>the one of this site</source>
        <translation>конфигурация этого объекта</translation>
    </message>
    <message>
        <source>one that does not name this device</source>
        <translation>конфигурация, в которой нет этого устройства</translation>
    </message>
    <message>
        <source>one that names this device</source>
        <translation>конфигурация, в которой есть это устройство</translation>
    </message>
    <message>
        <source>one that leaves it out</source>
        <translation>конфигурация без него</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>the device tells no digests of its files</source>
        <translation>устройство не сообщает контрольные суммы своих файлов</translation>
    </message>
    <message>
        <source>Outpost reset code</source>
        <translation>Код сброса выносных модулей</translation>
    </message>
    <message>
        <source>Common message (global alarm text)</source>
        <translation>Общее сообщение (общий текст тревоги)</translation>
    </message>
    <message>
        <source>Password for configuration</source>
        <translation>Пароль конфигурации</translation>
    </message>
</context>
<context>
    <name>SiteController</name>
    <message>
        <source>&amp;Open configuration…</source>
        <translation>&amp;Открыть конфигурацию…</translation>
    </message>
    <message>
        <source>Recent configurations</source>
        <translation>Недавние конфигурации</translation>
    </message>
    <message>
        <source>Site and devices &amp;found…</source>
        <translation>Объект и &amp;найденные устройства…</translation>
    </message>
    <message>
        <source>&amp;Close configuration</source>
        <translation>&amp;Закрыть конфигурацию</translation>
    </message>
    <message>
        <source>The devices are protected by a configuration password. Only its hash is in the configuration, so it cannot be shown: the devices keep that password when the configuration is saved or sent, unless a new one is typed here.</source>
        <translation>Устройства защищены паролем конфигурации. В конфигурации есть только его хэш, поэтому показать его нельзя: при сохранении и отправке конфигурации устройства сохраняют этот пароль, если здесь не введён новый.</translation>
    </message>
    <message>
        <source>Open configuration</source>
        <translation>Открытие конфигурации</translation>
    </message>
    <message>
        <source>Configuration files (*.xml)</source>
        <translation>Файлы конфигурации (*.xml)</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>The devices or users were edited since the configuration was last saved or copied to the devices. Open %1 and lose the changes?</source>
        <translation>Устройства или пользователи изменены после последнего сохранения конфигурации или её копирования на устройства. Открыть %1 и потерять изменения?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The devices or users were edited since the configuration was last saved or copied to the devices. Close the configuration and lose the changes?</source>
        <translation>Устройства или пользователи изменены после последнего сохранения конфигурации или её копирования на устройства. Закрыть конфигурацию и потерять изменения?</translation>
    </message>
    <message>
        <source>Site %1: %2 of its %3 devices answered, %4 planned.</source>
        <translation>Объект %1: ответили %2 из %3 устройств, запланировано %4.</translation>
    </message>
</context>
<context>
    <name>SiteFile</name>
    <message>
        <source>The configuration %1 does not exist.</source>
        <translation>Конфигурация %1 не существует.</translation>
    </message>
    <message>
        <source>The configuration %1 cannot be read.</source>
        <translation>Не удаётся прочитать конфигурацию %1.</translation>
    </message>
    <message>
        <source>The configuration %1 cannot be opened.

%2</source>
        <translation>Не удаётся открыть конфигурацию %1.

%2</translation>
    </message>
    <message>
        <source>Common message</source>
        <translation>Общее сообщение</translation>
    </message>
    <message>
        <source>These alarm files are not on this computer. The devices keep the files they hold; a file is sent again only when one on this computer is chosen in the device&apos;s editor:
%1</source>
        <translation>Этих файлов оповещения нет на этом компьютере. Устройства сохраняют свои файлы; файл будет отправлен снова, только если в редакторе устройства выбран файл с этого компьютера:
%1</translation>
    </message>
    <message>
        <source>These alarm files were found in the site&apos;s folder:
%1</source>
        <translation>Эти файлы оповещения найдены в папке объекта:
%1</translation>
    </message>
</context>
<context>
    <name>SiteFileDigests</name>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 не читается: %2</translation>
    </message>
</context>
<context>
    <name>SiteMatch</name>
    <message>
        <source>%1 &quot;%2&quot;, MAC %3, %4</source>
        <translation>%1 «%2», MAC %3, %4</translation>
    </message>
    <message>
        <source>no address</source>
        <translation>без адреса</translation>
    </message>
    <message>
        <source>(the site gives %1)</source>
        <translation>(в объекте указан %1)</translation>
    </message>
    <message>
        <source>(announced by a %1 at %2)</source>
        <translation>(сообщает устройство типа %1 по адресу %2)</translation>
    </message>
    <message>
        <source>Planned devices of the site that no device answered for:</source>
        <translation>Запланированные устройства объекта, за которые не ответило ни одно устройство:</translation>
    </message>
    <message>
        <source>Devices of the site whose MAC address a device of another kind announces (the site&apos;s settings are not given to it):</source>
        <translation>Устройства объекта, чей MAC-адрес сообщает устройство другого типа (настройки объекта ему не передаются):</translation>
    </message>
    <message>
        <source>Devices of the site found at another address than the site gives:</source>
        <translation>Устройства объекта, найденные не по тому адресу, что указан в объекте:</translation>
    </message>
    <message>
        <source>Devices found that the site does not hold (add them to the site, or leave them out):</source>
        <translation>Найденные устройства, которых нет в объекте (добавьте их в объект или оставьте вне его):</translation>
    </message>
    <message>
        <source>Devices that can take the place of a planned one (same kind, at its address):</source>
        <translation>Устройства, которые могут заменить запланированное (того же типа, по его адресу):</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
</context>
<context>
    <name>SiteMatchDialog</name>
    <message>
        <source>Site and devices found</source>
        <translation>Объект и найденные устройства</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>What differs</source>
        <translation>Отличие</translation>
    </message>
    <message>
        <source>&amp;Add to the site</source>
        <translation>&amp;Добавить в объект</translation>
    </message>
    <message>
        <source>The selected devices found outside the site become devices of the site: saved and sent from now on.</source>
        <translation>Выбранные найденные устройства вне объекта становятся устройствами объекта: с этого момента они сохраняются и получают конфигурацию.</translation>
    </message>
    <message>
        <source>&amp;Replaces the planned device</source>
        <translation>&amp;Заменяет запланированное</translation>
    </message>
    <message>
        <source>The device found takes the settings of the planned device it replaces (same kind): the site&apos;s settings that named the old MAC address name the new one.</source>
        <translation>Найденное устройство получает настройки заменяемого запланированного (того же типа): настройки объекта, ссылавшиеся на старый MAC-адрес, ссылаются на новый.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>announced by a %1 at %2</source>
        <translation>сообщает устройство типа %1 по адресу %2</translation>
    </message>
    <message>
        <source>the site gives %1</source>
        <translation>в объекте указан %1</translation>
    </message>
    <message>
        <source>found at its address: can replace it</source>
        <translation>найдено по его адресу: может его заменить</translation>
    </message>
    <message>
        <source>Every device of the site answered, and every device found is in the site.</source>
        <translation>Ответили все устройства объекта, и все найденные устройства входят в объект.</translation>
    </message>
    <message>
        <source>%1 of the site&apos;s %2 devices answered.</source>
        <translation>Ответили %1 из %2 устройств объекта.</translation>
    </message>
    <message>
        <source>Planned, no device answered (%1)</source>
        <translation>Запланированы, не ответили (%1)</translation>
    </message>
    <message>
        <source>A device of another kind has the site&apos;s MAC address (%1)</source>
        <translation>MAC-адрес объекта у устройства другого типа (%1)</translation>
    </message>
    <message>
        <source>Found at another address than the site gives (%1)</source>
        <translation>Найдены не по адресу объекта (%1)</translation>
    </message>
    <message>
        <source>Found, not in the site (%1)</source>
        <translation>Найдены, не входят в объект (%1)</translation>
    </message>
</context>
<context>
    <name>SoftwareWriter</name>
    <message>
        <source>Unable to write %1: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>this build does not carry it</source>
        <translation>эта сборка его не содержит</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>на этом месте уже есть папка с таким именем</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>the carried file cannot be read</source>
        <translation>встроенный файл не читается</translation>
    </message>
</context>
<context>
    <name>SoundPlayer</name>
    <message>
        <source>Sound can&apos;t be played: the sound module %1 could not be loaded (%2).</source>
        <translation>Звук не воспроизвести: не удалось загрузить звуковой модуль %1 (%2).</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Halvion Ip Configurator is already running on this computer; its devices report to it on port %1. Use the window that is open.</source>
        <translation>Halvion Ip Configurator уже запущен на этом компьютере; устройства подключаются к нему на порт %1. Используйте уже открытое окно.</translation>
    </message>
    <message>
        <source>Halvion Ip Configurator is already running on this computer. Use the window that is open.</source>
        <translation>Halvion Ip Configurator уже запущен на этом компьютере. Используйте уже открытое окно.</translation>
    </message>
    <message>
        <source>Halvion Ip Configurator</source>
        <translation>Halvion Ip Configurator</translation>
    </message>
</context>
<context>
    <name>SweepJournal</name>
    <message>
        <source>Its address %1 is claimed by more than one device.</source>
        <translation>Его адрес %1 занят более чем одним устройством.</translation>
    </message>
    <message>
        <source>It no longer answers the sweep.</source>
        <translation>Оно больше не отвечает при сканировании.</translation>
    </message>
    <message>
        <source>The sweep ended at its deadline before it reached %1 of the %2 addresses of the subnet.</source>
        <translation>Сканирование закончилось по времени, не дойдя до %1 из %2 адресов подсети.</translation>
    </message>
</context>
<context>
    <name>UnsavedWorkWatch</name>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>The devices or users were edited since the configuration was last saved or copied to the devices. Close the program and lose the changes?</source>
        <translation>Устройства или пользователи изменены после последнего сохранения или копирования конфигурации на устройства. Закрыть программу и потерять изменения?</translation>
    </message>
</context>
<context>
    <name>UploadFlow</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
</context>
<context>
    <name>UploadPreparation</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Exchange protocol has been generally changed in version %1. You are unable to configure older devices with this version on Configurator. Update the devices or use lower version on Configurator.</source>
        <translation>Протокол обмена был существенно изменён в версии %1. Настроить более старые устройства этой версией конфигуратора невозможно. Обновите устройства или используйте более раннюю версию конфигуратора.</translation>
    </message>
    <message>
        <source>There are deviecs with different versions. Consider update. 
Continue?</source>
        <translation>Есть устройства с разными версиями. Рекомендуется обновление. 
Продолжить?</translation>
    </message>
    <message>
        <source>Будут сконфигурированы:
</source>
        <translation>Будут сконфигурированы:
</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Some devices has version less than 55 and are unable to update</source>
        <translation>Некоторые устройства имеют версию ниже 55 и не могут быть обновлены</translation>
    </message>
    <message>
        <source>You are decreasing major version on some device. This may cause incompatibilities</source>
        <translation>Вы понижаете основную версию на некоторых устройствах. Это может привести к несовместимости</translation>
    </message>
    <message>
        <source>You are decreasing minor version on some device</source>
        <translation>Вы понижаете дополнительную версию на некоторых устройствах</translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>Продолжить?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The configuration was not sent: these files cannot be read.

%1</source>
        <translation>Конфигурация не отправлена: эти файлы невозможно прочитать.

%1</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>The devices are protected by a configuration password; the upload removes it. Continue?</source>
        <translation>Устройства защищены паролем конфигурации; загрузка снимет его. Продолжить?</translation>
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
        <source>Users list can&apos;t be empty</source>
        <translation>Список пользователей не может быть пустым</translation>
    </message>
    <message>
        <source>User name can&apos;t be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>User names must be unique</source>
        <translation>Имена пользователей должны быть уникальными</translation>
    </message>
    <message>
        <source>Password can&apos;t be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>Invalid priority</source>
        <translation>Неверный приоритет</translation>
    </message>
    <message>
        <source>User name can&apos;t begin or end with a space or hold tabs or line breaks</source>
        <translation>Имя пользователя не может начинаться или заканчиваться пробелом и не может содержать табуляции или переводы строк</translation>
    </message>
    <message>
        <source>The user &quot;%1&quot; has no password: type one into the Password cell of its row.</source>
        <translation>У пользователя «%1» нет пароля: введите его в ячейку «Пароль» в его строке.</translation>
    </message>
    <message>
        <source>The password read back from the device is kept. Type a new one to replace it.</source>
        <translation>Пароль, прочитанный с устройства, сохраняется. Чтобы заменить его, введите новый.</translation>
    </message>
</context>
<context>
    <name>UsersPage</name>
    <message>
        <source>&amp;Users setup:</source>
        <translation>&amp;Пользователи:</translation>
    </message>
    <message>
        <source>Configuration password. If you set the password, you won&apos;t be able to perform any actions on devices without this password.</source>
        <translation>Пароль конфигурации. Если задать пароль, никакие действия с устройствами без него будут невозможны.</translation>
    </message>
    <message>
        <source>Password for configuration</source>
        <translation>Пароль конфигурации</translation>
    </message>
    <message>
        <source>&amp;New password:</source>
        <translation>&amp;Новый пароль:</translation>
    </message>
    <message>
        <source>N&amp;ew password confirmation:</source>
        <translation>По&amp;дтверждение пароля:</translation>
    </message>
    <message>
        <source>Delete row</source>
        <translation>Удалить строку</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>Do you want to delete selected user?</source>
        <translation>Удалить выбранного пользователя?</translation>
    </message>
    <message>
        <source>(stored password)</source>
        <translation>(сохранённый пароль)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
</context>
<context>
    <name>VoiceCatalogue</name>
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
</context>
<context>
    <name>VoiceCtrlDlg</name>
    <message>
        <source>Speech generation voices models control</source>
        <translation>Управление голосовыми моделями синтеза речи</translation>
    </message>
    <message>
        <source>Available for download:</source>
        <translation>Доступны для загрузки:</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>MD5 Digest</source>
        <translation>Хеш MD5</translation>
    </message>
    <message>
        <source>&amp;Load voices</source>
        <translation>&amp;Загрузить голоса</translation>
    </message>
    <message>
        <source>Add selected</source>
        <translation>Добавить выбранный</translation>
    </message>
    <message>
        <source>Delete selected</source>
        <translation>Удалить выбранный</translation>
    </message>
    <message>
        <source>Existing on device:</source>
        <translation>Имеются на устройстве:</translation>
    </message>
    <message>
        <source>&amp;Delete All</source>
        <translation>&amp;Удалить все</translation>
    </message>
    <message>
        <source>Stop playback</source>
        <translation>Остановить воспроизведение</translation>
    </message>
    <message>
        <source>Downloading file %1</source>
        <translation>Загрузка файла %1</translation>
    </message>
    <message>
        <source>Uploading data to host</source>
        <translation>Передача данных на устройство</translation>
    </message>
    <message>
        <source>Listen example</source>
        <translation>Прослушать пример</translation>
    </message>
    <message>
        <source>Voice model</source>
        <translation>Модель голоса</translation>
    </message>
    <message>
        <source>Phoneme model</source>
        <translation>Модель фонем</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Are you sure you want to remove all voices?</source>
        <translation>Вы уверены, что хотите удалить все голоса?</translation>
    </message>
    <message>
        <source>Sucessfully uploaded</source>
        <translation>Успешно загружено</translation>
    </message>
    <message>
        <source>Sucessfully removed</source>
        <translation>Удаление выполнено</translation>
    </message>
    <message>
        <source>The device refused the configuration password. Type its configuration password into the &quot;Config pass&quot; cell of its row in the devices table, then open this window again.</source>
        <translation>Устройство не приняло пароль конфигурации. Введите его пароль конфигурации в ячейку «Пароль конф.» его строки в таблице устройств и откройте это окно снова.</translation>
    </message>
</context>
<context>
    <name>VoiceDeviceClient</name>
    <message>
        <source>Device %1 did not answer for %2 seconds</source>
        <translation>Устройство %1 не отвечало %2 с</translation>
    </message>
    <message>
        <source>Device responsed in unknown format</source>
        <translation>Устройство ответило в неизвестном формате</translation>
    </message>
    <message>
        <source>Failed to decrypt response</source>
        <translation>Не удалось расшифровать ответ</translation>
    </message>
    <message>
        <source>Device responsed with error</source>
        <translation>Устройство ответило ошибкой</translation>
    </message>
    <message>
        <source>Device responsed with error: %1</source>
        <translation>Устройство ответило ошибкой: %1</translation>
    </message>
    <message>
        <source>Failed to connect to %1: %2</source>
        <translation>Не удалось подключиться к %1: %2</translation>
    </message>
    <message>
        <source>Device %1 closed the connection without an answer</source>
        <translation>Устройство %1 закрыло соединение, не ответив</translation>
    </message>
</context>
<context>
    <name>VoiceRepository</name>
    <message>
        <source>Cannot create a temporary folder: %1</source>
        <translation>Не удаётся создать временную папку: %1</translation>
    </message>
    <message>
        <source>Cannot write the temporary file %1: %2</source>
        <translation>Не удаётся записать временный файл %1: %2</translation>
    </message>
    <message>
        <source>The voice catalogue is larger than %1 bytes; it was not loaded</source>
        <translation>Каталог голосов больше %1 байт; он не загружен</translation>
    </message>
    <message>
        <source>The example is larger than %1 bytes; it was not played</source>
        <translation>Пример больше %1 байт; он не воспроизведён</translation>
    </message>
    <message>
        <source>The file %1 is larger than the catalogue says (%2 bytes); nothing was uploaded</source>
        <translation>Файл %1 больше, чем указано в каталоге (%2 байт); ничего не передано</translation>
    </message>
    <message>
        <source>no answer for %1 seconds</source>
        <translation>нет ответа %1 с</translation>
    </message>
    <message>
        <source>Http request has been finished with an error: %1</source>
        <translation>HTTP-запрос завершился с ошибкой: %1</translation>
    </message>
    <message>
        <source>Loaded data is in wrong format</source>
        <translation>Загруженные данные в неверном формате</translation>
    </message>
    <message>
        <source>The file %1 has %2 of the %3 bytes the catalogue says; nothing was uploaded</source>
        <translation>В файле %1 только %2 из %3 байт, указанных в каталоге; ничего не передано</translation>
    </message>
    <message>
        <source>The MD5 digest of the file %1 does not match the catalogue; nothing was uploaded</source>
        <translation>Хеш MD5 файла %1 не совпадает с каталогом; ничего не передано</translation>
    </message>
</context>
</TS>
