<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ClientImpl</name>
    <message>
        <source>There is no active VPN configuration</source>
        <translation>There is no active VPN configuration</translation>
    </message>
    <message>
        <source>Connection interrupted</source>
        <translation>Connection interrupted</translation>
    </message>
</context>
</TS>
