<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DoubleSpinBox</name>
    <message>
        <source>&quot;%1&quot; is not a number; the value is unchanged</source>
        <translation>«%1» — не число; значение не изменено</translation>
    </message>
</context>
<context>
    <name>MarkerData</name>
    <message>
        <source>outside the span</source>
        <translation>вне полосы</translation>
    </message>
</context>
<context>
    <name>MarkerToolBarModel</name>
    <message>
        <source>%1 is outside the span %2 to %3; the marker stays</source>
        <translation>%1 вне полосы от %2 до %3; маркер остаётся на месте</translation>
    </message>
</context>
</TS>
