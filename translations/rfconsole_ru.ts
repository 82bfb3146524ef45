<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ActiveChannelSwitcherWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Enabled channels</source>
        <translation>Включённые каналы</translation>
    </message>
</context>
<context>
    <name>AdjustableGridView</name>
    <message>
        <source>The measurement stopped: the page has no graph left. Add one with &quot;+&quot;, then press Start (F5).</source>
        <translation>Измерение остановлено: на странице не осталось графиков. Добавьте график кнопкой «+» и нажмите «Старт» (F5).</translation>
    </message>
</context>
<context>
    <name>AnnotatedPlot</name>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
    <message>
        <source>Default plot colours are used and not saved to it.</source>
        <translation>Используются цвета графиков по умолчанию, в этот файл они не сохраняются.</translation>
    </message>
    <message>
        <source>Default plot colours are used.</source>
        <translation>Используются цвета графиков по умолчанию.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not below the axis top, %2; the bottom stays %3</source>
        <translation>«%1» не ниже верха оси, %2; низ оси остаётся %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not above the axis bottom, %2; the top stays %3</source>
        <translation>«%1» не выше низа оси, %2; верх оси остаётся %3</translation>
    </message>
</context>
<context>
    <name>AutoSearchSimulator</name>
    <message>
        <source>Simulating search for connected devices...</source>
        <translation>Имитация поиска подключённых устройств...</translation>
    </message>
    <message>
        <source>Checking device: %1, position: %2</source>
        <translation>Проверка устройства: %1, позиция: %2</translation>
    </message>
</context>
<context>
    <name>CalibrationChannelSelectionModel</name>
    <message>
        <source>channel %1</source>
        <translation>канал %1</translation>
    </message>
    <message>
        <source>one port</source>
        <translation>один порт</translation>
    </message>
    <message>
        <source>normalization</source>
        <translation>нормировка</translation>
    </message>
    <message>
        <source>two port, one direction</source>
        <translation>два порта, одно направление</translation>
    </message>
    <message>
        <source>two port full</source>
        <translation>два порта, полная</translation>
    </message>
    <message>
        <source>receiver A</source>
        <translation>приёмник A</translation>
    </message>
    <message>
        <source>receiver B</source>
        <translation>приёмник B</translation>
    </message>
    <message>
        <source>receiver RX1</source>
        <translation>приёмник RX1</translation>
    </message>
    <message>
        <source>receiver RX2</source>
        <translation>приёмник RX2</translation>
    </message>
    <message>
        <source>generator port 1</source>
        <translation>порт генератора 1</translation>
    </message>
    <message>
        <source>generator port 2</source>
        <translation>порт генератора 2</translation>
    </message>
</context>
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
        <source>Not managed to write calibration kits to %1: %2</source>
        <translation>Не удалось записать калибровочные наборы в %1: %2</translation>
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
        <source>The program closes during a calibration run: the run is stopped, its points are not applied</source>
        <translation>Программа закрывается во время калибровки: калибровка остановлена, её точки не применены</translation>
    </message>
    <message>
        <source>The program closes after a calibration run whose %1 points were not applied: they are not stored</source>
        <translation>Программа закрывается после калибровки, точки которой (%1) не применены: они не сохраняются</translation>
    </message>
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
        <source>Calibration&apos;s not done yet</source>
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
        <source>Cable calibration data isn&apos;t set</source>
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
        <source>Cable calibration data file&apos;s not set</source>
        <translation>Файл калибровки кабеля не задан</translation>
    </message>
    <message>
        <source>Calibration data&apos;s not set</source>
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
    <message>
        <source>Frequencies are limited to the channel&apos;s range: %1 to %2</source>
        <translation>Частоты ограничены диапазоном канала: от %1 до %2</translation>
    </message>
</context>
<context>
    <name>CalibrationProblemText</name>
    <message>
        <source>not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>файл слишком велик</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>файл не читается</translation>
    </message>
    <message>
        <source>no table header</source>
        <translation>нет заголовка таблицы</translation>
    </message>
    <message>
        <source>the points stop before the end of the file</source>
        <translation>точки обрываются до конца файла</translation>
    </message>
    <message>
        <source>no copy of it can be written</source>
        <translation>его копию записать не удаётся</translation>
    </message>
    <message>
        <source>line %1 is cut</source>
        <translation>строка %1 обрезана</translation>
    </message>
    <message>
        <source>line %1 is too long</source>
        <translation>строка %1 слишком длинная</translation>
    </message>
    <message>
        <source>Calibration catalogue %1 could not be read (%2): stored calibrations are not used and new ones are not stored. The file is left untouched.</source>
        <translation>Каталог калибровок %1 не прочитан (%2): сохранённые калибровки не применяются, новые не сохраняются. Файл оставлен без изменений.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 could not be read (%3): the channel is measured without correction.</source>
        <translation>Файл калибровки %1 канала %2 не прочитан (%3): канал измеряется без коррекции.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 holds a value out of bounds (%3): the channel is measured without correction.</source>
        <translation>Файл калибровки %1 канала %2 содержит значение вне допустимых пределов (%3): канал измеряется без коррекции.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 is damaged (%3): only the points before the damage are used.</source>
        <translation>Файл калибровки %1 канала %2 повреждён (%3): используются только точки до повреждения.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 belongs to another instrument: the channel is measured without correction.</source>
        <translation>Файл калибровки %1 канала %2 относится к другому прибору: канал измеряется без коррекции.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 could not be used as it was: the new calibration replaces it, and the file as it was is kept in %3.</source>
        <translation>Файл калибровки %1 канала %2 не удалось использовать в том виде, в каком он был: новая калибровка заменяет его, а файл в прежнем виде сохранён в %3.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 could not be used, and it cannot be kept aside (%3): it is left as it is, and the new calibration of the channel is not stored.</source>
        <translation>Файл калибровки %1 канала %2 не удалось использовать, и сохранить его в стороне нельзя (%3): он оставлен как есть, а новая калибровка канала не сохранена.</translation>
    </message>
    <message>
        <source>Calibration catalogue %1 held entries that cannot be used: it is written without them, and the catalogue as it was is kept in %2.</source>
        <translation>Каталог калибровок %1 содержал записи, которые нельзя использовать: он записан без них, а каталог в прежнем виде сохранён в %2.</translation>
    </message>
    <message>
        <source>it would be larger than the program reads</source>
        <translation>он был бы больше, чем читает программа</translation>
    </message>
    <message>
        <source>another program writes it without end</source>
        <translation>другая программа пишет его без конца</translation>
    </message>
    <message>
        <source>Calibration catalogue %1 could not be written (%3): the calibration of channel %2 is not stored.</source>
        <translation>Каталог калибровок %1 не удалось записать (%3): калибровка канала %2 не сохранена.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 could not be written (%3): the stored calibration is unchanged.</source>
        <translation>Файл калибровки %1 канала %2 не удалось записать (%3): сохранённая калибровка не изменилась.</translation>
    </message>
    <message>
        <source>Calibration file %1 of channel %2 was saved by another window after this one read it: it stays as it is, and the new calibration of the channel is kept in %3. This window measures with the new one until it reads the calibrations again.</source>
        <translation>Файл калибровки %1 канала %2 сохранён другим окном после того, как это окно его прочитало: он остаётся как есть, а новая калибровка канала сохранена в %3. Это окно измеряет с новой калибровкой, пока не прочитает калибровки заново.</translation>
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
        <translation>№ п/п</translation>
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
    <name>ChannelSelectionWidget</name>
    <message>
        <source>Active channel: </source>
        <translation>Активный канал: </translation>
    </message>
