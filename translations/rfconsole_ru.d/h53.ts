<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PanelApp</name>
    <message>
        <source>Another window of the program uses the data folder %1. This window saves nothing: options, schemes and page layouts changed here are lost when it closes.</source>
        <translation>Другое окно программы использует папку данных %1. Это окно ничего не сохраняет: параметры, схемы и раскладки страниц, изменённые здесь, будут потеряны при его закрытии.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source> - read-only, nothing is saved (another window uses the data folder)</source>
        <translation> - только чтение, ничего не сохраняется (папку данных использует другое окно)</translation>
    </message>
</context>
<context>
    <name>InstrumentCalibrator</name>
    <message numerus="yes">
        <source>Not managed to read %n line(s) of the cable calibration data file, the first: %1</source>
        <translation>
            <numerusform>Не удалось прочитать %n строку файла данных калибровки кабеля, первые: %1</numerusform>
            <numerusform>Не удалось прочитать %n строки файла данных калибровки кабеля, первые: %1</numerusform>
            <numerusform>Не удалось прочитать %n строк файла данных калибровки кабеля, первые: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CalibrationPanel</name>
    <message>
        <source>Calibration in progress</source>
        <translation>Идёт калибровка</translation>
    </message>
    <message>
        <source>A calibration run is in progress. Its points are not applied yet and are lost when the program closes.</source>
        <translation>Идёт калибровка. Её точки ещё не применены и будут потеряны при закрытии программы.</translation>
    </message>
    <message>
        <source>Stop and close</source>
        <translation>Остановить и закрыть</translation>
    </message>
    <message>
        <source>Go on with the calibration</source>
        <translation>Продолжить калибровку</translation>
    </message>
</context>
</TS>
