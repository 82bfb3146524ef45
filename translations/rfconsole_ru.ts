<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>No view</source>
        <translation>Нет вида</translation>
    </message>
    <message>
        <source>Spectrum Panorama</source>
        <translation>Панорама спектра</translation>
    </message>
    <message>
        <source>AM Demodulation</source>
        <translation>АМ демодуляция</translation>
    </message>
    <message>
        <source>FM Demodulation</source>
        <translation>ЧМ демодуляция</translation>
    </message>
    <message>
        <source>PM Demodulation</source>
        <translation>ФМ демодуляция</translation>
    </message>
    <message>
        <source>IQ signal</source>
        <translation>IQ сигнал</translation>
    </message>
    <message>
        <source>AM signal spectrum</source>
        <translation>Спектр АМ сигнала</translation>
    </message>
    <message>
        <source>FM signal spectrum</source>
        <translation>Спектр ЧМ сигнала</translation>
    </message>
    <message>
        <source>PM signal spectrum</source>
        <translation>Спектр ФМ сигнала</translation>
    </message>
    <message>
        <source>IQ spectrum</source>
        <translation>IQ спектр</translation>
    </message>
    <message>
        <source>Demodulation parameters</source>
        <translation>Параметры демодуляции</translation>
    </message>
    <message>
        <source>Oscillogram</source>
        <translation>Осциллограмма</translation>
    </message>
    <message>
        <source>S-Parameters</source>
        <translation>S-параметры</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>W</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>кГц</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>МГц</translation>
    </message>
    <message>
        <source>GHz</source>
        <translation>ГГц</translation>
    </message>
    <message>
        <source>pks</source>
        <translation>пс</translation>
    </message>
    <message>
        <source>ns</source>
        <translation>нс</translation>
    </message>
    <message>
        <source>mks</source>
        <translation>мкс</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>mkV</source>
        <translation>мкВ</translation>
    </message>
    <message>
        <source>mV</source>
        <translation>мВ</translation>
    </message>
    <message>
        <source>mkW</source>
        <translation>мкВт</translation>
    </message>
    <message>
        <source>mW</source>
        <translation>мВт</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
</context>
</TS>
