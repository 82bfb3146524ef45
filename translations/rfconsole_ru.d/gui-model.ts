<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>InstrumentModel</name>
    <message>
        <source>Spectrum Analyzer</source>
        <translation>Анализатор спектра</translation>
    </message>
    <message>
        <source>%1, instrument %2</source>
        <translation>%1, прибор %2</translation>
    </message>
    <message>
        <source> not connected</source>
        <translation> не подключён</translation>
    </message>
    <message>
        <source>, demo mode</source>
        <translation>, демонстрационный режим</translation>
    </message>
    <message>
        <source>Channel %1 not present</source>
        <translation>Канал %1 отсутствует</translation>
    </message>
    <message>
        <source>no reply from instrument</source>
        <translation>нет ответа от прибора</translation>
    </message>
    <message>
        <source> driver error: </source>
        <translation> ошибка драйвера: </translation>
    </message>
    <message>
        <source>can't initialize </source>
        <translation>не удалось инициализировать </translation>
    </message>
    <message>
        <source>Session closed</source>
        <translation>Сеанс закрыт</translation>
    </message>
    <message>
        <source>invalid object %1</source>
        <translation>недопустимый объект %1</translation>
    </message>
    <message>
        <source>invalid parameter %1</source>
        <translation>недопустимый параметр %1</translation>
    </message>
    <message>
        <source>exception in channel %1: %2</source>
        <translation>исключение в канале %1: %2</translation>
    </message>
    <message>
        <source>timeout expired</source>
        <translation>время ожидания истекло</translation>
    </message>
    <message>
        <source>out of range %1</source>
        <translation>вне диапазона %1</translation>
    </message>
    <message>
        <source>hardware error </source>
        <translation>аппаратная ошибка </translation>
    </message>
    <message>
        <source>std exception in library </source>
        <translation>стандартное исключение в библиотеке </translation>
    </message>
    <message>
        <source>Data folder not found: %1</source>
        <translation>Папка данных не найдена: %1</translation>
    </message>
</context>
</TS>
