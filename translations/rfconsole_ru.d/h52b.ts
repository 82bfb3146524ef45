<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>InstrumentModel</name>
    <message>
        <source>instrument failure with no detail</source>
        <translation>сбой прибора без подробностей</translation>
    </message>
</context>
</TS>
