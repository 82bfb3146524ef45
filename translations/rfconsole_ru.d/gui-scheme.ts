<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>UnknownModule</source>
        <translation>Неизвестный модуль</translation>
    </message>
    <message>
        <source>VXM7</source>
        <translation>VXM7</translation>
    </message>
    <message>
        <source>VSC9</source>
        <translation>VSC9</translation>
    </message>
    <message>
        <source>VSC8</source>
        <translation>VSC8</translation>
    </message>
    <message>
        <source>VSA3</source>
        <translation>VSA3</translation>
    </message>
    <message>
        <source>VSA4</source>
        <translation>VSA4</translation>
    </message>
    <message>
        <source>VCARR</source>
        <translation>VCARR</translation>
    </message>
    <message>
        <source>VP920</source>
        <translation>VP920</translation>
    </message>
    <message>
        <source>ATT</source>
        <translation>ATT</translation>
    </message>
    <message>
        <source>VFS6</source>
        <translation>VFS6</translation>
    </message>
    <message>
        <source>RSSMB</source>
        <translation>RSSMB</translation>
    </message>
    <message>
        <source>VQG5</source>
        <translation>VQG5</translation>
    </message>
    <message>
        <source>N9020</source>
        <translation>N9020</translation>
    </message>
    <message>
        <source>unsupported</source>
        <translation>не поддерживается</translation>
    </message>
    <message>
        <source>Unknown instrument type</source>
        <translation>Неизвестный тип прибора</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Основной</translation>
    </message>
    <message>
        <source>Frequency transfer</source>
        <translation>Перенос частоты</translation>
    </message>
    <message>
        <source>Reference frequency source</source>
        <translation>Источник опорной частоты</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>Ослабление</translation>
    </message>
    <message>
        <source>Instrument scheme creator</source>
        <translation>Создание схемы приборов</translation>
    </message>
    <message>
        <source>Empty scheme</source>
        <translation>Пустая схема</translation>
    </message>
    <message>
        <source>Instrument scheme</source>
        <translation>Схема приборов</translation>
    </message>
    <message>
        <source>%1 instrument</source>
        <translation>Прибор: %1</translation>
    </message>
    <message>
        <source>SchemeConfig_%1</source>
        <translation>Конфигурация_%1</translation>
    </message>
</context>
<context>
    <name>PlaceholderInstrument</name>
    <message>
        <source>instrument connected to channel %1</source>
        <translation>прибор, подключённый к каналу %1</translation>
    </message>
</context>
<context>
    <name>PrimaryPlaceholderInstrument</name>
    <message>
        <source>primary instrument from list</source>
        <translation>основной прибор из списка</translation>
    </message>
</context>
<context>
    <name>InstrumentSelector</name>
    <message>
        <source>%1 config</source>
        <translation>Конфигурация %1</translation>
    </message>
</context>
<context>
    <name>AutoSearchSimulator</name>
    <message>
        <source>Simulating search for connected devices...</source>
        <translation>Имитация поиска подключённых устройств...</translation>
    </message>
    <message>
        <source>Checking device: %1, position: %2</source>
        <translation>Проверка устройства: %1, позиция: %2</translation>
    </message>
</context>
</TS>
