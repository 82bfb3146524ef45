<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ActiveChannelSwitcherWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Enabled channels</source>
        <translation>Включённые каналы</translation>
    </message>
</context>
<context>
    <name>CalibrationChannelSelectionModel</name>
    <message>
        <source>channel %1</source>
        <translation>канал %1</translation>
    </message>
    <message>
        <source>one port</source>
        <translation>один порт</translation>
    </message>
    <message>
        <source>normalization</source>
        <translation>нормировка</translation>
    </message>
    <message>
        <source>two port, one direction</source>
        <translation>два порта, одно направление</translation>
    </message>
    <message>
        <source>two port full</source>
        <translation>два порта, полная</translation>
    </message>
    <message>
        <source>receiver A</source>
        <translation>приёмник A</translation>
    </message>
    <message>
        <source>receiver B</source>
        <translation>приёмник B</translation>
    </message>
    <message>
        <source>receiver RX1</source>
        <translation>приёмник RX1</translation>
    </message>
    <message>
        <source>receiver RX2</source>
        <translation>приёмник RX2</translation>
    </message>
    <message>
        <source>generator port 1</source>
        <translation>порт генератора 1</translation>
    </message>
    <message>
        <source>generator port 2</source>
        <translation>порт генератора 2</translation>
    </message>
</context>
<context>
    <name>ChannelSelectionWidget</name>
    <message>
        <source>Active channel: </source>
        <translation>Активный канал: </translation>
    </message>
</context>
<context>
    <name>DriveWidget</name>
    <message>
        <source>Start</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>save oscillogramm</source>
        <translation>сохранить осциллограмму</translation>
    </message>
    <message>
        <source>show saved files</source>
        <translation>показать сохранённые файлы</translation>
    </message>
    <message>
        <source>cycle</source>
        <translation>цикл</translation>
    </message>
</context>
<context>
    <name>EnabledChanSelectionCheckBox</name>
    <message>
        <source>Right-click on check box to change color</source>
        <translation>Щёлкните правой кнопкой, чтобы изменить цвет</translation>
    </message>
    <message>
        <source>Select color for channel %1</source>
        <translation>Выберите цвет канала %1</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>hold type</source>
        <translation>тип удержания</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>сброс</translation>
    </message>
    <message>
        <source>axis type</source>
        <translation>тип оси</translation>
    </message>
    <message>
        <source>log</source>
        <translation>лог</translation>
    </message>
    <message>
        <source>lin</source>
        <translation>лин</translation>
    </message>
</context>
</TS>