</context>
<context>
    <name>ColorDialogItemDelegate</name>
    <message>
        <source>Select color for parameter %1</source>
        <translation>Выбор цвета для параметра %1</translation>
    </message>
</context>
<context>
    <name>DemodulationOscView</name>
    <message>
        <source>variance</source>
        <translation>дисперсия</translation>
    </message>
    <message>
        <source>Modulation index</source>
        <translation>Индекс модуляции</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Девиация</translation>
    </message>
    <message>
        <source>No waveform: the time window lies within the demodulation filter&apos;s settling time, the first %1 of each record.</source>
        <translation>Нет осциллограммы: временное окно лежит в пределах времени установления фильтра демодуляции, первых %1 каждой записи.</translation>
    </message>
</context>
<context>
    <name>DoubleSpinBox</name>
    <message>
        <source>&quot;%1&quot; is not a number; the value is unchanged</source>
        <translation>«%1» — не число; значение не изменено</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is out of range; the value is %2</source>
        <translation>«%1» вне допустимого диапазона; значение: %2</translation>
    </message>
    <message>
        <source>(([Gg]|[Mm]|[Kk])?([Hh][Zz]?)?)?</source>
        <translation>(([Gg]|[Mm]|[Kk]|[Гг]|[Мм]|[Кк])?([Hh][Zz]?|[Гг][Цц]?)?)?</translation>
    </message>
    <message>
        <source>([GMKHZgmkhz]+)?</source>
        <translation>([GMKHZgmkhzГМКЦгмкц]+)?</translation>
    </message>
    <message>
        <source>(([Mm][Kk]?|[Nn])?[Ss]?)?</source>
        <translation>(([Mm][Kk]?|[Nn]|[Мм][Кк]?|[Нн])?([Ss]|[Сс])?)?</translation>
    </message>
    <message>
        <source>([MKNSmkns]+)?</source>
        <translation>([MKNSmknsМКНСмкнс]+)?</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
    <message>
        <source>([Dd]([Bb][Mm]?)?)?</source>
        <translation>([Dd]([Bb][Mm]?)?|[Дд]([Бб][Мм]?)?)?</translation>
    </message>
    <message>
        <source>([DdBbMm]+)?</source>
        <translation>([DdBbMmДдБбМм]+)?</translation>
    </message>
    <message>
        <source>rad</source>
        <translation>рад</translation>
    </message>
    <message>
        <source>([Rr]([Aa][Dd]?)?)?</source>
        <translation>([Rr]([Aa][Dd]?)?|[Рр]([Аа][Дд]?)?)?</translation>
    </message>
    <message>
        <source>([radRAD]+)?</source>
        <translation>([radRADрадРАД]+)?</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>([Dd][Bb]?)?</source>
        <translation>([Dd][Bb]?|[Дд][Бб]?)?</translation>
    </message>
    <message>
        <source>([DdBb]+)?</source>
        <translation>([DdBbДдБб]+)?</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>kH</source>
        <translation>кГ</translation>
    </message>
    <message>
        <source>k</source>
        <translation>к</translation>
    </message>
    <message>
        <source>MH</source>
        <translation>МГ</translation>
    </message>
    <message>
        <source>M</source>
        <translation>М</translation>
    </message>
    <message>
        <source>GH</source>
        <translation>ГГ</translation>
    </message>
    <message>
        <source>G</source>
        <translation>Г</translation>
    </message>
    <message>
        <source>m</source>
        <translation>м</translation>
    </message>
    <message>
        <source>mk</source>
        <translation>мк</translation>
    </message>
    <message>
        <source>n</source>
        <translation>н</translation>
    </message>
    <message>
        <source>d</source>
        <translation>д</translation>
    </message>
    <message>
        <source>r</source>
        <translation>р</translation>
    </message>
    <message>
        <source>Unit &quot;%1&quot; is not understood; the value is unchanged</source>
        <translation>Единица «%1» не распознана; значение не изменено</translation>
    </message>
    <message>
        <source>p</source>
        <translation>п</translation>
    </message>
    <message>
        <source>(([Mm]|[Kk]|[Mm][Kk]|[Nn]|[Pp])?[Vv]?)?</source>
        <translation>(([Mm]|[Kk]|[Mm][Kk]|[Nn]|[Pp]|[Мм]|[Кк]|[Мм][Кк]|[Нн]|[Пп])?([Vv]|[Вв])?)?</translation>
    </message>
    <message>
        <source>([mkKVvnNpP]+)?</source>
        <translation>([mkKVvnNpPмкКВвнНпП]+)?</translation>
    </message>
    <message>
        <source>a</source>
        <translation>а</translation>
    </message>
    <message>
        <source>f</source>
        <translation>ф</translation>
    </message>
    <message>
        <source>(([Mm]|[Kk]|[Mm][Kk]|[Nn]|[Pp]|[Ff]|[Aa])?[Ww]?)?</source>
        <translation>(([Mm]|[Kk]|[Mm][Kk]|[Nn]|[Pp]|[Ff]|[Aa]|[Мм]|[Кк]|[Мм][Кк]|[Нн]|[Пп]|[Фф]|[Аа])?([Ww]|[Вв][Тт]?)?)?</translation>
    </message>
    <message>
        <source>([mkKWwnNpPfFaA]+)?</source>
        <translation>([mkKWwnNpPfFaAмкКВвТтнНпПфФаА]+)?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; after the unit is not understood; the value is unchanged</source>
        <translation>«%1» после единицы не распознано; значение не изменено</translation>
    </message>
</context>
<context>
    <name>DriveWidget</name>
    <message>
        <source>Start</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>save oscillogramm</source>
        <translation>сохранить осциллограмму</translation>
    </message>
    <message>
        <source>show saved files</source>
        <translation>показать сохранённые файлы</translation>
    </message>
    <message>
        <source>cycle</source>
        <translation>цикл</translation>
    </message>
</context>
<context>
    <name>EmptyToolBarWidget</name>
    <message>
        <source>Empty tool bar</source>
        <translation>Пустая панель инструментов</translation>
    </message>
