<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>the folder does not exist</source>
        <translation>папка не существует</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>no permission to write into the folder</source>
        <translation>нет права записи в папку</translation>
    </message>
    <message>
        <source>the file cannot be created</source>
        <translation>файл не удаётся создать</translation>
    </message>
    <message>
        <source>writing failed, the disk may be full</source>
        <translation>запись не удалась, возможно, диск переполнен</translation>
    </message>
    <message>
        <source>Verification log %1 could not be saved: %2.</source>
        <translation>Журнал поверки %1 не удалось сохранить: %2.</translation>
    </message>
</context>
</TS>
