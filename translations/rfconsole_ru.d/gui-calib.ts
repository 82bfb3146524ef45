<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>InstrumentCalibrator</name>
        <message>
            <source>Can't start %1: it's already in progress</source>
            <translation>Невозможно начать %1: уже выполняется</translation>
        </message>
        <message>
            <source>%1 paused</source>
            <translation>%1 приостановлена</translation>
        </message>
        <message>
            <source>%1 paused by user</source>
            <translation>%1 приостановлена пользователем</translation>
        </message>
        <message>
            <source>%1 failed (status = %2)</source>
            <translation>%1 не удалась (статус = %2)</translation>
        </message>
        <message>
            <source>%1 finished successfully</source>
            <translation>%1 успешно завершена</translation>
        </message>
        <message>
            <source>Calibration point %1 (F = %2 Hz, value = %3 dB) is out of range; nothing was applied</source>
            <translation>Точка калибровки %1 (F = %2 Гц, значение = %3 дБ) вне допустимого диапазона; ничего не применено</translation>
        </message>
        <message>
            <source>The stored calibration of channel %1 differs from the applied one</source>
            <translation>Сохранённая калибровка канала %1 отличается от применённой</translation>
        </message>
        <message>
            <source>Calibration results were successfully applied</source>
            <translation>Результаты калибровки успешно применены</translation>
        </message>
        <message>
            <source>Import %1 failed</source>
            <translation>Импорт %1 не удался</translation>
        </message>
        <message>
            <source>Export %1 failed</source>
            <translation>Экспорт %1 не удался</translation>
        </message>
        <message>
            <source>Calibration data was reset to NULL</source>
            <translation>Калибровочные данные сброшены</translation>
        </message>
        <message>
            <source>Generator is not selected - %1 is not possible</source>
            <translation>Генератор не выбран - %1 невозможна</translation>
        </message>
        <message>
            <source>Instrument is beeing initialized, please wait...</source>
            <translation>Прибор инициализируется, подождите...</translation>
        </message>
        <message>
            <source>Generator was successfully initialized, you may begin %1</source>
            <translation>Генератор успешно инициализирован, можно начинать %1</translation>
        </message>
        <message>
            <source>Generator (%1) initialization failed with status: %2, message: %3</source>
            <translation>Инициализация генератора (%1) не удалась, статус: %2, сообщение: %3</translation>
        </message>
        <message>
            <source>Generator</source>
            <translation>Генератор</translation>
        </message>
        <message>
            <source>Receiver</source>
            <translation>Приёмник</translation>
        </message>
        <message>
            <source>Invalid frequency range: start %1, stop %2, step %3</source>
            <translation>Неверный диапазон частот: начало %1, конец %2, шаг %3</translation>
        </message>
        <message>
            <source>Too many calibration points: %1 (at most %2)</source>
            <translation>Слишком много точек калибровки: %1 (не более %2)</translation>
        </message>
        <message>
            <source>not connected</source>
            <translation>не подключено</translation>
        </message>
        <message>
            <source>Reference module not found</source>
            <translation>Опорный модуль не найден</translation>
        </message>
        <message>
            <source>Exception occured during %1: %2</source>
            <translation>Исключение во время %1: %2</translation>
        </message>
        <message>
            <source>Not managed to read data</source>
            <translation>Не удалось прочитать данные</translation>
        </message>
        <message>
            <source>Measured frequency: %1, set frequency: %2, error: %3, window: %4 - measured frequency differs drastically from the set frequency, %5 might be inefficient</source>
            <translation>Измеренная частота: %1, установленная частота: %2, ошибка: %3, окно: %4 - измеренная частота сильно отличается от установленной, %5 может быть неэффективна</translation>
        </message>
        <message>
            <source>Measured level: %1, set level: %2, error: %3, window: %4 - measurement error outsteps window!</source>
            <translation>Измеренный уровень: %1, установленный уровень: %2, ошибка: %3, окно: %4 - ошибка измерения выходит за окно!</translation>
        </message>
        <message>
            <source>%1 was stopped by user</source>
            <translation>%1 остановлена пользователем</translation>
        </message>
        <message>
            <source>measured frequency F=%1 is different from set frequency F=%2</source>
            <translation>измеренная частота F=%1 отличается от установленной F=%2</translation>
        </message>
        <message>
            <source>Select reference generator</source>
            <translation>Выберите опорный генератор</translation>
        </message>
        <message>
            <source>%1 error: status %2
%3</source>
            <translation>%1 ошибка: статус %2
