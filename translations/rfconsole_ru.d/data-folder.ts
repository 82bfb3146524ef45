<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PanelApp</name>
    <message>
        <source>The lock file %1 is not one this program made and cannot be removed, so this window cannot tell whether another one uses the data folder; it saves as usual. Remove %1 when no other window of the program runs.</source>
        <translation>Файл блокировки %1 создан не этой программой и не может быть удалён, поэтому это окно не может определить, использует ли папку данных другое окно; сохранение идёт как обычно. Удалите %1, когда другие окна программы не запущены.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>value of %1</source>
        <translation>значение %1</translation>
    </message>
</context>
</TS>
