<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>CalibrationKitTableModel</name>
        <message>
            <source>open</source>
            <translation>ХХ</translation>
        </message>
        <message>
            <source>short</source>
            <translation>КЗ</translation>
        </message>
        <message>
            <source>match</source>
            <translation>СН</translation>
        </message>
        <message>
            <source>through</source>
            <translation>перемычка</translation>
        </message>
        <message>
            <source>new kit</source>
            <translation>новый набор</translation>
        </message>
        <message>
            <source>select</source>
            <translation>выбрать</translation>
        </message>
        <message>
            <source>connector</source>
            <translation>соединитель</translation>
        </message>
        <message>
            <source>touchstone file</source>
            <translation>файл touchstone</translation>
        </message>
        <message>
            <source>Select calibration kit file</source>
            <translation>Выберите файл калибровочного набора</translation>
        </message>
        <message>
            <source>Insert kit name</source>
            <translation>Введите название набора</translation>
        </message>
        <message>
            <source>Not managed to write calibration kits to %1</source>
            <translation>Не удалось записать калибровочные наборы в %1</translation>
        </message>
    </context>
    <context>
        <name>CalibrationKitWidget</name>
        <message>
            <source>Select</source>
            <translation>Выбрать</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Сохранить</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>Calibration kit</source>
            <translation>Калибровочный набор</translation>
        </message>
        <message>
            <source>enter calibration kit name</source>
            <translation>введите название калибровочного набора</translation>
        </message>
    </context>
    <context>
        <name>CalibrationPanel</name>
        <message>
            <source>Reference instrument</source>
            <translation>Опорный прибор</translation>
        </message>
        <message>
            <source>Demo reference generator</source>
            <translation>Демонстрационный опорный генератор</translation>
        </message>
        <message>
            <source>Show log</source>
            <translation>Показать журнал</translation>
        </message>
        <message>
            <source>Clear log</source>
            <translation>Очистить журнал</translation>
        </message>
        <message>
            <source>Copy log</source>
            <translation>Копировать журнал</translation>
        </message>
        <message>
            <source>Calibration panel</source>
            <translation>Панель калибровки</translation>
        </message>
        <message>
            <source>Hide log</source>
            <translation>Скрыть журнал</translation>
        </message>
        <message>
            <source>%1 started</source>
            <translation>%1 начата</translation>
        </message>
        <message>
            <source>%1 successfully finished</source>
            <translation>%1 успешно завершена</translation>
        </message>
        <message>
            <source>%1 finished in error, see log for more info</source>
            <translation>%1 завершена с ошибкой, подробности в журнале</translation>
        </message>
    </context>
    <context>
        <name>CalibrationPanelDriveWidget</name>
        <message>
            <source>Start calibration</source>
            <translation>Начать калибровку</translation>
        </message>
        <message>
            <source>Apply calibration</source>
            <translation>Применить калибровку</translation>
        </message>
        <message>
            <source>Pause %1</source>
            <translation>Приостановить %1</translation>
        </message>
        <message>
            <source>Calibration's not done yet</source>
            <translation>Калибровка ещё не выполнена</translation>
        </message>
        <message>
            <source>Generator is not chosen</source>
            <translation>Генератор не выбран</translation>
        </message>
        <message>
            <source>Start %1</source>
            <translation>Начать %1</translation>
        </message>
        <message>
            <source>Stop %1</source>
            <translation>Остановить %1</translation>
        </message>
        <message>
            <source>Resume %1</source>
            <translation>Продолжить %1</translation>
        </message>
        <message>
            <source>Apply calibration results</source>
            <translation>Применить результаты калибровки</translation>
        </message>
        <message>
            <source>Calibration finished with error</source>
            <translation>Калибровка завершена с ошибкой</translation>
        </message>
    </context>
    <context>
        <name>CalibrationPanelSettingsWidget</name>
        <message>
            <source>Clear table before start</source>
            <translation>Очищать таблицу перед запуском</translation>
        </message>
        <message>
            <source>Cable calibration data</source>
            <translation>Калибровка кабеля</translation>
        </message>
        <message>
            <source>file not selected</source>
            <translation>файл не выбран</translation>
        </message>
        <message>
            <source>Show</source>
            <translation>Показать</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Очистить</translation>
        </message>
        <message>
            <source>Cable calibration data isn't set</source>
            <translation>Калибровка кабеля не задана</translation>
        </message>
        <message>
            <source>Generator selection</source>
            <translation>Выбор генератора</translation>
        </message>
        <message>
            <source>Generator</source>
            <translation>Генератор</translation>
        </message>
        <message>
            <source>Select</source>
            <translation>Выбрать</translation>
        </message>
        <message>
            <source>Generator is not chosen</source>
            <translation>Генератор не выбран</translation>
        </message>
        <message>
            <source>device not selected</source>
            <translation>прибор не выбран</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Настройки</translation>
        </message>
        <message>
            <source>Use default settings</source>
            <translation>Настройки по умолчанию</translation>
        </message>
        <message>
            <source>Averaging count</source>
            <translation>Число усреднений</translation>
        </message>
        <message>
            <source>Level window</source>
            <translation>Окно уровня</translation>
        </message>
        <message>
            <source>Start frequency</source>
            <translation>Начальная частота</translation>
        </message>
        <message>
            <source>Stop frequency</source>
            <translation>Конечная частота</translation>
        </message>
        <message>
            <source>Level</source>
            <translation>Уровень</translation>
        </message>
        <message>
            <source>Step</source>
            <translation>Шаг</translation>
        </message>
        <message>
            <source>Statistics</source>
            <translation>Статистика</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Название</translation>
        </message>
        <message>
            <source>MHz</source>
            <translation>МГц</translation>
        </message>
        <message>
            <source>dB</source>
            <translation>дБ</translation>
        </message>
        <message>
            <source>Manage calibrations</source>
            <translation>Управление калибровками</translation>
        </message>
        <message>
            <source>Import</source>
            <translation>Импорт</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>Экспорт</translation>
        </message>
        <message>
            <source>Log</source>
            <translation>Журнал</translation>
        </message>
        <message>
            <source>Revert to current</source>
            <translation>Вернуть текущую</translation>
        </message>
        <message>
            <source>Reset to NULL</source>
            <translation>Сбросить в ноль</translation>
        </message>
        <message>
            <source>Reset to defaults</source>
            <translation>Сбросить по умолчанию</translation>
        </message>
        <message>
            <source>Reference offset</source>
            <translation>Смещение опорного уровня</translation>
        </message>
        <message>
            <source>measurement time</source>
            <translation>время измерения</translation>
        </message>
        <message>
            <source>Reference level</source>
            <translation>Опорный уровень</translation>
        </message>
        <message>
            <source>Select cable calibration data file</source>
            <translation>Выберите файл калибровки кабеля</translation>
        </message>
        <message>
            <source>Cable calibration data file read in progress...</source>
            <translation>Чтение файла калибровки кабеля...</translation>
        </message>
        <message>
            <source>Cable calibration data successfully loaded</source>
            <translation>Калибровка кабеля успешно загружена</translation>
        </message>
        <message>
            <source>Cable calibration data file's not set</source>
            <translation>Файл калибровки кабеля не задан</translation>
        </message>
        <message>
            <source>Calibration data's not set</source>
            <translation>Калибровочные данные не заданы</translation>
        </message>
        <message>
            <source>Cable calibration data file load failed, see log for more info</source>
            <translation>Не удалось загрузить файл калибровки кабеля, подробности в журнале</translation>
        </message>
        <message>
            <source>Generator search in progress...</source>
            <translation>Поиск генератора...</translation>
        </message>
        <message>
            <source>Reference instrument is ready</source>
            <translation>Опорный прибор готов</translation>
        </message>
        <message>
            <source>Reference instrument selection failed, see log for more info</source>
            <translation>Не удалось выбрать опорный прибор, подробности в журнале</translation>
        </message>
        <message>
            <source>Max.</source>
            <translation>Макс.</translation>
        </message>
        <message>
            <source>Min.</source>
            <translation>Мин.</translation>
        </message>
        <message>
            <source>Aver.</source>
            <translation>Сред.</translation>
        </message>
        <message>
            <source>Select calibration data file for import</source>
            <translation>Выберите файл калибровки для импорта</translation>
        </message>
        <message>
            <source>Calibration files (*.calibr)</source>
            <translation>Файлы калибровки (*.calibr)</translation>
        </message>
        <message>
            <source>Select calibration data file for export</source>
            <translation>Выберите файл калибровки для экспорта</translation>
        </message>
        <message>
            <source>Select file to save verification log</source>
            <translation>Выберите файл для журнала поверки</translation>
        </message>
        <message>
            <source>Text files (*.txt)</source>
            <translation>Текстовые файлы (*.txt)</translation>
        </message>
        <message>
            <source>Import calibration from %1 completed</source>
            <translation>Импорт калибровки из %1 завершён</translation>
        </message>
        <message>
            <source>Export calibration to %1 completed</source>
            <translation>Экспорт калибровки в %1 завершён</translation>
        </message>
    </context>
    <context>
        <name>CalibrationSmodel</name>
        <message>
            <source>select connection</source>
            <translation>выберите подключение</translation>
        </message>
        <message>
            <source>calibration start failed</source>
            <translation>не удалось начать калибровку</translation>
        </message>
        <message>
            <source>not all connections passed</source>
            <translation>пройдены не все подключения</translation>
        </message>
        <message>
            <source>Calibration data was reset to NULL</source>
            <translation>Калибровочные данные сброшены</translation>
        </message>
        <message>
            <source>Import %1 completed</source>
            <translation>Импорт %1 завершён</translation>
        </message>
        <message>
            <source>Export %1 completed</source>
            <translation>Экспорт %1 завершён</translation>
        </message>
    </context>
    <context>
        <name>CalibrationSwidget</name>
        <message>
            <source>two port full calibration</source>
            <translation>полная двухпортовая калибровка</translation>
        </message>
        <message>
            <source>calibration kit</source>
            <translation>калибровочный набор</translation>
        </message>
        <message>
            <source>select calibration kit</source>
            <translation>выберите калибровочный набор</translation>
        </message>
        <message>
            <source>Select</source>
            <translation>Выбрать</translation>
        </message>
        <message>
            <source>connections</source>
            <translation>подключения</translation>
        </message>
        <message>
            <source>open</source>
            <translation>ХХ</translation>
        </message>
        <message>
            <source>short</source>
            <translation>КЗ</translation>
        </message>
        <message>
            <source>match</source>
            <translation>СН</translation>
        </message>
        <message>
            <source>through</source>
            <translation>перемычка</translation>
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
            <source>Start calibration</source>
            <translation>Начать калибровку</translation>
        </message>
        <message>
            <source>Connect short to port 1</source>
            <translation>Подключите КЗ к порту 1</translation>
        </message>
        <message>
            <source>Measure</source>
            <translation>Измерить</translation>
        </message>
        <message>
            <source>Calibration process</source>
            <translation>Идёт калибровка</translation>
        </message>
        <message>
            <source>Finish</source>
            <translation>Завершить</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>calibration type unknown: %1</source>
            <translation>неизвестный тип калибровки: %1</translation>
        </message>
    </context>
    <context>
        <name>CalibrationTableModel</name>
        <message>
            <source>dB</source>
            <translation>дБ</translation>
        </message>
        <message>
            <source>Unavailable</source>
            <translation>Недоступно</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ОШИБКА</translation>
        </message>
        <message>
            <source>No.</source>
            <translation>№</translation>
        </message>
        <message>
            <source>Frequency</source>
            <translation>Частота</translation>
        </message>
        <message>
            <source>Correction (saved)</source>
            <translation>Поправка (сохранённая)</translation>
        </message>
        <message>
            <source>Correction (current)</source>
            <translation>Поправка (текущая)</translation>
        </message>
        <message>
            <source>Error (current)</source>
            <translation>Погрешность (текущая)</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>Статус</translation>
        </message>
    </context>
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
        <name>QAbstractTableModel</name>
        <message>
            <source>kit name</source>
            <translation>название набора</translation>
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
            <source>Calibration kit not accepted</source>
            <translation>Калибровочный набор не принят</translation>
        </message>
        <message>
            <source>instrument model is not set</source>
            <translation>модель прибора не задана</translation>
        </message>
        <message>
            <source>Invalid calibration sweep</source>
            <translation>Неверная развёртка калибровки</translation>
        </message>
        <message>
            <source>Measurement result not received. Timeout expired</source>
            <translation>Результат измерения не получен. Время ожидания истекло</translation>
        </message>
        <message>
            <source>Instrument model is nullptr!</source>
            <translation>Модель прибора не задана!</translation>
        </message>
        <message>
            <source>Incorrect calibration kit file</source>
            <translation>Неверный файл калибровочного набора</translation>
        </message>
        <message>
            <source>Calibration results not accepted by driver.</source>
            <translation>Результаты калибровки не приняты драйвером.</translation>
        </message>
        <message>
            <source>Incorrect calibration file</source>
            <translation>Неверный файл калибровки</translation>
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
