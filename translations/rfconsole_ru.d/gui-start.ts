<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>InstrumentPlaceholderWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Instrument title</source>
        <translation>Название прибора</translation>
    </message>
    <message>
        <source>Click here to select</source>
        <translation>Нажмите, чтобы выбрать</translation>
    </message>
    <message>
        <source>Instrument address</source>
        <translation>Адрес прибора</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Выберите %1</translation>
    </message>
    <message>
        <source>not selected</source>
        <translation>не выбран</translation>
    </message>
</context>
<context>
    <name>PrimaryInstrumentChannelWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Chan title</source>
        <translation>Название канала</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Канал %1</translation>
    </message>
</context>
<context>
    <name>InstrumentSchemeCreatorWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Create new scheme</source>
        <translation>Создать новую схему</translation>
    </message>
</context>
<context>
    <name>InstrumentSchemeDisplayWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Scheme name</source>
        <translation>Название схемы</translation>
    </message>
    <message>
        <source>Instrument channels</source>
        <translation>Каналы прибора</translation>
    </message>
    <message>
        <source>No scheme</source>
        <translation>Нет схемы</translation>
    </message>
</context>
<context>
    <name>SchemeDisplayWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Empty config</source>
        <translation>Пустая конфигурация</translation>
    </message>
    <message>
        <source>%1 config</source>
        <translation>Конфигурация %1</translation>
    </message>
    <message>
        <source>Delete scheme</source>
        <translation>Удаление схемы</translation>
    </message>
    <message>
        <source>Are you sure want to delete %1?</source>
        <translation>Вы действительно хотите удалить %1?</translation>
    </message>
    <message>
        <source>Scheme configuration %1 could not be saved, its changes are lost</source>
        <translation>Не удалось сохранить конфигурацию схемы %1, её изменения потеряны</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionMenuWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Create new configuration</source>
        <translation>Создать новую конфигурацию</translation>
    </message>
    <message>
        <source>Scheme</source>
        <translation>Схема</translation>
    </message>
    <message>
        <source>Saved configurations</source>
        <translation>Сохранённые конфигурации</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>DEMO</source>
        <translation>ДЕМО</translation>
    </message>
    <message>
        <source>v %1</source>
        <translation>в. %1</translation>
    </message>
    <message>
        <source>New config name: %1 - is invalid! Please choose another config name</source>
        <translation>Недопустимое имя конфигурации: %1! Выберите другое имя конфигурации</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Spectrum analyzer scheme</source>
        <translation>Схема анализатора спектра</translation>
    </message>
    <message>
        <source>Select instrument for a placeholder</source>
        <translation>Выберите прибор для заполнителя</translation>
    </message>
    <message>
        <source>Device type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Слот</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Restart instrument search</source>
        <translation>Повторить поиск приборов</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message>
        <source>Scheme selection</source>
        <translation>Выбор схемы</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>DEMO Instrument selection</source>
        <translation>ДЕМО Выбор приборов</translation>
    </message>
    <message>
        <source>Proceeding to main screen, please wait...</source>
        <translation>Переход к главному экрану, подождите...</translation>
    </message>
    <message>
        <source>Spectrum analyzer is ready</source>
        <translation>Анализатор спектра готов</translation>
    </message>
    <message>
        <source>Loading scheme %1, please wait...</source>
        <translation>Загрузка схемы %1, подождите...</translation>
    </message>
    <message>
        <source>Not managed to load scheme %1</source>
        <translation>Не удалось загрузить схему %1</translation>
    </message>
    <message>
        <source>Scheme %1 was loeaded successfully</source>
        <translation>Схема %1 успешно загружена</translation>
    </message>
    <message>
        <source>Instrument search is in progress, please wait...</source>
        <translation>Идёт поиск приборов, подождите...</translation>
    </message>
    <message>
        <source>Filling current scheme with instruments, please wait...</source>
        <translation>Заполнение текущей схемы приборами, подождите...</translation>
    </message>
    <message>
        <source>Instruments for current scheme config were not found</source>
        <translation>Приборы для текущей конфигурации схемы не найдены</translation>
    </message>
    <message>
        <source>Instrument scheme is ready</source>
        <translation>Схема приборов готова</translation>
    </message>
    <message>
        <source>Modules are not found, switching to DEMO mode</source>
        <translation>Модули не найдены, переход в режим ДЕМО</translation>
    </message>
    <message>
        <source>Primary-instrument modules are not found, switching to DEMO mode</source>
        <translation>Модули основных приборов не найдены, переход в режим ДЕМО</translation>
    </message>
    <message>
        <source>Instrument sheme is ready, you may proceed</source>
        <translation>Схема приборов готова, можно продолжать</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectorDialog</name>
    <message>
        <source>Instrument selection dialog</source>
        <translation>Выбор прибора</translation>
    </message>
    <message>
        <source>Please, select instrument to work with</source>
        <translation>Выберите прибор для работы</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Слот</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Searching devices...</source>
        <translation>Поиск устройств...</translation>
    </message>
    <message>
        <source>Please wait while searching for connected devices...</source>
        <translation>Подождите, идёт поиск подключённых устройств...</translation>
    </message>
    <message>
        <source>No device found</source>
        <translation>Устройство не найдено</translation>
    </message>
    <message>
        <source>No device was found. The panel will be opened in DEMO mode.</source>
        <translation>Устройство не найдено. Панель будет открыта в режиме ДЕМО.</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>Устройство не выбрано</translation>
    </message>
    <message>
        <source>No device was selected in table! The panel will be opened in DEMO mode. Do you want to proceed?</source>
        <translation>В таблице не выбрано устройство! Панель будет открыта в режиме ДЕМО. Продолжить?</translation>
    </message>
</context>
</TS>
