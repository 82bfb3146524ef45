<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>%1 %2 simulated</source>
        <comment>demo instrument operation</comment>
        <translation>%1: %2 имитирована</translation>
    </message>
    <message>
        <source>init</source>
        <comment>demo instrument operation</comment>
        <translation>инициализация</translation>
    </message>
</context>
</TS>
