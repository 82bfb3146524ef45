<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>InstrumentSelectionMenuWidget</name>
    <message>
        <source>Delete configuration</source>
        <translation>Удаление конфигурации</translation>
    </message>
    <message>
        <source>Delete the configuration &quot;%1&quot; and its saved file? This cannot be undone.</source>
        <translation>Удалить конфигурацию «%1» вместе с её сохранённым файлом? Это действие нельзя отменить.</translation>
    </message>
</context>
<context>
    <name>PanelApp</name>
    <message>
        <source>Temporary files left by saves of this program that were cut short are removed: %1</source>
        <translation>Удалены временные файлы, оставшиеся от прерванных сохранений этой программы: %1</translation>
    </message>
</context>
</TS>
