<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ModulationView</name>
    <message>
        <source>Modulation</source>
        <translation>Модуляция</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseView</name>
    <message>
        <source>Phase noise</source>
        <translation>Фазовый шум</translation>
    </message>
</context>
</TS>