</context>
<context>
    <name>EnabledChanSelectionCheckBox</name>
    <message>
        <source>Right-click on check box to change color</source>
        <translation>Щёлкните правой кнопкой, чтобы изменить цвет</translation>
    </message>
    <message>
        <source>Select color for channel %1</source>
        <translation>Выберите цвет канала %1</translation>
    </message>
</context>
<context>
    <name>GridWidgetCreator</name>
    <message>
        <source>Add new graph</source>
        <translation>Добавить график</translation>
    </message>
</context>
<context>
    <name>IQsettingsWidget</name>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>IQview</name>
    <message>
        <source>IQ signal</source>
        <translation>IQ сигнал</translation>
    </message>
</context>
<context>
    <name>InstrumentCalibrator</name>
    <message>
        <source>the engine gives its levels in no known unit</source>
        <translation>ядро выдаёт уровни в неизвестных единицах</translation>
    </message>
    <message numerus="yes">
        <source>Not managed to read %n line(s) of the cable calibration data file, the first: %1</source>
        <translation>
            <numerusform>Не удалось прочитать %n строку файла данных калибровки кабеля, первые: %1</numerusform>
            <numerusform>Не удалось прочитать %n строки файла данных калибровки кабеля, первые: %1</numerusform>
            <numerusform>Не удалось прочитать %n строк файла данных калибровки кабеля, первые: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Not managed to subscribe to %1 of channel %2</source>
        <translation>Не удалось подписаться на %1 канала %2</translation>
    </message>
    <message>
        <source>Can&apos;t start %1: it&apos;s already in progress</source>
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
        <translation>%1 завершена успешно</translation>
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
        <source>Not managed to read data</source>
        <translation>Не удалось прочитать данные</translation>
    </message>
    <message>
        <source>Measured frequency: %1, set frequency: %2, error: %3, window: %4 - measured frequency differs drastically from the set frequency, %5 might be inefficient</source>
        <translation>Измеренная частота: %1, установленная частота: %2, ошибка: %3, окно: %4 - измеренная частота сильно отличается от установленной, %5 может быть неэффективна</translation>
    </message>
    <message>
        <source>Measured level: %1 dBm at %2, set level: %3 dBm, error: %4 dB, window: %5 dB - measurement error outsteps window!</source>
        <translation>Измеренный уровень: %1 дБм на частоте %2, установленный уровень: %3 дБм, ошибка: %4 дБ, окно: %5 дБ - ошибка измерения выходит за окно!</translation>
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
        <source>Cable calibration data file is empty or has an invalid format</source>
        <translation>Файл калибровки кабеля пуст или имеет неверный формат</translation>
    </message>
    <message>
        <source>Apply calibration</source>
        <translation>Применить калибровку</translation>
    </message>
    <message>
        <source>%1 of %2 calibration points lie outside the level window. Apply the table all the same?</source>
        <translation>%1 из %2 точек калибровки лежат вне окна уровня. Всё равно применить таблицу?</translation>
    </message>
    <message>
        <source>%1 finished: %2 of %3 points are outside the level window</source>
        <translation>%1 завершена: %2 из %3 точек вне окна уровня</translation>
    </message>
    <message>
        <source>Calibration results were not applied</source>
        <translation>Результаты калибровки не применены</translation>
    </message>
    <message>
        <source>Instrument is being initialized, please wait...</source>
        <translation>Прибор инициализируется, подождите...</translation>
    </message>
    <message>
        <source>Exception occurred during %1: %2</source>
        <translation>Исключение во время %1: %2</translation>
    </message>
    <message>
        <source>Verification log %1 was written by another program while it was saved: that file stays, and the log is kept in %2.</source>
        <translation>Файл %1 записан другой программой, пока сохранялся протокол поверки: этот файл остаётся, а протокол сохранён в %2.</translation>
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
    <name>InstrumentModel</name>
    <message>
        <source>instrument failure with no detail</source>
        <translation>сбой прибора без подробностей</translation>
    </message>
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
        <source>can&apos;t initialize </source>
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
<context>
    <name>InstrumentPlaceholderWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Instrument title</source>
        <translation>Название прибора</translation>
    </message>
    <message>
        <source>Click here to select</source>
        <translation>Нажмите, чтобы выбрать</translation>
    </message>
    <message>
        <source>Instrument address</source>
        <translation>Адрес прибора</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Выберите %1</translation>
    </message>
    <message>
        <source>not selected</source>
        <translation>не выбран</translation>
    </message>
</context>
<context>
    <name>InstrumentSchemeCreatorWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Create new scheme</source>
        <translation>Создать новую схему</translation>
    </message>
</context>
<context>
    <name>InstrumentSchemeDisplayWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Scheme name</source>
        <translation>Название схемы</translation>
    </message>
    <message>
        <source>Instrument channels</source>
        <translation>Каналы прибора</translation>
    </message>
    <message>
        <source>No scheme</source>
        <translation>Нет схемы</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionMenuWidget</name>
    <message>
        <source>Delete configuration</source>
        <translation>Удаление конфигурации</translation>
    </message>
    <message>
        <source>Delete the configuration &quot;%1&quot; and its saved file? This cannot be undone.</source>
        <translation>Удалить конфигурацию «%1» вместе с её сохранённым файлом? Это действие нельзя отменить.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Create new configuration</source>
        <translation>Создать новую конфигурацию</translation>
    </message>
    <message>
        <source>Scheme</source>
        <translation>Схема</translation>
    </message>
    <message>
        <source>Saved configurations</source>
        <translation>Сохранённые конфигурации</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>DEMO</source>
        <translation>ДЕМО</translation>
    </message>
    <message>
        <source>v %1</source>
        <translation>в. %1</translation>
    </message>
    <message>
        <source>New config name: %1 - is invalid! Please choose another config name</source>
        <translation>Недопустимое имя конфигурации: %1! Выберите другое имя конфигурации</translation>
    </message>
    <message>
        <source>New config name: %1 - is too long: its file name takes %2 bytes, and the file system holds at most %3 (a Latin letter takes one byte, a Cyrillic letter two). Please choose a shorter name</source>
        <translation>Новое имя конфигурации: %1 - слишком длинное: имя его файла занимает %2 байт, а файловая система вмещает не более %3 (латинская буква занимает один байт, кириллическая — два). Выберите имя короче</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionToolBarWidget</name>
    <message>
        <source>Instrument selection</source>
        <translation>Выбор прибора</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectionWidget</name>
    <message>
        <source>The scheme is empty: place a found instrument on it to proceed</source>
        <translation>Схема пуста: чтобы продолжить, поместите на неё найденный прибор</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Spectrum analyzer scheme</source>
        <translation>Схема анализатора спектра</translation>
    </message>
    <message>
        <source>Select instrument for a placeholder</source>
        <translation>Выберите прибор для заполнителя</translation>
    </message>
    <message>
        <source>Device type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Слот</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Restart instrument search</source>
        <translation>Повторить поиск приборов</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message>
        <source>Scheme selection</source>
        <translation>Выбор схемы</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>DEMO Instrument selection</source>
        <translation>ДЕМО Выбор приборов</translation>
    </message>
    <message>
        <source>Proceeding to main screen, please wait...</source>
        <translation>Переход к главному экрану, подождите...</translation>
    </message>
    <message>
        <source>Spectrum analyzer is ready</source>
        <translation>Анализатор спектра готов</translation>
    </message>
    <message>
        <source>Loading scheme %1, please wait...</source>
        <translation>Загрузка схемы %1, подождите...</translation>
    </message>
    <message>
        <source>Not managed to load scheme %1</source>
        <translation>Не удалось загрузить схему %1</translation>
    </message>
    <message>
        <source>Instrument search is in progress, please wait...</source>
        <translation>Идёт поиск приборов, подождите...</translation>
    </message>
    <message>
        <source>Filling current scheme with instruments, please wait...</source>
        <translation>Заполнение текущей схемы приборами, подождите...</translation>
    </message>
    <message>
        <source>Instruments for current scheme config were not found</source>
        <translation>Приборы для текущей конфигурации схемы не найдены</translation>
    </message>
    <message>
        <source>Instrument scheme is ready</source>
        <translation>Схема приборов готова</translation>
    </message>
    <message>
        <source>Modules are not found, switching to DEMO mode</source>
        <translation>Модули не найдены, переход в режим ДЕМО</translation>
    </message>
    <message>
        <source>Primary-instrument modules are not found, switching to DEMO mode</source>
        <translation>Модули основных приборов не найдены, переход в режим ДЕМО</translation>
    </message>
    <message>
        <source>Instrument scheme is ready, you may proceed</source>
        <translation>Схема приборов готова, можно продолжать</translation>
    </message>
    <message>
        <source>Reading the saved configurations, please wait...</source>
        <translation>Чтение сохранённых конфигураций, подождите...</translation>
    </message>
    <message>
        <source>Scheme %1 was loaded successfully</source>
        <translation>Схема %1 успешно загружена</translation>
    </message>
