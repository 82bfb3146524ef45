<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PanelApp</name>
    <message>
        <source>Spectrum analyzer</source>
        <translation>Анализатор спектра</translation>
    </message>
    <message>
        <source>Vestrel</source>
        <translation>Vestrel</translation>
    </message>
    <message>
        <source>custom theme file</source>
        <translation>файл пользовательской темы</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Spectrum Analyzer</source>
        <translation>Анализатор спектра</translation>
    </message>
</context>
<context>
    <name>ScreenCollection</name>
    <message>
        <source>can't create screen</source>
        <translation>не удалось создать страницу</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionToolBarWidget</name>
    <message>
        <source>Instrument selection</source>
        <translation>Выбор прибора</translation>
    </message>
</context>
<context>
    <name>EmptyToolBarWidget</name>
    <message>
        <source>Empty tool bar</source>
        <translation>Пустая панель инструментов</translation>
    </message>
</context>
<context>
    <name>StdTopLineWidget</name>
    <message>
        <source>Show additional pages</source>
        <translation>Показать дополнительные страницы</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Сброс</translation>
    </message>
</context>
<context>
    <name>PanelSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Настройки приложения</translation>
    </message>
    <message>
        <source>Amplitude units</source>
        <translation>Единицы амплитуды</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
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
        <source>Phase units</source>
        <translation>Единицы фазы</translation>
    </message>
    <message>
        <source>radian</source>
        <translation>радиан</translation>
    </message>
    <message>
        <source>degree 0..360</source>
        <translation>градус 0..360</translation>
    </message>
    <message>
        <source>degree -180..+180</source>
        <translation>градус -180..+180</translation>
    </message>
    <message>
        <source>Display settings</source>
        <translation>Настройки отображения</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Panel version</source>
        <translation>Версия панели</translation>
    </message>
    <message>
        <source>Library version</source>
        <translation>Версия библиотеки</translation>
    </message>
    <message>
        <source>Hardware settings</source>
        <translation>Настройки оборудования</translation>
    </message>
    <message>
        <source>Selftest status:</source>
        <translation>Состояние самотестирования:</translation>
    </message>
    <message>
        <source>Not performed</source>
        <translation>Не выполнялось</translation>
    </message>
    <message>
        <source>Run selftest</source>
        <translation>Запустить самотестирование</translation>
    </message>
    <message>
        <source>Drivers' info</source>
        <translation>Сведения о драйверах</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Application restart needed for changes to take effect</source>
        <translation>Изменения вступят в силу после перезапуска приложения</translation>
    </message>
    <message>
        <source>Selftest is in progress, please wait...</source>
        <translation>Выполняется самотестирование, подождите...</translation>
    </message>
    <message>
        <source>Selftest successfully finished</source>
        <translation>Самотестирование успешно завершено</translation>
    </message>
    <message>
        <source>Selftest finished with errors: %1</source>
        <translation>Самотестирование завершено с ошибками: %1</translation>
    </message>
    <message>
        <source>Selftest finished with error</source>
        <translation>Самотестирование завершено с ошибкой</translation>
    </message>
</context>
<context>
    <name>StandInStartPage</name>
    <message>
        <source>The simulated instrument is used for measurements.</source>
        <translation>Для измерений используется имитатор прибора.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Instrument selection</source>
        <translation>Выбор прибора</translation>
    </message>
</context>
<context>
    <name>StandInPage</name>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Эта страница недоступна в данной версии.</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Phase noise</source>
        <translation>Фазовый шум</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Модуляция</translation>
    </message>
    <message>
        <source>IQ</source>
        <translation>IQ</translation>
    </message>
    <message>
        <source>Network analyzer</source>
        <translation>Анализатор цепей</translation>
    </message>
</context>
</TS>
