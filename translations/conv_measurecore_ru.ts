<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>signalAnalyzer</name>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>1 MHz</source>
        <translation>1 МГц</translation>
    </message>
    <message>
        <source>1 kHz</source>
        <translation>1 кГц</translation>
    </message>
    <message>
        <source>10 MHz</source>
        <translation>10 МГц</translation>
    </message>
    <message>
        <source>10 kHz</source>
        <translation>10 кГц</translation>
    </message>
    <message>
        <source>100 Hz</source>
        <translation>100 Гц</translation>
    </message>
    <message>
        <source>100 kHz</source>
        <translation>100 кГц</translation>
    </message>
    <message>
        <source>2 tone</source>
        <translation>2 тона</translation>
    </message>
    <message>
        <source>A(1)</source>
        <translation>A(1)</translation>
    </message>
    <message>
        <source>A(1) imaginary</source>
        <translation>A(1) мнимая часть</translation>
    </message>
    <message>
        <source>A(1) lin scale magnitude</source>
        <translation>A(1) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>A(1) log scale magnitude</source>
        <translation>A(1) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>A(1) phase</source>
        <translation>A(1) фаза</translation>
    </message>
    <message>
        <source>A(1) real</source>
        <translation>A(1) действительная часть</translation>
    </message>
    <message>
        <source>A(1) unsigned phase</source>
        <translation>A(1) фаза без знака</translation>
    </message>
    <message>
        <source>A(1) unwrapped phase</source>
        <translation>A(1) развёрнутая фаза</translation>
    </message>
    <message>
        <source>A(2)</source>
        <translation>A(2)</translation>
    </message>
    <message>
        <source>A(2) imaginary</source>
        <translation>A(2) мнимая часть</translation>
    </message>
    <message>
        <source>A(2) lin scale magnitude</source>
        <translation>A(2) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>A(2) log scale magnitude</source>
        <translation>A(2) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>A(2) phase</source>
        <translation>A(2) фаза</translation>
    </message>
    <message>
        <source>A(2) real</source>
        <translation>A(2) действительная часть</translation>
    </message>
    <message>
        <source>A(2) unsigned phase</source>
        <translation>A(2) фаза без знака</translation>
    </message>
    <message>
        <source>A(2) unwrapped phase</source>
        <translation>A(2) развёрнутая фаза</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>АМ</translation>
    </message>
    <message>
        <source>AM F0</source>
        <translation>АМ F0</translation>
    </message>
    <message>
        <source>AM F1</source>
        <translation>АМ F1</translation>
    </message>
    <message>
        <source>AM SIgnal to Noise And Distortion ratio</source>
        <translation>АМ отношение сигнал/(шум+искажения)</translation>
    </message>
    <message>
        <source>AM frequency</source>
        <translation>Частота АМ</translation>
    </message>
    <message>
        <source>AM modulation index</source>
        <translation>Коэффициент АМ</translation>
    </message>
    <message>
        <source>AM oscillogram left time</source>
        <translation>АМ осциллограмма, левое время</translation>
    </message>
    <message>
        <source>AM oscillogram right time</source>
        <translation>АМ осциллограмма, правое время</translation>
    </message>
    <message>
        <source>AM spectrum left frequency</source>
        <translation>Спектр АМ, левая частота</translation>
    </message>
    <message>
        <source>AM spectrum right frequency</source>
        <translation>Спектр АМ, правая частота</translation>
    </message>
    <message>
        <source>AM t0</source>
        <translation>АМ t0</translation>
    </message>
    <message>
        <source>AM t1</source>
        <translation>АМ t1</translation>
    </message>
    <message>
        <source>AM total harmonic distortion</source>
        <translation>АМ коэффициент гармоник</translation>
    </message>
    <message>
        <source>AM_RMS</source>
        <translation>СКЗ_АМ</translation>
    </message>
    <message>
        <source>AM_SINAD</source>
        <translation>SINAD_АМ</translation>
    </message>
    <message>
        <source>AM_THD</source>
        <translation>КГ_АМ</translation>
    </message>
    <message>
        <source>AM_index</source>
        <translation>Коэфф_АМ</translation>
    </message>
    <message>
        <source>AMfrequency</source>
        <translation>Частота_АМ</translation>
    </message>
    <message>
        <source>B(1)</source>
        <translation>B(1)</translation>
    </message>
    <message>
        <source>B(1) imaginary</source>
        <translation>B(1) мнимая часть</translation>
    </message>
    <message>
        <source>B(1) lin scale magnitude</source>
        <translation>B(1) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>B(1) log scale magnitude</source>
        <translation>B(1) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>B(1) phase</source>
        <translation>B(1) фаза</translation>
    </message>
    <message>
        <source>B(1) real</source>
        <translation>B(1) действительная часть</translation>
    </message>
    <message>
        <source>B(1) unsigned phase</source>
        <translation>B(1) фаза без знака</translation>
    </message>
    <message>
        <source>B(1) unwrapped phase</source>
        <translation>B(1) развёрнутая фаза</translation>
    </message>
    <message>
        <source>B(2)</source>
        <translation>B(2)</translation>
    </message>
    <message>
        <source>B(2) imaginary</source>
        <translation>B(2) мнимая часть</translation>
    </message>
    <message>
        <source>B(2) lin scale magnitude</source>
        <translation>B(2) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>B(2) log scale magnitude</source>
        <translation>B(2) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>B(2) phase</source>
        <translation>B(2) фаза</translation>
    </message>
    <message>
        <source>B(2) real</source>
        <translation>B(2) действительная часть</translation>
    </message>
    <message>
        <source>B(2) unsigned phase</source>
        <translation>B(2) фаза без знака</translation>
    </message>
    <message>
        <source>B(2) unwrapped phase</source>
        <translation>B(2) развёрнутая фаза</translation>
    </message>
    <message>
        <source>Barlett</source>
        <translation>Бартлетта</translation>
    </message>
    <message>
        <source>Barlett-Hann</source>
        <translation>Бартлетта-Ханна</translation>
    </message>
    <message>
        <source>Blackman</source>
        <translation>Блэкмана</translation>
    </message>
    <message>
        <source>Blackman-Harris</source>
        <translation>Блэкмана-Харриса</translation>
    </message>
    <message>
        <source>Blackman-Nuttall</source>
        <translation>Блэкмана-Наттолла</translation>
    </message>
    <message>
        <source>FM</source>
        <translation>ЧМ</translation>
    </message>
    <message>
        <source>FM F0</source>
        <translation>ЧМ F0</translation>
    </message>
    <message>
        <source>FM F1</source>
        <translation>ЧМ F1</translation>
    </message>
    <message>
        <source>FM SIgnal to Noise And Distortion ratio</source>
        <translation>ЧМ отношение сигнал/(шум+искажения)</translation>
    </message>
    <message>
        <source>FM frequency</source>
        <translation>Частота ЧМ</translation>
    </message>
    <message>
        <source>FM oscillogram left time</source>
        <translation>ЧМ осциллограмма, левое время</translation>
    </message>
    <message>
        <source>FM oscillogram right time</source>
        <translation>ЧМ осциллограмма, правое время</translation>
    </message>
    <message>
        <source>FM spectrum left frequency</source>
        <translation>Спектр ЧМ, левая частота</translation>
    </message>
    <message>
        <source>FM spectrum right frequency</source>
        <translation>Спектр ЧМ, правая частота</translation>
    </message>
    <message>
        <source>FM t0</source>
        <translation>ЧМ t0</translation>
    </message>
    <message>
        <source>FM t1</source>
        <translation>ЧМ t1</translation>
    </message>
    <message>
        <source>FM total harmonic distortion</source>
        <translation>ЧМ коэффициент гармоник</translation>
    </message>
    <message>
        <source>FM_RMS</source>
        <translation>СКЗ_ЧМ</translation>
    </message>
    <message>
        <source>FM_SINAD</source>
        <translation>SINAD_ЧМ</translation>
    </message>
    <message>
        <source>FM_THD</source>
        <translation>КГ_ЧМ</translation>
    </message>
    <message>
        <source>FM_deviation</source>
        <translation>Девиация_ЧМ</translation>
    </message>
    <message>
        <source>FMfrequency</source>
        <translation>Частота_ЧМ</translation>
    </message>
    <message>
        <source>FSK</source>
        <translation>ЧМн</translation>
    </message>
    <message>
        <source>Hamming</source>
        <translation>Хэмминга</translation>
    </message>
    <message>
        <source>Hann</source>
        <translation>Ханна</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>IF bandwidth</source>
        <translation>Полоса ПЧ</translation>
    </message>
    <message>
        <source>IQ</source>
        <translation>IQ</translation>
    </message>
    <message>
        <source>IQ oscillogram left time</source>
        <translation>IQ осциллограмма, левое время</translation>
    </message>
    <message>
        <source>IQ oscillogram right time</source>
        <translation>IQ осциллограмма, правое время</translation>
    </message>
    <message>
        <source>IQ signal amplitude peak</source>
        <translation>Пиковая амплитуда IQ сигнала</translation>
    </message>
    <message>
        <source>IQ t0</source>
        <translation>IQ t0</translation>
    </message>
    <message>
        <source>IQ t1</source>
        <translation>IQ t1</translation>
    </message>
    <message>
        <source>IQ_RMS</source>
        <translation>СКЗ_IQ</translation>
    </message>
    <message>
        <source>IQ_amplitude</source>
        <translation>Амплитуда_IQ</translation>
    </message>
    <message>
        <source>IQ_frequency</source>
        <translation>Частота_IQ</translation>
    </message>
    <message>
        <source>IQ_variance</source>
        <translation>Дисперсия_IQ</translation>
    </message>
    <message>
        <source>LFM</source>
        <translation>ЛЧМ</translation>
    </message>
    <message>
        <source>Lanczos</source>
        <translation>Ланцоша</translation>
    </message>
    <message>
        <source>Nuttall</source>
        <translation>Наттолла</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>ФМ</translation>
    </message>
    <message>
        <source>PM F0</source>
        <translation>ФМ F0</translation>
    </message>
    <message>
        <source>PM F1</source>
        <translation>ФМ F1</translation>
    </message>
    <message>
        <source>PM SIgnal to Noise And Distortion ratio</source>
        <translation>ФМ отношение сигнал/(шум+искажения)</translation>
    </message>
    <message>
        <source>PM frequency</source>
        <translation>Частота ФМ</translation>
    </message>
    <message>
        <source>PM oscillogram left time</source>
        <translation>ФМ осциллограмма, левое время</translation>
    </message>
    <message>
        <source>PM oscillogram right time</source>
        <translation>ФМ осциллограмма, правое время</translation>
    </message>
    <message>
        <source>PM spectrum left frequency</source>
        <translation>Спектр ФМ, левая частота</translation>
    </message>
    <message>
        <source>PM spectrum right frequency</source>
        <translation>Спектр ФМ, правая частота</translation>
    </message>
    <message>
        <source>PM t0</source>
        <translation>ФМ t0</translation>
    </message>
    <message>
        <source>PM t1</source>
        <translation>ФМ t1</translation>
    </message>
    <message>
        <source>PM total harmonic distortion</source>
        <translation>ФМ коэффициент гармоник</translation>
    </message>
    <message>
        <source>PM_RMS</source>
        <translation>СКЗ_ФМ</translation>
    </message>
    <message>
        <source>PM_SINAD</source>
        <translation>SINAD_ФМ</translation>
    </message>
    <message>
        <source>PM_THD</source>
        <translation>КГ_ФМ</translation>
    </message>
    <message>
        <source>PM_deviation</source>
        <translation>Девиация_ФМ</translation>
    </message>
    <message>
        <source>PMfrequency</source>
        <translation>Частота_ФМ</translation>
    </message>
    <message>
        <source>RMS of AM signal</source>
        <translation>СКЗ АМ сигнала</translation>
    </message>
    <message>
        <source>RMS of FM signal</source>
        <translation>СКЗ ЧМ сигнала</translation>
    </message>
    <message>
        <source>RMS of IQ signal</source>
        <translation>СКЗ IQ сигнала</translation>
    </message>
    <message>
        <source>RMS of PM signal</source>
        <translation>СКЗ ФМ сигнала</translation>
    </message>
    <message>
        <source>RX1(1)</source>
        <translation>RX1(1)</translation>
    </message>
    <message>
        <source>RX1(1) imaginary</source>
        <translation>RX1(1) мнимая часть</translation>
    </message>
    <message>
        <source>RX1(1) lin scale magnitude</source>
        <translation>RX1(1) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>RX1(1) log scale magnitude</source>
        <translation>RX1(1) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>RX1(1) phase</source>
        <translation>RX1(1) фаза</translation>
    </message>
    <message>
        <source>RX1(1) real</source>
        <translation>RX1(1) действительная часть</translation>
    </message>
    <message>
        <source>RX1(1) unsigned phase</source>
        <translation>RX1(1) фаза без знака</translation>
    </message>
    <message>
        <source>RX1(1) unwrapped phase</source>
        <translation>RX1(1) развёрнутая фаза</translation>
    </message>
    <message>
        <source>RX1(2)</source>
        <translation>RX1(2)</translation>
    </message>
    <message>
        <source>RX1(2) imaginary</source>
        <translation>RX1(2) мнимая часть</translation>
    </message>
    <message>
        <source>RX1(2) lin scale magnitude</source>
        <translation>RX1(2) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>RX1(2) log scale magnitude</source>
        <translation>RX1(2) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>RX1(2) phase</source>
        <translation>RX1(2) фаза</translation>
    </message>
    <message>
        <source>RX1(2) real</source>
        <translation>RX1(2) действительная часть</translation>
    </message>
    <message>
        <source>RX1(2) unsigned phase</source>
        <translation>RX1(2) фаза без знака</translation>
    </message>
    <message>
        <source>RX1(2) unwrapped phase</source>
        <translation>RX1(2) развёрнутая фаза</translation>
    </message>
    <message>
        <source>RX2(1)</source>
        <translation>RX2(1)</translation>
    </message>
    <message>
        <source>RX2(1) imaginary</source>
        <translation>RX2(1) мнимая часть</translation>
    </message>
    <message>
        <source>RX2(1) lin scale magnitude</source>
        <translation>RX2(1) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>RX2(1) log scale magnitude</source>
        <translation>RX2(1) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>RX2(1) phase</source>
        <translation>RX2(1) фаза</translation>
    </message>
    <message>
        <source>RX2(1) real</source>
        <translation>RX2(1) действительная часть</translation>
    </message>
    <message>
        <source>RX2(1) unsigned phase</source>
        <translation>RX2(1) фаза без знака</translation>
    </message>
    <message>
        <source>RX2(1) unwrapped phase</source>
        <translation>RX2(1) развёрнутая фаза</translation>
    </message>
    <message>
        <source>RX2(2)</source>
        <translation>RX2(2)</translation>
    </message>
    <message>
        <source>RX2(2) imaginary</source>
        <translation>RX2(2) мнимая часть</translation>
    </message>
    <message>
        <source>RX2(2) lin scale magnitude</source>
        <translation>RX2(2) модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>RX2(2) log scale magnitude</source>
        <translation>RX2(2) модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>RX2(2) phase</source>
        <translation>RX2(2) фаза</translation>
    </message>
    <message>
        <source>RX2(2) real</source>
        <translation>RX2(2) действительная часть</translation>
    </message>
    <message>
        <source>RX2(2) unsigned phase</source>
        <translation>RX2(2) фаза без знака</translation>
    </message>
    <message>
        <source>RX2(2) unwrapped phase</source>
        <translation>RX2(2) развёрнутая фаза</translation>
    </message>
    <message>
        <source>S parameter</source>
        <translation>S-параметр</translation>
    </message>
    <message>
        <source>S11</source>
        <translation>S11</translation>
    </message>
    <message>
        <source>S11 group delay</source>
        <translation>S11 групповая задержка</translation>
    </message>
    <message>
        <source>S11 imaginary</source>
        <translation>S11 мнимая часть</translation>
    </message>
    <message>
        <source>S11 lin scale magnitude</source>
        <translation>S11 модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>S11 log scale magnitude</source>
        <translation>S11 модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>S11 phase</source>
        <translation>S11 фаза</translation>
    </message>
    <message>
        <source>S11 real</source>
        <translation>S11 действительная часть</translation>
    </message>
    <message>
        <source>S11 standing wave ratio</source>
        <translation>S11 КСВ</translation>
    </message>
    <message>
        <source>S11 unsigned phase</source>
        <translation>S11 фаза без знака</translation>
    </message>
    <message>
        <source>S11 unwrapped phase</source>
        <translation>S11 развёрнутая фаза</translation>
    </message>
    <message>
        <source>S12</source>
        <translation>S12</translation>
    </message>
    <message>
        <source>S12 group delay</source>
        <translation>S12 групповая задержка</translation>
    </message>
    <message>
        <source>S12 imaginary</source>
        <translation>S12 мнимая часть</translation>
    </message>
    <message>
        <source>S12 lin scale magnitude</source>
        <translation>S12 модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>S12 log scale magnitude</source>
        <translation>S12 модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>S12 phase</source>
        <translation>S12 фаза</translation>
    </message>
    <message>
        <source>S12 real</source>
        <translation>S12 действительная часть</translation>
    </message>
    <message>
        <source>S12 standing wave ratio</source>
        <translation>S12 КСВ</translation>
    </message>
    <message>
        <source>S12 unsigned phase</source>
        <translation>S12 фаза без знака</translation>
    </message>
    <message>
        <source>S12 unwrapped phase</source>
        <translation>S12 развёрнутая фаза</translation>
    </message>
    <message>
        <source>S21</source>
        <translation>S21</translation>
    </message>
    <message>
        <source>S21 group delay</source>
        <translation>S21 групповая задержка</translation>
    </message>
    <message>
        <source>S21 imaginary</source>
        <translation>S21 мнимая часть</translation>
    </message>
    <message>
        <source>S21 lin scale magnitude</source>
        <translation>S21 модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>S21 log scale magnitude</source>
        <translation>S21 модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>S21 phase</source>
        <translation>S21 фаза</translation>
    </message>
    <message>
        <source>S21 real</source>
        <translation>S21 действительная часть</translation>
    </message>
    <message>
        <source>S21 standing wave ratio</source>
        <translation>S21 КСВ</translation>
    </message>
    <message>
        <source>S21 unsigned phase</source>
        <translation>S21 фаза без знака</translation>
    </message>
    <message>
        <source>S21 unwrapped phase</source>
        <translation>S21 развёрнутая фаза</translation>
    </message>
    <message>
        <source>S22</source>
        <translation>S22</translation>
    </message>
    <message>
        <source>S22 group delay</source>
        <translation>S22 групповая задержка</translation>
    </message>
    <message>
        <source>S22 imaginary</source>
        <translation>S22 мнимая часть</translation>
    </message>
    <message>
        <source>S22 lin scale magnitude</source>
        <translation>S22 модуль (линейный масштаб)</translation>
    </message>
    <message>
        <source>S22 log scale magnitude</source>
        <translation>S22 модуль (логарифмический масштаб)</translation>
    </message>
    <message>
        <source>S22 phase</source>
        <translation>S22 фаза</translation>
    </message>
    <message>
        <source>S22 real</source>
        <translation>S22 действительная часть</translation>
    </message>
    <message>
        <source>S22 standing wave ratio</source>
        <translation>S22 КСВ</translation>
    </message>
    <message>
        <source>S22 unsigned phase</source>
        <translation>S22 фаза без знака</translation>
    </message>
    <message>
        <source>S22 unwrapped phase</source>
        <translation>S22 развёрнутая фаза</translation>
    </message>
    <message>
        <source>SINAD</source>
        <translation>SINAD</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>ОСШ</translation>
    </message>
    <message>
        <source>SWR</source>
        <translation>КСВ</translation>
    </message>
    <message>
        <source>Scalar</source>
        <translation>Скаляр</translation>
    </message>
    <message>
        <source>THD</source>
        <translation>КГ</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>V^2</source>
        <translation>В^2</translation>
    </message>
    <message>
        <source>W</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>amplitude</source>
        <translation>амплитуда</translation>
    </message>
    <message>
        <source>amplitude demodulation</source>
        <translation>амплитудная демодуляция</translation>
    </message>
    <message>
        <source>amplitude peak</source>
        <translation>пиковая амплитуда</translation>
    </message>
    <message>
        <source>array of AM spectrum peaks</source>
        <translation>массив пиков спектра АМ</translation>
    </message>
    <message>
        <source>array of FM spectrum peaks</source>
        <translation>массив пиков спектра ЧМ</translation>
    </message>
    <message>
        <source>array of IQ spectrum peaks</source>
        <translation>массив пиков спектра IQ</translation>
    </message>
    <message>
        <source>array of PM spectrum peaks</source>
        <translation>массив пиков спектра ФМ</translation>
    </message>
    <message>
        <source>array of peaks</source>
        <translation>массив пиков</translation>
    </message>
    <message>
        <source>attenuation</source>
        <translation>ослабление</translation>
    </message>
    <message>
        <source>center frequency</source>
        <translation>центральная частота</translation>
    </message>
    <message>
        <source>cycle mode</source>
        <translation>циклический режим</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>dBc/Hz</source>
        <translation>дБн/Гц</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
    <message>
        <source>degree</source>
        <translation>град</translation>
    </message>
    <message>
        <source>degrees</source>
        <translation>градусы</translation>
    </message>
    <message>
        <source>device is busy</source>
        <translation>устройство занято</translation>
    </message>
    <message>
        <source>down converter RF step</source>
        <translation>шаг ВЧ конвертера</translation>
    </message>
    <message>
        <source>down converter intermediate frequency</source>
        <translation>промежуточная частота конвертера</translation>
    </message>
    <message>
        <source>enable frequency scan mode</source>
        <translation>включить режим сканирования частоты</translation>
    </message>
    <message>
        <source>enable scan mode</source>
        <translation>включить режим сканирования</translation>
    </message>
    <message>
        <source>exception in library</source>
        <translation>исключение в библиотеке</translation>
    </message>
    <message>
        <source>exception in signal analyzer</source>
        <translation>исключение в анализаторе сигналов</translation>
    </message>
    <message>
        <source>external</source>
        <translation>внешний</translation>
    </message>
    <message>
        <source>flattop</source>
        <translation>с плоской вершиной</translation>
    </message>
    <message>
        <source>frequency</source>
        <translation>частота</translation>
    </message>
    <message>
        <source>frequency demodulation</source>
        <translation>частотная демодуляция</translation>
    </message>
    <message>
        <source>frequency deviation</source>
        <translation>девиация частоты</translation>
    </message>
    <message>
        <source>frequency peak</source>
        <translation>частота пика</translation>
    </message>
    <message>
        <source>frequency span</source>
        <translation>полоса обзора</translation>
    </message>
    <message>
        <source>group delay</source>
        <translation>групповая задержка</translation>
    </message>
    <message>
        <source>high frequency</source>
        <translation>верхняя частота</translation>
    </message>
    <message>
        <source>imaginary</source>
        <translation>мнимая</translation>
    </message>
    <message>
        <source>integer component of vector signal</source>
        <translation>синфазная составляющая векторного сигнала</translation>
    </message>
    <message>
        <source>intermediate frequency</source>
        <translation>промежуточная частота</translation>
    </message>
    <message>
        <source>internal</source>
        <translation>внутренний</translation>
    </message>
    <message>
        <source>jitter in percents</source>
        <translation>джиттер в процентах</translation>
    </message>
    <message>
        <source>jitter time</source>
        <translation>джиттер по времени</translation>
    </message>
    <message>
        <source>jitter_percent</source>
        <translation>джиттер_процент</translation>
    </message>
    <message>
        <source>jitter_time</source>
        <translation>джиттер_время</translation>
    </message>
    <message>
        <source>lin</source>
        <translation>лин</translation>
    </message>
    <message>
        <source>log</source>
        <translation>лог</translation>
    </message>
    <message>
        <source>low frequency</source>
        <translation>нижняя частота</translation>
    </message>
    <message>
        <source>lowpass filter</source>
        <translation>фильтр нижних частот</translation>
    </message>
    <message>
        <source>measurement time</source>
        <translation>время измерения</translation>
    </message>
    <message>
        <source>measurement type</source>
        <translation>тип измерения</translation>
    </message>
    <message>
        <source>memory allocation error</source>
        <translation>ошибка выделения памяти</translation>
    </message>
    <message>
        <source>modulation depth</source>
        <translation>глубина модуляции</translation>
    </message>
    <message>
        <source>modulation frequency</source>
        <translation>частота модуляции</translation>
    </message>
    <message>
        <source>no subscriptions</source>
        <translation>нет подписок</translation>
    </message>
    <message>
        <source>noise</source>
        <translation>шум</translation>
    </message>
    <message>
        <source>noise level</source>
        <translation>уровень шума</translation>
    </message>
    <message>
        <source>noise level in percents</source>
        <translation>уровень шума в процентах</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>не найдено</translation>
    </message>
    <message>
        <source>not ready</source>
        <translation>не готов</translation>
    </message>
    <message>
        <source>number of frequency points in output</source>
        <translation>число частотных точек на выходе</translation>
    </message>
    <message>
        <source>oscillogram</source>
        <translation>осциллограмма</translation>
    </message>
    <message>
        <source>oscillogram left time</source>
        <translation>левое время осциллограммы</translation>
    </message>
    <message>
        <source>oscillogram right time</source>
        <translation>правое время осциллограммы</translation>
    </message>
    <message>
        <source>oscilloscope setting for lowpass filter</source>
        <translation>настройка осциллографа для фильтра нижних частот</translation>
    </message>
    <message>
        <source>output frequency band: high</source>
        <translation>выходной диапазон частот: верхний</translation>
    </message>
    <message>
        <source>output frequency band: low</source>
        <translation>выходной диапазон частот: нижний</translation>
    </message>
    <message>
        <source>output points</source>
        <translation>точки на выходе</translation>
    </message>
    <message>
        <source>peak excurse</source>
        <translation>превышение пика</translation>
    </message>
    <message>
        <source>peak threshold</source>
        <translation>порог пиков</translation>
    </message>
    <message>
        <source>peaks</source>
        <translation>пики</translation>
    </message>
    <message>
        <source>peaks_AM</source>
        <translation>пики_АМ</translation>
    </message>
    <message>
        <source>peaks_FM</source>
        <translation>пики_ЧМ</translation>
    </message>
    <message>
        <source>peaks_IQ</source>
        <translation>пики_IQ</translation>
    </message>
    <message>
        <source>peaks_PM</source>
        <translation>пики_ФМ</translation>
    </message>
    <message>
        <source>phase</source>
        <translation>фаза</translation>
    </message>
    <message>
        <source>phase demodulation</source>
        <translation>фазовая демодуляция</translation>
    </message>
    <message>
        <source>phase deviation</source>
        <translation>девиация фазы</translation>
    </message>
    <message>
        <source>phase noise</source>
        <translation>фазовый шум</translation>
    </message>
    <message>
        <source>phase noise F high</source>
        <translation>фазовый шум, верхняя F</translation>
    </message>
    <message>
        <source>phase noise F low</source>
        <translation>фазовый шум, нижняя F</translation>
    </message>
    <message>
        <source>phase noise auto tune</source>
        <translation>автонастройка фазового шума</translation>
    </message>
    <message>
        <source>phase noise auto tune frequency span</source>
        <translation>полоса обзора автонастройки фазового шума</translation>
    </message>
    <message>
        <source>phase plus</source>
        <translation>фаза плюс</translation>
    </message>
    <message>
        <source>phase unwrapped</source>
        <translation>фаза развёрнутая</translation>
    </message>
    <message>
        <source>phase_noise</source>
        <translation>фазовый_шум</translation>
    </message>
    <message>
        <source>points</source>
        <translation>точки</translation>
    </message>
    <message>
        <source>power</source>
        <translation>мощность</translation>
    </message>
    <message>
        <source>power spectrum AM signal</source>
        <translation>спектр мощности АМ сигнала</translation>
    </message>
    <message>
        <source>power spectrum FM signal</source>
        <translation>спектр мощности ЧМ сигнала</translation>
    </message>
    <message>
        <source>power spectrum IQ signal</source>
        <translation>спектр мощности IQ сигнала</translation>
    </message>
    <message>
        <source>power spectrum PM signal</source>
        <translation>спектр мощности ФМ сигнала</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>прогресс</translation>
    </message>
    <message>
        <source>progress indicator</source>
        <translation>индикатор прогресса</translation>
    </message>
    <message>
        <source>quadrature component of vector signal</source>
        <translation>квадратурная составляющая векторного сигнала</translation>
    </message>
    <message>
        <source>rad</source>
        <translation>рад</translation>
    </message>
    <message>
        <source>real</source>
        <translation>действительная</translation>
    </message>
    <message>
        <source>rectangle</source>
        <translation>прямоугольное</translation>
    </message>
    <message>
        <source>reference level</source>
        <translation>опорный уровень</translation>
    </message>
    <message>
        <source>reference level AM</source>
        <translation>опорный уровень АМ</translation>
    </message>
    <message>
        <source>reference level FM</source>
        <translation>опорный уровень ЧМ</translation>
    </message>
    <message>
        <source>reference level PM</source>
        <translation>опорный уровень ФМ</translation>
    </message>
    <message>
        <source>reference offset</source>
        <translation>смещение опорного уровня</translation>
    </message>
    <message>
        <source>reference source</source>
        <translation>источник опорной частоты</translation>
    </message>
    <message>
        <source>resolution bandwidth</source>
        <translation>полоса разрешения</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>sampling period</source>
        <translation>период дискретизации</translation>
    </message>
    <message>
        <source>scaled window</source>
        <translation>окно</translation>
    </message>
    <message>
        <source>scaled window type</source>
        <translation>тип окна</translation>
    </message>
    <message>
        <source>scan step</source>
        <translation>шаг сканирования</translation>
    </message>
    <message>
        <source>shape</source>
        <translation>форма</translation>
    </message>
    <message>
        <source>signal_I</source>
        <translation>сигнал_I</translation>
    </message>
    <message>
        <source>signal_Q</source>
        <translation>сигнал_Q</translation>
    </message>
    <message>
        <source>simulator ampltude modulation depth</source>
        <translation>глубина амплитудной модуляции симулятора</translation>
    </message>
    <message>
        <source>simulator frequency deviation</source>
        <translation>девиация частоты симулятора</translation>
    </message>
    <message>
        <source>simulator modulation frequency</source>
        <translation>частота модуляции симулятора</translation>
    </message>
    <message>
        <source>simulator phase deviation</source>
        <translation>девиация фазы симулятора</translation>
    </message>
    <message>
        <source>sine wave</source>
        <translation>синусоида</translation>
    </message>
    <message>
        <source>spectrum</source>
        <translation>спектр</translation>
    </message>
    <message>
        <source>spectrumAM</source>
        <translation>спектрАМ</translation>
    </message>
    <message>
        <source>spectrumFM</source>
        <translation>спектрЧМ</translation>
    </message>
    <message>
        <source>spectrumIQ</source>
        <translation>спектрIQ</translation>
    </message>
    <message>
        <source>spectrumPM</source>
        <translation>спектрФМ</translation>
    </message>
    <message>
        <source>square wave</source>
        <translation>меандр</translation>
    </message>
    <message>
        <source>state = fail</source>
        <translation>состояние = сбой</translation>
    </message>
    <message>
        <source>t0</source>
        <translation>t0</translation>
    </message>
    <message>
        <source>t1</source>
        <translation>t1</translation>
    </message>
    <message>
        <source>timeout expired</source>
        <translation>время ожидания истекло</translation>
    </message>
    <message>
        <source>total harmonic distortion</source>
        <translation>коэффициент гармоник</translation>
    </message>
    <message>
        <source>total power</source>
        <translation>полная мощность</translation>
    </message>
    <message>
        <source>update at scan finish</source>
        <translation>обновлять по окончании сканирования</translation>
    </message>
    <message>
        <source>update results only at the end of scan</source>
        <translation>обновлять результаты только в конце сканирования</translation>
    </message>
    <message>
        <source>use calibration coefficients</source>
        <translation>использовать калибровочные коэффициенты</translation>
    </message>
    <message>
        <source>use calibrations</source>
        <translation>использовать калибровки</translation>
    </message>
    <message>
        <source>variance</source>
        <translation>дисперсия</translation>
    </message>
    <message>
        <source>variance of IQ signal</source>
        <translation>дисперсия IQ сигнала</translation>
    </message>
    <message>
        <source>waveform frequency</source>
        <translation>частота сигнала</translation>
    </message>
    <message>
        <source>waveform shape</source>
        <translation>форма сигнала</translation>
    </message>
    <message>
        <source>write oscillogramm snapshot</source>
        <translation>записать снимок осциллограммы</translation>
    </message>
    <message>
        <source>write oscillogramm snapshot to file</source>
        <translation>записать снимок осциллограммы в файл</translation>
    </message>
    <message>
        <source>simulator sine, square and two-tone level into the input</source>
        <translation>уровень синусоиды, меандра и двухтонального сигнала симулятора на входе</translation>
    </message>
    <message>
        <source>waveform level</source>
        <translation>уровень сигнала</translation>
    </message>
    <message>
        <source>demodulation intermediate frequency bandwidth</source>
        <translation>полоса ПЧ демодуляции</translation>
    </message>
    <message>
        <source>single or continuous measurement</source>
        <translation>однократное или непрерывное измерение</translation>
    </message>
</context>
</TS>
