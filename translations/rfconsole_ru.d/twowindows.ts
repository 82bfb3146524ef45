<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>Changes kept beside newer files</source>
        <translation>Изменения сохранены рядом с более новыми файлами</translation>
    </message>
</context>
<context>
    <name>SaveGuard</name>
    <message>
        <source>File %1 was saved by another window after this one read it: it stays as it is, and the changes of this window are kept in %2.</source>
        <translation>Файл %1 сохранён другим окном после того, как это окно его прочитало: он остаётся как есть, а изменения этого окна сохранены в %2.</translation>
    </message>
</context>
</TS>
