<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>InstrumentCalibrator</name>
        <message>
            <source>Not managed to subscribe to %1 of channel %2</source>
            <translation>Не удалось подписаться на %1 канала %2</translation>
        </message>
    </context>
</TS>
