<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SpectrumView</name>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
</context>
<context>
    <name>ModulationView</name>
    <message>
        <source>Modulation view</source>
        <translation>Модуляция</translation>
    </message>
</context>
<context>
    <name>IQview</name>
    <message>
        <source>IQ signal</source>
        <translation>IQ сигнал</translation>
    </message>
</context>
<context>
    <name>VNAview</name>
    <message>
        <source>Network analyzer</source>
        <translation>Анализатор цепей</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseView</name>
    <message>
        <source>Phase noise measurement</source>
        <translation>Измерение фазового шума</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseContentView</name>
    <message>
        <source>Jitter</source>
        <translation>Джиттер</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Peak value</source>
        <translation>Пиковое значение</translation>
    </message>
</context>
<context>
    <name>PanoramaView</name>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>AM spectrum</source>
        <translation>Спектр АМ</translation>
    </message>
    <message>
        <source>FM spectrum</source>
        <translation>Спектр ЧМ</translation>
    </message>
    <message>
        <source>PM spectrum</source>
        <translation>Спектр ФМ</translation>
    </message>
    <message>
        <source>IQ spectrum</source>
        <translation>Спектр IQ</translation>
    </message>
    <message>
        <source>S-Parameters</source>
        <translation>S-параметры</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Мощность</translation>
    </message>
</context>
<context>
    <name>DemodulationOscView</name>
    <message>
        <source>variance</source>
        <translation>дисперсия</translation>
    </message>
    <message>
        <source>Modulation index</source>
        <translation>Индекс модуляции</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Девиация</translation>
    </message>
</context>
<context>
    <name>GridWidgetCreator</name>
    <message>
        <source>Add new graph</source>
        <translation>Добавить график</translation>
    </message>
</context>
<context>
    <name>PanoramaSettings</name>
    <message>
        <source>Full span</source>
        <translation>Полная полоса</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Маркеры</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>IQsettingsWidget</name>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>ModulationViewSettingsWidget</name>
    <message>
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Модуляция</translation>
    </message>
    <message>
        <source>RF frequency span</source>
        <translation>Полоса РЧ</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseSettings</name>
    <message>
        <source>Sweep settings</source>
        <translation>Параметры развёртки</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>VNAsettingsWidget</name>
    <message>
        <source>Full span</source>
        <translation>Полная полоса</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
</TS>
