<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CalibrationPanel</name>
    <message>
        <source>Calibration not applied</source>
        <translation>Калибровка не применена</translation>
    </message>
    <message>
        <source>The calibration run has finished, but its results are not applied yet (points: %1). They are lost when the program closes.</source>
        <translation>Калибровка завершена, но её результаты ещё не применены (точек: %1). Они будут потеряны при закрытии программы.</translation>
    </message>
    <message>
        <source>Apply and close</source>
        <translation>Применить и закрыть</translation>
    </message>
    <message>
        <source>Close without applying</source>
        <translation>Закрыть без применения</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Вернуться</translation>
    </message>
</context>
<context>
    <name>InstrumentCalibrator</name>
    <message>
        <source>the engine gives its levels in no known unit</source>
        <translation>ядро выдаёт уровни в неизвестных единицах</translation>
    </message>
</context>
</TS>
