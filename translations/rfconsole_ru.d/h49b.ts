<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>RawCaptureText</name>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the file size limit is reached</source>
        <translation>достигнут предел размера файла</translation>
    </message>
    <message>
        <source>no permission to write into the folder</source>
        <translation>нет права записи в папку</translation>
    </message>
    <message>
        <source>the folder is read-only</source>
        <translation>папка доступна только для чтения</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>папка не существует</translation>
    </message>
    <message>
        <source>every numbered name is taken</source>
        <translation>все номера имён заняты</translation>
    </message>
    <message>
        <source>Raw oscillogram of channel %1 saved: %2</source>
        <translation>Осциллограмма канала %1 сохранена: %2</translation>
    </message>
    <message>
        <source>Raw oscillogram of channel %1 could not be saved as %2: %3. Files saved before are unchanged.</source>
        <translation>Осциллограмму канала %1 не удалось сохранить как %2: %3. Сохранённые ранее файлы не изменены.</translation>
    </message>
</context>
</TS>
