<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PanelApp</name>
    <message>
        <source>The lock file %1 cannot be taken over nor removed: this window saves as usual, but cannot tell whether another one uses the data folder. Remove the file when no other window of the program runs.</source>
        <translation>Файл блокировки %1 нельзя ни занять, ни удалить: это окно сохраняет как обычно, но не может определить, использует ли папку данных другое окно. Удалите этот файл, когда другие окна программы не запущены.</translation>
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
