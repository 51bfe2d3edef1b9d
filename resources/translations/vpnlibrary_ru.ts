<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>AccountRequestVPNLayer</name>
    <message>
        <source>Cancelled connecting to %1</source>
        <translation>Подключение к %1 отменено</translation>
    </message>
    <message>
        <source>Verifying account</source>
        <translation>Проверка аккаунта</translation>
    </message>
</context>
<context>
    <name>BaseAccountRequest</name>
    <message>
        <source>Cannot validate the account</source>
        <translation>Ошибка проверки аккаунта</translation>
    </message>
    <message>
        <source>Cannot parse server response</source>
        <translation>Не удаётся разобрать ответ сервера</translation>
    </message>
</context>
<context>
    <name>ConnectRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Не удаётся разобрать ответ сервера</translation>
    </message>
</context>
<context>
    <name>ConnectRequestVPNLayer</name>
    <message>
        <source>Cancelled connecting to %1</source>
        <translation>Подключение к %1 отменено</translation>
    </message>
</context>
<context>
    <name>DaemonConnection</name>
    <message>
        <source>Cannot connect to the local service</source>
        <translation>Не удаётся соединиться с сервисом</translation>
    </message>
    <message>
        <source>Connected to the daemon</source>
        <translation>Соединение с сервисом установлено</translation>
    </message>
    <message>
        <source>Protocol version %1</source>
        <translation>Версия протокола %1</translation>
    </message>
    <message>
        <source>Unsupported the protocol version</source>
        <translation>Неподдерживаемая версия протокола</translation>
    </message>
    <message>
        <source>The local service refused the connection</source>
        <translation>Сервис отклонил соединение</translation>
    </message>
    <message>
        <source>The local service closed the connection</source>
        <translation>Сервис закрыл соединение</translation>
    </message>
</context>
<context>
    <name>DaemonEndpoint</name>
    <message>
        <source>Configuration is invalid</source>
        <translation>Нет выбранной VPN конфигурации</translation>
    </message>
</context>
<context>
    <name>DaemonVPNLayer</name>
    <message>
        <source>Cannot connect to the local service</source>
        <translation>Не удаётся соединиться с сервисом</translation>
    </message>
    <message>
        <source>Already connected to VPN</source>
        <translation>VPN уже подключён</translation>
    </message>
    <message>
        <source>Configuration requires subscription</source>
        <translation>Конфигурация требует действительной подписки</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Подключение к %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Соединение с %1 установлено</translation>
    </message>
    <message>
        <source>Disconnecting from %1</source>
        <translation>Отключение от %1</translation>
    </message>
    <message>
        <source>Cancelled connecting to %1</source>
        <translation>Подключение к %1 отменено</translation>
    </message>
    <message>
        <source>Disconnected from %1</source>
        <translation>Соединение с %1 закрыто</translation>
    </message>
</context>
<context>
    <name>NetworkRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Не удаётся разобрать ответ сервера</translation>
    </message>
</context>
<context>
    <name>PasswordRecoveryRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Не удаётся разобрать ответ сервера</translation>
    </message>
</context>
<context>
    <name>ProviderStatusVPNLayer</name>
    <message>
        <source>Not authorized to connect to VPN service</source>
        <translation>Нет разрешения на подключение к VPN-сервису</translation>
    </message>
</context>
<context>
    <name>ProvisionRequest</name>
    <message>
        <source>Cannot parse server response</source>
        <translation>Не удаётся разобрать ответ сервера</translation>
    </message>