%3</translation>
        </message>
        <message>
            <source>instrument exception: %1</source>
            <translation>исключение прибора: %1</translation>
        </message>
        <message>
            <source>%1 verification. Channel N %2</source>
            <translation>%1: поверка. Канал N %2</translation>
        </message>
        <message>
            <source>Not managed to open cable calibration data file</source>
            <translation>Не удалось открыть файл калибровки кабеля</translation>
        </message>
        <message>
            <source>Not managed to read line: %1</source>
            <translation>Не удалось прочитать строку: %1</translation>
        </message>
        <message>
            <source>Cable calibration data file is empty or has an invalid format</source>
            <translation>Файл калибровки кабеля пуст или имеет неверный формат</translation>
        </message>
    </context>
    <context>
        <name>InstrumentInitializerSimulator</name>
        <message>
            <source>Simulated error message for status %1</source>
            <translation>Имитированное сообщение об ошибке для статуса %1</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>one port</source>
            <translation>однопортовая</translation>
        </message>
        <message>
            <source>normalization</source>
            <translation>нормализация</translation>
        </message>
        <message>
            <source>two port</source>
            <translation>двухпортовая</translation>
        </message>
        <message>
            <source>two port full</source>
            <translation>полная двухпортовая</translation>
        </message>
        <message>
            <source>no</source>
            <translation>нет</translation>
        </message>
        <message>
            <source>port 1</source>
            <translation>порт 1</translation>
        </message>
        <message>
            <source>port 2</source>
            <translation>порт 2</translation>
        </message>
        <message>
            <source>from port 1 to 2</source>
            <translation>из порта 1 в 2</translation>
        </message>
        <message>
            <source>from port 2 to 1</source>
            <translation>из порта 2 в 1</translation>
        </message>
        <message>
            <source>connect OPEN to port 1</source>
            <translation>подключите ХХ к порту 1</translation>
        </message>
        <message>
            <source>connect SHORT to port 1</source>
            <translation>подключите КЗ к порту 1</translation>
        </message>
        <message>
            <source>connect MATCH to port 1</source>
            <translation>подключите СН к порту 1</translation>
        </message>
        <message>
            <source>connect OPEN to port 2</source>
            <translation>подключите ХХ к порту 2</translation>
        </message>
        <message>
            <source>connect SHORT to port 2</source>
            <translation>подключите КЗ к порту 2</translation>
        </message>
        <message>
            <source>connect MATCH to port 2</source>
            <translation>подключите СН к порту 2</translation>
        </message>
        <message>
            <source>connect THROUGH</source>
            <translation>подключите ПЕРЕМЫЧКУ</translation>
        </message>
        <message>
            <source>	 Serial: %1</source>
            <translation>	 Серийный номер: %1</translation>
        </message>
        <message>
            <source>gauge</source>
            <translation>эталон</translation>
        </message>
        <message>
            <source>measured</source>
            <translation>измерено</translation>
        </message>
        <message>
            <source>delta</source>
            <translation>разность</translation>
        </message>
        <message>
            <source>delta %</source>
            <translation>разность %</translation>
        </message>
        <message>
            <source>norm %</source>
            <translation>норма %</translation>
        </message>
        <message>
            <source>DEVIATE</source>
            <translation>ОТКЛОНЕНИЕ</translation>
        </message>
        <message>
            <source>%1 %2 simulated</source>
            <translation>%1 %2 имитировано</translation>
        </message>
        <message>
            <source>Generator error occured during %1. Status: %2, Message: %3</source>
            <translation>Ошибка генератора во время %1. Статус: %2, сообщение: %3</translation>
        </message>
        <message>
            <source>%1 was stopped by user</source>
            <translation>%1 остановлена пользователем</translation>
        </message>
        <message>
            <source>Error code 0x%1</source>
            <translation>Код ошибки 0x%1</translation>
        </message>
        <message>
            <source>Verification</source>
            <comment>nominative</comment>
            <translation>Поверка</translation>
        </message>
        <message>
            <source>Verification</source>
            <comment>genitive</comment>
            <translation>Поверки</translation>
        </message>
        <message>
            <source>Verification</source>
            <comment>accusative</comment>
            <translation>Поверку</translation>
        </message>
        <message>
            <source>Calibration</source>
            <comment>nominative</comment>
            <translation>Калибровка</translation>
        </message>
        <message>
            <source>Calibration</source>
            <comment>genitive</comment>
            <translation>Калибровки</translation>
        </message>
        <message>
            <source>Calibration</source>
            <comment>accusative</comment>
            <translation>Калибровку</translation>
        </message>
    </context>
    <context>
        <name>SimulatedGenerator</name>
        <message>
            <source>Demo generator</source>
            <translation>Демо-генератор</translation>
        </message>
    </context>
</TS>
