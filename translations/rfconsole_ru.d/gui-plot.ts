<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MarkerToolBar</name>
    <message>
        <source>peak search</source>
        <translation>поиск пика</translation>
    </message>
    <message>
        <source>move to left peak</source>
        <translation>к пику слева</translation>
    </message>
    <message>
        <source>move to right peak</source>
        <translation>к пику справа</translation>
    </message>
    <message>
        <source>peak tracking</source>
        <translation>слежение за пиком</translation>
    </message>
    <message>
        <source>center around marker</source>
        <translation>центр по маркеру</translation>
    </message>
    <message>
        <source>delta marker</source>
        <translation>дельта-маркер</translation>
    </message>
    <message>
        <source>add new marker</source>
        <translation>добавить маркер</translation>
    </message>
    <message>
        <source>delete marker</source>
        <translation>удалить маркер</translation>
    </message>
    <message>
        <source>hide all markers</source>
        <translation>скрыть все маркеры</translation>
    </message>
    <message>
        <source>hide marker&apos;s table</source>
        <translation>скрыть таблицу маркеров</translation>
    </message>
    <message>
        <source>show marker&apos;s table</source>
        <translation>показать таблицу маркеров</translation>
    </message>
</context>
<context>
    <name>MarkerToolBarModel</name>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
</context>
<context>
    <name>AnnotatedPlot</name>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
</context>
<context>
    <name>PlotModel</name>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
</context>
<context>
    <name>SpectrumPlot</name>
    <message>
        <source>&lt;h3&gt;F&lt;sub&gt;min&lt;/sub&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;F&lt;sub&gt;мин&lt;/sub&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;F&lt;sub&gt;max&lt;/sub&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;F&lt;sub&gt;макс&lt;/sub&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;F&lt;sub&gt;center&lt;/sub&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;F&lt;sub&gt;центр&lt;/sub&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h4&gt;span&lt;/h4&gt;</source>
        <translation>&lt;h4&gt;полоса&lt;/h4&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;ref&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;опорн.&lt;/h3&gt;</translation>
    </message>
</context>
<context>
    <name>OscPlot</name>
    <message>
        <source>rad.</source>
        <translation>рад.</translation>
    </message>
</context>
<context>
    <name>PlotTraceInfoWidget</name>
    <message>
        <source>No traces appended</source>
        <translation>Трассы не добавлены</translation>
    </message>
    <message>
        <source>Hide preview table</source>
        <translation>Скрыть таблицу трасс</translation>
    </message>
</context>
<context>
    <name>PlotTraceInfoTableModel</name>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Шкала</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
</context>
<context>
    <name>TraceCreationWidget</name>
    <message>
        <source>Click to add parameter traces</source>
        <translation>Нажмите, чтобы добавить трассы параметров</translation>
    </message>
    <message>
        <source>Number of traces to add</source>
        <translation>Число добавляемых трасс</translation>
    </message>
</context>
<context>
    <name>TraceCreationUnfoldedWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Append parameter trace</source>
        <translation>Добавить трассу параметра</translation>
    </message>
    <message>
        <source>Choose parameter name to append</source>
        <translation>Выберите параметр для добавления</translation>
    </message>
    <message>
        <source>Choose scale for a parameter</source>
        <translation>Выберите шкалу параметра</translation>
    </message>
</context>
</TS>