</context>
<context>
    <name>InstrumentSelector</name>
    <message>
        <source>%1 config</source>
        <translation>Конфигурация %1</translation>
    </message>
</context>
<context>
    <name>InstrumentSelectorDialog</name>
    <message>
        <source>Instrument selection dialog</source>
        <translation>Выбор прибора</translation>
    </message>
    <message>
        <source>Please, select instrument to work with</source>
        <translation>Выберите прибор для работы</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Слот</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Searching devices...</source>
        <translation>Поиск устройств...</translation>
    </message>
    <message>
        <source>Please wait while searching for connected devices...</source>
        <translation>Подождите, идёт поиск подключённых устройств...</translation>
    </message>
    <message>
        <source>No device found</source>
        <translation>Устройство не найдено</translation>
    </message>
    <message>
        <source>No device was found. The panel will be opened in DEMO mode.</source>
        <translation>Устройство не найдено. Панель будет открыта в режиме ДЕМО.</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>Устройство не выбрано</translation>
    </message>
    <message>
        <source>No device was selected in table! The panel will be opened in DEMO mode. Do you want to proceed?</source>
        <translation>В таблице не выбрано устройство! Панель будет открыта в режиме ДЕМО. Продолжить?</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Changes kept beside newer files</source>
        <translation>Изменения сохранены рядом с более новыми файлами</translation>
    </message>
    <message>
        <source>Spectrum Analyzer</source>
        <translation>Анализатор спектра</translation>
    </message>
    <message>
        <source>Files not saved</source>
        <translation>Файлы не сохранены</translation>
    </message>
    <message>
        <source> - read-only (another window uses the data folder)</source>
        <translation> - только чтение (папку данных использует другое окно)</translation>
    </message>
    <message>
        <source>the configuration &quot;%1&quot;</source>
        <translation>конфигурация «%1»</translation>
    </message>
    <message>
        <source>the options</source>
        <translation>параметры</translation>
    </message>
    <message>
        <source>the plot colours</source>
        <translation>цвета графиков</translation>
    </message>
    <message>
        <source>Changes kept beside the files</source>
        <translation>Изменения сохранены рядом с файлами</translation>
    </message>
    <message>
        <source>Another rfconsole still uses the data folder %1: the changes of this one are not saved, as the operator chose</source>
        <translation>Папку данных %1 всё ещё использует другой rfconsole: изменения этого окна не сохранены, как выбрал оператор</translation>
    </message>
    <message>
        <source>Another rfconsole still uses the data folder %1: this one keeps its changes beside the files there</source>
        <translation>Папку данных %1 всё ещё использует другой rfconsole: это окно сохраняет свои изменения рядом с её файлами</translation>
    </message>
</context>
<context>
    <name>MarkerData</name>
    <message>
        <source>outside the span</source>
        <translation>вне полосы</translation>
    </message>
</context>
<context>
    <name>MarkerToolBar</name>
    <message>
        <source>peak search</source>
        <translation>поиск пика</translation>
    </message>
    <message>
        <source>move to left peak</source>
        <translation>к пику слева</translation>
    </message>
    <message>
        <source>move to right peak</source>
        <translation>к пику справа</translation>
    </message>
    <message>
        <source>peak tracking</source>
        <translation>слежение за пиком</translation>
    </message>
    <message>
        <source>center around marker</source>
        <translation>центр по маркеру</translation>
    </message>
    <message>
        <source>delta marker</source>
        <translation>дельта-маркер</translation>
    </message>
    <message>
        <source>add new marker</source>
        <translation>добавить маркер</translation>
    </message>
    <message>
        <source>delete marker</source>
        <translation>удалить маркер</translation>
    </message>
    <message>
        <source>hide all markers</source>
        <translation>скрыть все маркеры</translation>
    </message>
    <message>
        <source>hide marker&apos;s table</source>
        <translation>скрыть таблицу маркеров</translation>
    </message>
    <message>
        <source>show marker&apos;s table</source>
        <translation>показать таблицу маркеров</translation>
    </message>
</context>
<context>
    <name>MarkerToolBarModel</name>
    <message>
        <source>%1 is outside the span %2 to %3; the marker stays</source>
        <translation>%1 вне полосы от %2 до %3; маркер остаётся на месте</translation>
    </message>
    <message>
        <source>%1 from the reference is %2, outside the span %3 to %4; the marker stays</source>
        <translation>%1 от опорной точки — это %2, вне полосы от %3 до %4; маркер остаётся на месте</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>M</source>
        <extracomment>the column of marker numbers</extracomment>
        <translation>№</translation>
    </message>
</context>
<context>
    <name>ModulationView</name>
    <message>
        <source>Modulation</source>
        <translation>Модуляция</translation>
    </message>
    <message>
        <source>Modulation view</source>
        <translation>Модуляция</translation>
    </message>
