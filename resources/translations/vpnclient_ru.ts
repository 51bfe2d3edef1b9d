<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>ClientImpl</name>
    <message>
        <source>There is no active VPN configuration</source>
        <translation>Нет активной VPN-конфигурации</translation>
    </message>
    <message>
        <source>Connection interrupted</source>
        <translation>Соединение прервано</translation>
    </message>
</context>
</TS>