</context>
<context>
    <name>QtDaemonHandler</name>
    <message>
        <source>Cannot connect to the local service</source>
        <translation>Не удаётся соединиться с сервисом</translation>
    </message>
    <message>
        <source>Not authorized to connect to VPN service</source>
        <translation>Провайдер отключён</translation>
    </message>
    <message>
        <source>Cannot validate the configuration</source>
        <translation>Ошибка проверки конфигурации</translation>
    </message>
    <message>
        <source>Cannot validate the credentials</source>
        <translation>Ошибка проверки учётных данных</translation>
    </message>
    <message>
        <source>Configuration requires subscription</source>
        <translation>Конфигурация требует действительной подписки</translation>
    </message>
    <message>
        <source>Cannot validate the account</source>
        <translation>Ошибка проверки аккаунта</translation>
    </message>
    <message>
        <source>Error setting up tun/tap interface</source>
        <translation>Ошибка при настройке tun/tap интерфейса</translation>
    </message>
    <message>
        <source>Tun/tap interface is disabled</source>
        <translation>Tun/tap интерфейс отключён</translation>
    </message>
    <message>
        <source>Cannot connect to VPN</source>
        <translation>Невозможно подключиться к VPN</translation>
    </message>
    <message>
        <source>Reconnecting to %1</source>
        <translation>Повторное подключение к %1</translation>
    </message>
    <message>
        <source>Cannot install VPN Kill Switch</source>
        <translation>Ошибка инициализации функции экстренного отключения от интернета</translation>
    </message>
    <message>
        <source>VPN Kill Switch installed</source>
        <translation>Функция экстренного отключения от интернета инициализирована</translation>
    </message>
    <message>
        <source>VPN Kill Switch removed</source>
        <translation>Функция экстренного отключения от интернета удалена</translation>
    </message>
    <message>
        <source>Cannot setting up tun/tap interface, reinstalling it</source>
        <translation>Ошибка при настройке tun/tap интерфейса, переустановка драйвера</translation>
    </message>
    <message>
        <source>Cannot patch resolv.conf</source>
        <translation>Ошибка обновления resolv.conf</translation>
    </message>
    <message>
        <source>resolv.conf patched</source>
        <translation>resolv.conf обновлён</translation>
    </message>
    <message>
        <source>Cannot restore resolv.conf</source>
        <translation>Ошибка восстановления resolv.conf</translation>
    </message>
    <message>
        <source>resolv.conf restored</source>
        <translation>resolv.conf восстановлен</translation>
    </message>
    <message>
        <source>Unknown VPN status</source>
        <translation>Неизвестный статус</translation>
    </message>
    <message>
        <source>Verifying account</source>
        <translation>Проверка аккаунта</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Подключение к %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Соединение с %1 установлено</translation>
    </message>
    <message>
        <source>Disconnecting from %1</source>
        <translation>Отключение от %1</translation>
    </message>
    <message>
        <source>Disconnected from %1</source>
        <translation>Соединение с %1 закрыто</translation>
    </message>
    <message>
        <source>Resolving host</source>
        <translation>Поиск сервера</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание ответа</translation>
    </message>
    <message>
        <source>Waiting for the proxy</source>
        <translation>Ожидание ответа прокси</translation>
    </message>
    <message>
        <source>Retrieving configuration</source>
        <translation>Получение конфигурации</translation>
    </message>
    <message>
        <source>Assigning IP address</source>
        <translation>Получение IP адреса</translation>
    </message>
    <message>
        <source>Adding routes</source>
        <translation>Обновление таблицы маршрутизации</translation>
    </message>
    <message>
        <source>Pausing</source>
        <translation>Приостановка</translation>
    </message>
    <message>
        <source>Resuming</source>
        <translation>Возобновление</translation>
    </message>
    <message>
        <source>Relaying</source>
        <translation>Ретрансляция</translation>
    </message>
    <message>
        <source>Unknown VPN error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>General authentication failure</source>
        <translation>Ошибка аутентификации</translation>
    </message>
    <message>
        <source>Peer certificate verification failure</source>
        <translation>Ошибка проверки сертификата</translation>
    </message>
    <message>
        <source>Peer cannot handshake at our minimum required TLS version</source>
        <translation>Несовместимая версия TLS</translation>
    </message>
    <message>
        <source>HALT message from server received</source>
        <translation>Получено HALT сообщение от сервера</translation>
    </message>
    <message>
        <source>Connection failed to establish within given time</source>
        <translation>Таймаут при установки соединения</translation>
    </message>
    <message>
        <source>Disconnected due to inactive timer</source>
        <translation>Таймаут неактивности</translation>
    </message>
    <message>
        <source>Error processing dynamic challenge</source>
        <translation>Ошибка обработки динамического запроса</translation>
    </message>
    <message>
        <source>HTTP proxy needs credentials</source>
        <translation>HTTP прокси требует учётные данные</translation>
    </message>
    <message>
        <source>HTTP proxy error</source>
        <translation>Ошибка HTTP прокси</translation>
    </message>
    <message>
        <source>Error creating tun/tap interface</source>
        <translation>Ошибка создания tun/tap интерфейса</translation>
    </message>
    <message>
        <source>Error accessing to PKI certificate or key</source>
        <translation>Ошибка доступа к сертификату или ключу</translation>
    </message>
    <message>
        <source>RELAY error</source>
        <translation>Ошибка ретрансляции</translation>
    </message>
    <message>
        <source>Reconnect to %1 in %2 seconds</source>
        <translation>Повторное подключение к %1 через %2 секунд</translation>
    </message>
</context>
</TS>