</context>
<context>
    <name>ModulationViewSettingsWidget</name>
    <message>
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Модуляция</translation>
    </message>
    <message>
        <source>RF frequency span</source>
        <translation>Полоса РЧ</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>OscPlot</name>
    <message>
        <source>rad.</source>
        <translation>рад.</translation>
    </message>
</context>
<context>
    <name>PanelApp</name>
    <message>
        <source>Temporary files left by saves of this program that were cut short are removed: %1</source>
        <translation>Удалены временные файлы, оставшиеся от прерванных сохранений этой программы: %1</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be taken over nor removed: this window saves as usual, but cannot tell whether another one uses the data folder. Remove the file when no other window of the program runs.</source>
        <translation>Файл блокировки %1 нельзя ни занять, ни удалить: это окно сохраняет как обычно, но не может определить, использует ли папку данных другое окно. Удалите этот файл, когда другие окна программы не запущены.</translation>
    </message>
    <message>
        <source>Spectrum analyzer</source>
        <translation>Анализатор спектра</translation>
    </message>
    <message>
        <source>Vestrel</source>
        <translation>Vestrel</translation>
    </message>
    <message>
        <source>custom theme file</source>
        <translation>файл пользовательской темы</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>also write information and debug records to the terminal (as %1=1 does); they always go to the log file in %2</source>
        <translation>выводить в терминал также информационные и отладочные записи (как %1=1); в файл журнала в %2 они пишутся всегда</translation>
    </message>
    <message>
        <source>Default options are used and not saved to it.</source>
        <translation>Используются настройки по умолчанию, в этот файл они не сохраняются.</translation>
    </message>
    <message>
        <source>Default options are used.</source>
        <translation>Используются настройки по умолчанию.</translation>
    </message>
    <message>
        <source>Another window of the program uses the data folder %1. This window saves nothing there: options, schemes and page layouts changed here can be kept in new files beside the stored ones when it closes.</source>
        <translation>Другое окно программы использует папку данных %1. Это окно ничего в ней не сохраняет: параметры, схемы и раскладки страниц, изменённые здесь, при его закрытии можно сохранить в новых файлах рядом с сохранёнными.</translation>
    </message>
    <message>
        <source>The other rfconsole has ended: this one saves its changes in the data folder %1, none of them over a file saved there since this one read it</source>
        <translation>Другой rfconsole завершился: это окно сохраняет свои изменения в папке данных %1, не записывая их поверх файлов, сохранённых там после того, как это окно их прочитало</translation>
    </message>
    <message>
        <source>Signal %1 received: the window closes</source>
        <translation>Получен сигнал %1: окно закрывается</translation>
    </message>
    <message>
        <source>The display is lost: the window saves as at a logout, then the program ends</source>
        <translation>Дисплей потерян: окно сохраняет данные, как при выходе из сеанса, затем программа завершается</translation>
    </message>
    <message>
        <source>Saving after the display was lost</source>
        <translation>Сохранение после потери дисплея</translation>
    </message>
    <message>
        <source>%1 took too long: the program ends</source>
        <translation>%1: слишком долго, программа завершается</translation>
    </message>
    <message>
        <source>DEBUG</source>
        <translation>ОТЛАДКА</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>ИНФО</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>ПРЕДУПРЕЖДЕНИЕ</translation>
    </message>
    <message>
        <source>CRITICAL</source>
        <translation>ОШИБКА</translation>
    </message>
    <message>
        <source>FATAL</source>
        <translation>СБОЙ</translation>
    </message>
    <message>
        <source>LOG</source>
        <translation>ЖУРНАЛ</translation>
    </message>
</context>
<context>
    <name>PanelSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Настройки приложения</translation>
    </message>
    <message>
        <source>Amplitude units</source>
        <translation>Единицы амплитуды</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>W</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>Phase units</source>
        <translation>Единицы фазы</translation>
    </message>
    <message>
        <source>radian</source>
        <translation>радиан</translation>
    </message>
    <message>
        <source>degree 0..360</source>
        <translation>градус 0..360</translation>
    </message>
    <message>
        <source>degree -180..+180</source>
        <translation>градус -180..+180</translation>
    </message>
    <message>
        <source>Display settings</source>
        <translation>Настройки отображения</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Panel version</source>
        <translation>Версия панели</translation>
    </message>
    <message>
        <source>Library version</source>
        <translation>Версия библиотеки</translation>
    </message>
    <message>
        <source>Hardware settings</source>
        <translation>Настройки оборудования</translation>
    </message>
    <message>
        <source>Selftest status:</source>
        <translation>Состояние самотестирования:</translation>
    </message>
    <message>
        <source>Not performed</source>
        <translation>Не выполнялось</translation>
    </message>
    <message>
        <source>Run selftest</source>
        <translation>Запустить самотестирование</translation>
    </message>
    <message>
        <source>Drivers&apos; info</source>
        <translation>Сведения о драйверах</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Application restart needed for changes to take effect</source>
        <translation>Изменения вступят в силу после перезапуска приложения</translation>
    </message>
    <message>
        <source>Selftest is in progress, please wait...</source>
        <translation>Выполняется самотестирование, подождите...</translation>
    </message>
    <message>
        <source>Selftest successfully finished</source>
        <translation>Самотестирование успешно завершено</translation>
    </message>
    <message>
        <source>Selftest finished with errors: %1</source>
        <translation>Самотестирование завершено с ошибками: %1</translation>
    </message>
    <message>
        <source>Selftest finished with error</source>
        <translation>Самотестирование завершено с ошибкой</translation>
    </message>
</context>
<context>
    <name>PanoramaSettings</name>
    <message>
        <source>Full span</source>
        <translation>Полная полоса</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Маркеры</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>PanoramaView</name>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>AM spectrum</source>
        <translation>Спектр АМ</translation>
    </message>
    <message>
        <source>FM spectrum</source>
        <translation>Спектр ЧМ</translation>
    </message>
    <message>
        <source>PM spectrum</source>
        <translation>Спектр ФМ</translation>
    </message>
    <message>
        <source>IQ spectrum</source>
        <translation>Спектр IQ</translation>
    </message>
    <message>
        <source>S-Parameters</source>
        <translation>S-параметры</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Мощность</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseContentView</name>
    <message>
        <source>Jitter</source>
        <translation>Джиттер</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Peak value</source>
        <translation>Пиковое значение</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseSettings</name>
    <message>
        <source>Sweep settings</source>
        <translation>Параметры развёртки</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>PhaseNoiseView</name>
    <message>
        <source>Phase noise</source>
        <translation>Фазовый шум</translation>
    </message>
    <message>
        <source>Phase noise measurement</source>
        <translation>Измерение фазового шума</translation>
    </message>
</context>
<context>
    <name>PlaceholderInstrument</name>
    <message>
        <source>instrument connected to channel %1</source>
        <translation>прибор, подключённый к каналу %1</translation>
    </message>
