<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PanelApp</name>
    <message>
        <source>Temporary files left by saves of this program that were cut short are removed: %1</source>
        <translation>Удалены временные файлы, оставшиеся от прерванных сохранений этой программы: %1</translation>
    </message>
</context>
</TS>
