<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DoubleSpinBox</name>
    <message>
        <source>&quot;%1&quot; is out of range; the value is %2</source>
        <translation>«%1» вне допустимого диапазона; значение: %2</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionWidget</name>
    <message>
        <source>The scheme is empty: place a found instrument on it to proceed</source>
        <translation>Схема пуста: чтобы продолжить, поместите на неё найденный прибор</translation>
    </message>
</context>
</TS>