</context>
<context>
    <name>PlotModel</name>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
</context>
<context>
    <name>PlotTraceInfoTableModel</name>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Шкала</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
</context>
<context>
    <name>PlotTraceInfoWidget</name>
    <message>
        <source>No traces appended</source>
        <translation>Трассы не добавлены</translation>
    </message>
    <message>
        <source>Hide preview table</source>
        <translation>Скрыть таблицу трасс</translation>
    </message>
</context>
<context>
    <name>PrimaryInstrumentChannelWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Chan title</source>
        <translation>Название канала</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Канал %1</translation>
    </message>
</context>
<context>
    <name>PrimaryPlaceholderInstrument</name>
    <message>
        <source>primary instrument from list</source>
        <translation>основной прибор из списка</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Выделить всё</translation>
    </message>
    <message>
        <source>&amp;Step up</source>
        <translation>&amp;Шаг вверх</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>Шаг в&amp;низ</translation>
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
    <name>QColorDialog</name>
    <message>
        <source>Hu&amp;e:</source>
        <translation>&amp;Тон:</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>&amp;Насыщ.:</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>&amp;Ярк.:</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>&amp;Красный:</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>&amp;Зелёный:</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>С&amp;иний:</translation>
    </message>
    <message>
        <source>A&amp;lpha channel:</source>
        <translation>&amp;Альфа-канал:</translation>
    </message>
    <message>
        <source>&amp;HTML:</source>
        <translation>&amp;HTML:</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
    <message>
        <source>&amp;Basic colors</source>
        <translation>&amp;Основные цвета</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>&amp;Свои цвета</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>&amp;Добавить к своим цветам</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>&amp;Взять цвет с экрана</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>Курсор в точке %1, %2
Esc — отмена</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Look in:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Родительская папка</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Создать папку</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Подробно</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>&amp;Имя файла:</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Тип файлов:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Выбрать</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Переименовать</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Показывать &amp;скрытые файлы</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Новая папка</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Недавние места</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Go forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Go to the parent directory</source>
        <translation>В родительскую папку</translation>
    </message>
    <message>
        <source>Create a New Folder</source>
        <translation>Создать новую папку</translation>
    </message>
    <message>
        <source>Change to list view mode</source>
        <translation>Показать списком</translation>
    </message>
    <message>
        <source>Change to detail view mode</source>
        <translation>Показать подробно</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Выбор папки</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation>Боковая панель</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Are you sure you want to delete &apos;%1&apos;?</source>
        <translation>Удалить «%1»?</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Файл не найден.
Проверьте имя файла.</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Папка не найдена.
Проверьте имя папки.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>«%1» защищён от записи.
Всё равно удалить?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Не удалось удалить папку.</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Файл %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Ярлык</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>All other platforms</comment>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Изменён</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Недопустимое имя файла</translation>
    </message>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;Имя «%1» использовать нельзя.&lt;/b&gt;&lt;p&gt;Попробуйте другое имя, короче или без знаков препинания.</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>Закрыть без сохранения</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Вырезать</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>В&amp;ставить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>value of %1</source>
        <translation>значение %1</translation>
    </message>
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
    <message>
        <source>%1 %2 simulated</source>
        <comment>demo instrument operation</comment>
        <translation>%1: %2 имитирована</translation>
    </message>
    <message>
        <source>init</source>
        <comment>demo instrument operation</comment>
        <translation>инициализация</translation>
    </message>
    <message>
        <source>No view</source>
        <translation>Нет вида</translation>
    </message>
    <message>
        <source>Spectrum Panorama</source>
        <translation>Панорама спектра</translation>
    </message>
    <message>
        <source>AM Demodulation</source>
        <translation>АМ демодуляция</translation>
    </message>
    <message>
        <source>FM Demodulation</source>
        <translation>ЧМ демодуляция</translation>
    </message>
    <message>
        <source>PM Demodulation</source>
        <translation>ФМ демодуляция</translation>
    </message>
    <message>
        <source>IQ signal</source>
        <translation>IQ сигнал</translation>
    </message>
    <message>
        <source>AM signal spectrum</source>
        <translation>Спектр АМ сигнала</translation>
    </message>
    <message>
        <source>FM signal spectrum</source>
        <translation>Спектр ЧМ сигнала</translation>
    </message>
    <message>
        <source>PM signal spectrum</source>
        <translation>Спектр ФМ сигнала</translation>
    </message>
    <message>
        <source>IQ spectrum</source>
        <translation>IQ спектр</translation>
    </message>
    <message>
        <source>Demodulation parameters</source>
        <translation>Параметры демодуляции</translation>
    </message>
    <message>
        <source>Oscillogram</source>
        <translation>Осциллограмма</translation>
    </message>
    <message>
        <source>S-Parameters</source>
        <translation>S-параметры</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>W</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>кГц</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>МГц</translation>
    </message>
    <message>
        <source>GHz</source>
        <translation>ГГц</translation>
    </message>
    <message>
        <source>pks</source>
        <translation>пс</translation>
    </message>
    <message>
        <source>ns</source>
        <translation>нс</translation>
    </message>
    <message>
        <source>mks</source>
        <translation>мкс</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>mkV</source>
        <translation>мкВ</translation>
    </message>
    <message>
        <source>mV</source>
        <translation>мВ</translation>
    </message>
    <message>
        <source>mkW</source>
        <translation>мкВт</translation>
    </message>
    <message>
        <source>mW</source>
        <translation>мВт</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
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
    <message>
        <source>UnknownModule</source>
        <translation>Неизвестный модуль</translation>
    </message>
    <message>
        <source>VXM7</source>
        <translation>VXM7</translation>
    </message>
    <message>
        <source>VSC9</source>
        <translation>VSC9</translation>
    </message>
    <message>
        <source>VSC8</source>
        <translation>VSC8</translation>
    </message>
    <message>
        <source>VSA3</source>
        <translation>VSA3</translation>
    </message>
    <message>
        <source>VSA4</source>
        <translation>VSA4</translation>
    </message>
    <message>
        <source>VCARR</source>
        <translation>VCARR</translation>
    </message>
    <message>
        <source>VP920</source>
        <translation>VP920</translation>
    </message>
    <message>
        <source>ATT</source>
        <translation>ATT</translation>
    </message>
    <message>
        <source>VFS6</source>
        <translation>VFS6</translation>
    </message>
    <message>
        <source>RSSMB</source>
        <translation>RSSMB</translation>
    </message>
    <message>
        <source>VQG5</source>
        <translation>VQG5</translation>
    </message>
    <message>
        <source>N9020</source>
        <translation>N9020</translation>
    </message>
    <message>
        <source>unsupported</source>
        <translation>не поддерживается</translation>
    </message>
    <message>
        <source>Unknown instrument type</source>
        <translation>Неизвестный тип прибора</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Основной</translation>
    </message>
    <message>
        <source>Frequency transfer</source>
        <translation>Перенос частоты</translation>
    </message>
    <message>
        <source>Reference frequency source</source>
        <translation>Источник опорной частоты</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>Ослабление</translation>
    </message>
    <message>
        <source>Instrument scheme creator</source>
        <translation>Создание схемы приборов</translation>
    </message>
    <message>
        <source>Empty scheme</source>
        <translation>Пустая схема</translation>
    </message>
    <message>
        <source>Instrument scheme</source>
        <translation>Схема приборов</translation>
    </message>
    <message>
        <source>%1 instrument</source>
        <translation>Прибор: %1</translation>
    </message>
    <message>
        <source>SchemeConfig_%1</source>
        <translation>Конфигурация_%1</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>строка %1</translation>
    </message>
    <message>
        <source>graph kind %1 in row %2</source>
        <translation>вид графика %1 в строке %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n times)</source>
        <translation>
            <numerusform>%1 (%n раз)</numerusform>
            <numerusform>%1 (%n раза)</numerusform>
            <numerusform>%1 (%n раз)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 in row %2 of %3 (the page has no such row)</source>
        <translation>%1 в строке %2 в %3 (на странице нет такой строки)</translation>
    </message>
    <message>
        <source>%1 in row %2 of %3 (the page does not show it)</source>
        <translation>%1 в строке %2 в %3 (страница его не показывает)</translation>
    </message>
    <message>
        <source>%1 in row %2 of %3 (the page shows it once)</source>
        <translation>%1 в строке %2 в %3 (страница показывает его один раз)</translation>
    </message>
    <message>
        <source>%1 in row %2 of %3 (the page shows at most %4 graphs)</source>
        <translation>%1 в строке %2 в %3 (страница показывает не больше %4 графиков)</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) the program does not know in %1 (%2)</source>
        <translation>
            <numerusform>%n настройка, неизвестная программе, в %1 (%2)</numerusform>
            <numerusform>%n настройки, неизвестные программе, в %1 (%2)</numerusform>
            <numerusform>%n настроек, неизвестных программе, в %1 (%2)</numerusform>
        </translation>
    </message>
    <message>
        <source>pV</source>
        <translation>пВ</translation>
    </message>
    <message>
        <source>nV</source>
        <translation>нВ</translation>
    </message>
    <message>
        <source>kV</source>
        <translation>кВ</translation>
    </message>
    <message>
        <source>aW</source>
        <translation>аВт</translation>
    </message>
    <message>
        <source>fW</source>
        <translation>фВт</translation>
    </message>
    <message>
        <source>pW</source>
        <translation>пВт</translation>
    </message>
    <message>
        <source>nW</source>
        <translation>нВт</translation>
    </message>
    <message>
        <source>kW</source>
        <translation>кВт</translation>
    </message>
    <message>
        <source>Generator error occurred during %1. Status: %2, Message: %3</source>
        <translation>Ошибка генератора во время %1. Статус: %2, сообщение: %3</translation>
    </message>
    <message>
        <source>field %1, which the program does not know</source>
        <translation>поле %1, неизвестное программе</translation>
    </message>
    <message>
        <source>markers %1 to %2 of %3 (a graph holds %4)</source>
        <translation>маркеры с %1 по %2 из %3 (график вмещает %4)</translation>
    </message>
    <message numerus="yes">
        <source>%n trace(s) of %1 past the %2 a graph holds</source>
        <translation>
            <numerusform>%n кривая из %1 сверх %2, которые вмещает график</numerusform>
            <numerusform>%n кривые из %1 сверх %2, которые вмещает график</numerusform>
            <numerusform>%n кривых из %1 сверх %2, которые вмещает график</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Сохранить все</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Да для &amp;всех</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Нет</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>Н&amp;ет для всех</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Значения по умолчанию</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Вырезать</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Copy &amp;Link Location</source>
        <translation>Копировать &amp;адрес ссылки</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>В&amp;ставить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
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
<context>
    <name>RecordProgressMark</name>
    <message>
        <source>Measuring…</source>
        <translation>Измерение…</translation>
    </message>
    <message>
        <source>Measuring… %1 %</source>
        <translation>Измерение… %1 %</translation>
    </message>
    <message>
        <source>Computing…</source>
        <translation>Вычисление…</translation>
    </message>
</context>
<context>
    <name>SaveQueue</name>
    <message>
        <source>there was not enough memory to build it</source>
        <translation>для его построения не хватило памяти</translation>
    </message>
    <message>
        <source>it could not be built</source>
        <translation>его не удалось построить</translation>
    </message>
    <message>
        <source>it could not be built (%1)</source>
        <translation>его не удалось построить (%1)</translation>
    </message>
</context>
<context>
    <name>SchemeDisplayWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Empty config</source>
        <translation>Пустая конфигурация</translation>
    </message>
    <message>
        <source>%1 config</source>
        <translation>Конфигурация %1</translation>
    </message>
    <message>
        <source>Delete scheme</source>
        <translation>Удаление схемы</translation>
    </message>
    <message>
        <source>Are you sure want to delete %1?</source>
        <translation>Вы действительно хотите удалить %1?</translation>
    </message>
    <message>
        <source>Scheme configuration %1 could not be saved: %2; its changes are lost</source>
        <translation>Не удалось сохранить конфигурацию схемы %1: %2; её изменения потеряны</translation>
    </message>
</context>
<context>
    <name>ScreenCollection</name>
    <message>
        <source>can&apos;t create screen</source>
        <translation>не удалось создать страницу</translation>
    </message>
    <message>
        <source>A calibration run is under way: stop it, or let it end, before opening another page or pressing Preset.</source>
        <translation>Идёт калибровка: остановите её или дождитесь её окончания, прежде чем открыть другую страницу или нажать «Сброс».</translation>
    </message>
</context>
<context>
    <name>SettingChangeNotice</name>
    <message>
        <source>Stored settings were applied otherwise, as the setting rules require: %1</source>
        <translation>Сохранённые настройки применены иначе, как требуют правила настроек: %1</translation>
    </message>
    <message>
        <source>%1 set to %2; the setting rules changed %3</source>
        <translation>%1: задано %2; по правилам настроек изменено: %3</translation>
    </message>
    <message>
        <source>on</source>
        <translation>вкл.</translation>
    </message>
    <message>
        <source>off</source>
        <translation>выкл.</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>hold type</source>
        <translation>тип удержания</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>сброс</translation>
    </message>
    <message>
        <source>axis type</source>
        <translation>тип оси</translation>
    </message>
    <message>
        <source>log</source>
        <translation>лог</translation>
    </message>
    <message>
        <source>lin</source>
        <translation>лин</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Текущий</translation>
    </message>
    <message>
        <source>MinHold</source>
        <translation>Удержание минимума</translation>
    </message>
    <message>
        <source>MaxHold</source>
        <translation>Удержание максимума</translation>
    </message>
    <message>
        <source>AvgHold</source>
        <translation>Усреднение</translation>
    </message>
</context>
<context>
    <name>SimulatedGenerator</name>
    <message>
        <source>Demo generator</source>
        <translation>Демо-генератор</translation>
    </message>
</context>
<context>
    <name>SpectrumPlot</name>
    <message>
        <source>&lt;h3&gt;F&lt;sub&gt;min&lt;/sub&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;F&lt;sub&gt;мин&lt;/sub&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;F&lt;sub&gt;max&lt;/sub&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;F&lt;sub&gt;макс&lt;/sub&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;F&lt;sub&gt;center&lt;/sub&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;F&lt;sub&gt;центр&lt;/sub&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h4&gt;span&lt;/h4&gt;</source>
        <translation>&lt;h4&gt;полоса&lt;/h4&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;ref&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;опорн.&lt;/h3&gt;</translation>
    </message>
</context>
<context>
    <name>SpectrumView</name>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
</context>
<context>
    <name>StdTopLineWidget</name>
    <message>
        <source>Show additional pages</source>
        <translation>Показать дополнительные страницы</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Сброс</translation>
    </message>
</context>
<context>
    <name>StoredFileNotice</name>
    <message>
        <source>the file does not exist</source>
        <translation>файл не существует</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>файл слишком велик</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>файл не читается</translation>
    </message>
    <message>
        <source>its content is damaged</source>
        <translation>его содержимое повреждено</translation>
    </message>
    <message>
        <source>File %1 could not be read: %2.</source>
        <translation>Файл %1 не прочитан: %2.</translation>
    </message>
    <message>
        <source>Its content is kept in %1.</source>
        <translation>Его содержимое сохранено в %1.</translation>
    </message>
    <message>
        <source>The file is left untouched.</source>
        <translation>Файл оставлен без изменений.</translation>
    </message>
    <message>
        <source>File %1 holds values that cannot be used (%2); they are left out.</source>
        <translation>Файл %1 содержит значения, которые нельзя использовать (%2); они пропущены.</translation>
    </message>
    <message>
        <source>The file as it was is kept in %1.</source>
        <translation>Файл в прежнем виде сохранён в %1.</translation>
    </message>
    <message>
        <source>the file is too large to be saved again within the %1 the program reads</source>
        <translation>файл слишком велик, чтобы снова сохранить его в пределах %1, которые читает программа</translation>
    </message>
    <message>
        <source>No copy of it could be written, so the file is left as it is and not saved to.</source>
        <translation>Его копию записать не удалось, поэтому файл оставлен как есть и в него ничего не сохраняется.</translation>
    </message>
    <message>
        <source>File %1 could not be saved: %2; the changes are not on disk.</source>
        <translation>Файл %1 не удалось сохранить: %2; изменения не записаны на диск.</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the file size limit of the program is reached</source>
        <translation>достигнут предел размера файла для программы</translation>
    </message>
    <message>
        <source>there is no permission to write there</source>
        <translation>нет прав на запись туда</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>its folder does not exist</source>
        <translation>его папка не существует</translation>
    </message>
    <message>
        <source>writing to the disk failed</source>
        <translation>запись на диск не удалась</translation>
    </message>
    <message>
        <source>it would be larger than the %1 the program reads</source>
        <translation>он был бы больше %1, которые читает программа</translation>
    </message>
    <message>
        <source>another window saved it meanwhile, and the changes could not be written beside it</source>
        <translation>другое окно тем временем сохранило его, а изменения не удалось записать рядом с ним</translation>
    </message>
    <message>
        <source>it could not be read, so it is left as it is</source>
        <translation>его не удалось прочитать, поэтому он оставлен как есть</translation>
    </message>
    <message>
        <source>its name is longer than the file system holds</source>
        <translation>его имя длиннее, чем вмещает файловая система</translation>
    </message>
</context>
<context>
    <name>StoredFileRoad</name>
    <message>
        <source>File %1 was saved by another window after this one read it: it stays as it is, and the changes of this window are kept in %2.</source>
        <translation>Файл %1 сохранён другим окном после того, как это окно его прочитало: он остаётся как есть, а изменения этого окна сохранены в %2.</translation>
    </message>
    <message>
        <source>File %1 belongs to the window that uses the data folder: it stays as it is, and the changes of this window are kept in %2.</source>
        <translation>Файл %1 принадлежит окну, которое использует папку данных: он остаётся как есть, а изменения этого окна сохранены в %2.</translation>
    </message>
</context>
<context>
    <name>TerminationSignals</name>
    <message>
        <source>Closing after signal %1 took too long: the program ends</source>
        <translation>Закрытие после сигнала %1: слишком долго, программа завершается</translation>
    </message>
</context>
<context>
    <name>TraceCreationUnfoldedWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Append parameter trace</source>
        <translation>Добавить трассу параметра</translation>
    </message>
    <message>
        <source>Choose parameter name to append</source>
        <translation>Выберите параметр для добавления</translation>
    </message>
    <message>
        <source>Choose scale for a parameter</source>
        <translation>Выберите шкалу параметра</translation>
    </message>
</context>
<context>
    <name>TraceCreationWidget</name>
    <message>
        <source>Click to add parameter traces</source>
        <translation>Нажмите, чтобы добавить трассы параметров</translation>
    </message>
    <message>
        <source>Number of traces to add</source>
        <translation>Число добавляемых трасс</translation>
    </message>
</context>
<context>
    <name>UnsavableChangesQuestion</name>
    <message>
        <source>Changes cannot be saved</source>
        <translation>Изменения нельзя сохранить</translation>
    </message>
    <message>
        <source>Keep beside the files and close</source>
        <translation>Сохранить рядом с файлами и закрыть</translation>
    </message>
    <message>
        <source>Close and lose them</source>
        <translation>Закрыть и потерять их</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Вернуться</translation>
    </message>
    <message>
        <source>Another window of the program uses the data folder %1, so this window cannot save there. Lost when it closes: %2.

They can be kept in new files beside the stored ones, named as they are with &quot;.conflict&quot; added; the files of the other window stay as they are.</source>
        <translation>Папку данных %1 использует другое окно программы, поэтому это окно не может сохранять в неё. При закрытии будут потеряны: %2.

Их можно сохранить в новых файлах рядом с сохранёнными, под теми же именами с добавлением «.conflict»; файлы другого окна останутся как есть.</translation>
    </message>
</context>
<context>
    <name>VNAsettingsWidget</name>
    <message>
        <source>Full span</source>
        <translation>Полная полоса</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Simulator</source>
        <translation>Симулятор</translation>
    </message>
</context>
<context>
    <name>VNAview</name>
    <message>
        <source>Network analyzer</source>
        <translation>Анализатор цепей</translation>
    </message>
</context>
</TS>
