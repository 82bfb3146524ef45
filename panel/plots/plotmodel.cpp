#include "plots/plotmodel.h"

#include "base/funchelpers.h"
#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "mathHelpers.h"
#include "plots/annotatedplot.h"
#include "plots/irregular_plot_data.h"
#include "plots/itraceplot.h"
#include "plots/markertoolbarmodel.h"
#include "plots/regularplotdata.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct AxisNames
{
    const char *low;
    const char *high;
    const char *reference;
};

// By modulation type 0 .. 5.
const AxisNames axisNames[] = {
    {"F0", "F1", ""},
    {"AM_f0", "AM_f1", "AM_ref_level"},
    {"FM_f0", "FM_f1", "FM_ref_level"},
    {"PM_f0", "PM_f1", "PM_ref_level"},
    {"F0", "F1", ""},
    {"F0", "F1", ""},
};

const AxisNames *namesFor(GraphTraceType type)
{
    const int i = static_cast<int>(type);
    return (i >= 0 && i < 6) ? &axisNames[i] : nullptr;
}

} // namespace

PlotModel::PlotModel(InstrumentModel *instrumentModel) : m_instrumentModel(nullptr)
{
    setInstrumentModel(instrumentModel);
}

double PlotModel::settingValue(const QString &name) const
{
    if (!m_instrumentModel || name.isEmpty())
        return 0.0;
    const signalAnalyzer::SettingState state = m_instrumentModel->state(name);
    switch (state.type) {
    case signalAnalyzer::SettingState::Double:
        return state.doubleValue;
    case signalAnalyzer::SettingState::Long:
        return static_cast<double>(state.longValue);
    default:
        return 0.0;
    }
}

double PlotModel::xLow() const
{
    return settingValue(m_xLowName);
}

double PlotModel::xHigh() const
{
    return settingValue(m_xHighName);
}

double PlotModel::yLow() const
{
    return m_yLow;
}

double PlotModel::yHigh() const
{
    return m_yHigh;
}

int PlotModel::nsamplesMax() const
{
    return m_nsamplesMax;
}

double PlotModel::recordBinWidth() const
{
    // The spectra of the demodulated signals and the network analyser's sweeps come from
    // records of their own.
    if (m_modulationType != OscillogramTrace || !m_instrumentModel)
        return 0.0;
    // Asked of the engine: the record time follows the resolution bandwidth and the window.
    const signalAnalyzer::SettingHolder recordTime = m_instrumentModel->info(QStringLiteral("T"));
    if (!recordTime || recordTime->state().type != signalAnalyzer::SettingState::Double)
        return 0.0;
    const double seconds = recordTime->state().doubleValue;
    return seconds > 0.0 ? 1.0 / seconds : 0.0;
}

void PlotModel::setInstrumentModel(InstrumentModel *model)
{
    if (m_instrumentModel) {
        disconnect(m_instrumentModel, &InstrumentModel::unitsChanged, this, &PlotModel::onUnitsChanged);
        disconnect(m_instrumentModel, &InstrumentModel::settingsTaken, this, &PlotModel::onSettingsTaken);
    }
    m_instrumentModel = model;
    if (!model)
        return;
    connect(model, &InstrumentModel::unitsChanged, this, &PlotModel::onUnitsChanged, Qt::UniqueConnection);
    // Before the controls show the edits: the pictures of the run before them go at once.
    connect(model, &InstrumentModel::settingsTaken, this, &PlotModel::onSettingsTaken, Qt::UniqueConnection);
}

void PlotModel::onSettingsTaken()
{
    // The x range is asked of the engine: the one kept while the edits were on their way is
    // the former one, and the markers placed on the new trace go by it.
    if (m_instrumentModel) {
        for (const QString &name : {m_xLowName, m_xHighName})
            if (!name.isEmpty())
                m_instrumentModel->info(name);
    }
    followMeasurementRun();
}

void PlotModel::onUnitsChanged()
{
    if (!m_instrumentModel)
        return;
    // The traces of one plot share their scale, so the first one names it.
    for (const Trace &trace : qAsConst(m_traces)) {
        const std::string name = trace.subscription().name();
        if (name.empty())
            continue;
        m_instrumentModel->runReportingErrors(
            [&] { setParamScale(m_instrumentModel->parameterInfo(QString::fromStdString(name))); });
        return;
    }
}

InstrumentModel *PlotModel::instrumentModel() const
{
    return m_instrumentModel;
}

void PlotModel::onStart()
{
    resetData();
    // The plot empties its curves for the start: nothing read from them stays either.
    startPictures();
    m_resultWait.reset();
}

void PlotModel::resetSubscriptions() {}

void PlotModel::blockUpdates(bool block)
{
    m_updatesEnabled = !block;
}

void PlotModel::resetData()
{
    for (Trace &trace : m_traces)
        trace.resetData();
}

void PlotModel::resetYScale()
{
    m_yLow = m_defaultYLow;
    m_yHigh = m_defaultYHigh;
}

void PlotModel::setYlow(double value)
{
    if (value < m_yHigh)
        m_yLow = value;
}

void PlotModel::setYhigh(double value)
{
    if (value > m_yLow)
        m_yHigh = value;
}

void PlotModel::setYrange(double range)
{
    m_yLow = m_yHigh - range;
}

void PlotModel::setDefaultYRange(double low, double high)
{
    m_defaultYLow = low;
    m_defaultYHigh = high;
}

double PlotModel::defaultYLow() const
{
    return m_defaultYLow;
}

double PlotModel::defaultYHigh() const
{
    return m_defaultYHigh;
}

void PlotModel::setMinimumYRange(double range)
{
    m_minimumYRange = range;
}

double PlotModel::minimumYRange() const
{
    return m_minimumYRange;
}

void PlotModel::followMeasurementRun()
{
    // Every new run (a start, or a restart for any setting: span, resolution, window, level,
    // the simulator's signal) starts new pictures; results of earlier runs are dropped from the
    // moment it is seen, also those still queued.
    bool newRun = false;
    for (Trace &trace : m_traces)
        newRun = trace.followRun() || newRun;
    if (!newRun)
        return;
    startPictures();
    // The wait for a result starts again: what the record of the former run told is past.
    m_resultWait.reset();
}

void PlotModel::startPictures()
{
    for (Trace &trace : m_traces)
        trace.startPicture();
    m_newPicturesToDraw = true;
    emit pictureStarted();
}

bool PlotModel::updatePlotData(ITracePlot *plot)
{
    if (!m_updatesEnabled || !plot)
        return false;
    followMeasurementRun();
    const bool picturesStarted = std::exchange(m_newPicturesToDraw, false);
    // The engine starts the run for an edit before the GUI hears that it took it: results of
    // that run are taken once it has, or a new span's trace would stand on the former axis and
    // the markers would read it with the former record's bin width.
    if (m_instrumentModel && !m_instrumentModel->settingsWritten())
        return picturesStarted;
    bool received = false;
    InstrumentModel::runReportingErrors(m_instrumentModel, [&] {
        const QList<int> channels = m_traces.keys();
        for (int channel : channels) {
            auto it = m_traces.find(channel);
            if (it == m_traces.end())
                continue;
            if (it->updateData(it->series().get()))
                received = true;
        }
        if (!m_instrumentModel)
            return;
        // A single measurement ends with the record's progress, which tells every channel's
        // last result, not with one graph's last block: another channel's results may be on
        // their way.
        if (received)
            m_instrumentModel->setDataAccepted();
    });
    m_resultWait.tick(runResultAwaited(), m_instrumentModel ? m_instrumentModel->runProgress() : -1);
    return received || picturesStarted;
}

bool PlotModel::addTrace(ITracePlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                         int channel, const QColor &color)
{
    if (!funcHelpers::checkObjectNotNull(plot, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(markerModel, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(m_instrumentModel, LOGGER_LOCATION))
        return false;
    return m_instrumentModel->runReportingErrors([&] {
        const std::string id = parameterId.toStdString();
        if (m_instrumentModel->plotHasSubscription(plot, id, channel))
            return false;
        signalAnalyzer::SubscriptionOrder order = m_instrumentModel->subscribeDataForPlot(plot, id, channel);
        if (!order.isOk())
            return false;
        // Enabled by the view when it is shown.
        order.setEnabled(false);
        const signalAnalyzer::ParameterInfo info = m_instrumentModel->parameterInfo(parameterId);
        // A page shown again makes its traces anew: they hold as its side bar shows, where the
        // parameter offers that hold.
        const std::vector<std::string> holds = info.availableHolds();
        if (std::find(holds.cbegin(), holds.cend(), m_holdType.toStdString()) != holds.cend())
            order.setHold(m_holdType.toStdString());
        std::shared_ptr<IPlotData> data;
        if (info.isParameterY())
            data = std::make_shared<RegularPlotData>();
        else
            data = std::make_shared<IrregularPlotData>();
        // It takes up the run the engine is in: the pictures of the others stay.
        m_traces.insert(channel, Trace(order, data))->followRun();
        setParamScale(info);
        if (nsamplesMax() != 0)
            data->alloc(static_cast<unsigned>(nsamplesMax()));

        QColor curveColor = color;
        if (!curveColor.isValid())
            curveColor = plot->spareCurveColor();
        if (!curveColor.isValid())
            curveColor = m_instrumentModel->channelColor(plot->curveCount());
        // A stored trace may bring the colour of the other theme.
        curveColor = AnnotatedPlot::readableCurveColor(curveColor);

        plot->addData(data, channel, curveColor, channel == m_instrumentModel->activeChannel());
        plot->addTraceInfo(channel, info, curveColor, order);
        markerModel->addCurve(channel, data.get(), false);
        return true;
    });
}

bool PlotModel::removeTrace(ITracePlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                            int channel)
{
    if (!funcHelpers::checkObjectNotNull(plot, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(markerModel, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(m_instrumentModel, LOGGER_LOCATION))
        return false;
    return m_instrumentModel->runReportingErrors([&] {
        const std::string id = parameterId.toStdString();
        if (!m_instrumentModel->plotHasSubscription(plot, id, channel))
            return false;
        m_instrumentModel->unsubscribeDataForPlot(plot, id, channel);
        markerModel->removeCurve(channel);
        if (!plot->removeData(channel)) {
            Logger::instance().critical(QString("Failed to remove plot data for chan %1").arg(channel),
                                        LOGGER_LOCATION);
        }
        return m_traces.remove(channel) > 0;
    });
}

bool PlotModel::updateTrace(ITracePlot *plot, const QString &oldParameterId, const QString &newParameterId,
                            const QColor &color, int channel)
{
    if (!funcHelpers::checkObjectNotNull(plot, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(m_instrumentModel, LOGGER_LOCATION))
        return false;
    auto it = m_traces.find(channel);
    if (it == m_traces.end()) {
        Logger::instance().critical(QString("No trace found for channel %1").arg(channel), LOGGER_LOCATION);
        return false;
    }
    return m_instrumentModel->runReportingErrors([&] {
        if (oldParameterId != newParameterId) {
            m_instrumentModel->unsubscribeDataForPlot(plot, oldParameterId.toStdString(), channel);
            it->setSubscription(
                m_instrumentModel->subscribeDataForPlot(plot, newParameterId.toStdString(), channel));
        }
        if (!plot->updateData(channel, color)) {
            Logger::instance().critical(QString("Failed to update plot data for chan %1").arg(channel),
                                        LOGGER_LOCATION);
        }
        const signalAnalyzer::ParameterInfo info = m_instrumentModel->parameterInfo(newParameterId);
        if (!plot->updateTraceInfo(channel, info, color, it->subscription())) {
            Logger::instance().critical(QString("Failed to update trace info data for chan %1").arg(channel),
                                        LOGGER_LOCATION);
        }
        setParamScale(info);
        return true;
    });
}

void PlotModel::setActive(bool active)
{
    for (Trace &trace : m_traces)
        trace.setEnabled(active);
    m_resultWait.reset();
}

bool PlotModel::runResultAwaited() const
{
    for (const Trace &trace : m_traces) {
        if (trace.enabled() && !trace.runAnswered())
            return true;
    }
    return false;
}

bool PlotModel::isActive() const
{
    for (const Trace &trace : m_traces) {
        if (trace.enabled())
            return true;
    }
    return false;
}

void PlotModel::onHolderChanged(const QString &hold)
{
    m_holdType = hold;
    bool reported = false;
    for (Trace &trace : m_traces) {
        // A hold that one parameter does not offer must not keep it from the others, and the
        // operator hears of it once for all traces: more than the one reporting helper does.
        try {
            trace.setHoldType(hold);
        } catch (...) {
            if (!reported && m_instrumentModel)
                m_instrumentModel->setInstrError();
            reported = true;
        }
    }
}

void PlotModel::setXlowParameterName(const QString &name)
{
    m_xLowName = name;
}

void PlotModel::setXhighParameterName(const QString &name)
{
    m_xHighName = name;
}

void PlotModel::setYunitScale(UnitScale scale)
{
    m_yUnitScale = scale;
}

UnitScale PlotModel::yUnitScale() const
{
    if (m_yUnitScale.isOk())
        return m_yUnitScale;
    switch (static_cast<int>(m_modulationType)) {
    case 1:
    case 2:
    case 3:
        return UnitScale(tr("dB"), 3);
    case 0:
    case 4:
    case 5:
        return UnitScale(UnitDbm, 3);
    default:
        return UnitScale();
    }
}

QString PlotModel::unitName() const
{
    return m_yUnitScale.isOk() ? m_yUnitScale.unitName() : m_unitText;
}

bool PlotModel::updateControl()
{
    if (m_refLevelSetting.isEmpty() || !m_instrumentModel)
        return false;
    const signalAnalyzer::SettingHolder holder = m_instrumentModel->info(m_refLevelSetting);
    const auto *setting = holder.get<signalAnalyzer::SettingDouble>();
    if (!setting)
        return false;
    setYhigh(referenceLevelAsY(setting->value()));
    return true;
}

QString PlotModel::yRangeUnit() const
{
    return m_engineUnit;
}

void PlotModel::keepYRange(double low, double high, const QString &unit)
{
    if (!(low < high) || !std::isfinite(low) || !std::isfinite(high))
        return;
    if (!m_engineUnit.isEmpty()) {
        // The traces are there: the range applies now when it is of their unit.
        if (unit == m_engineUnit) {
            m_yLow = low;
            m_yHigh = high;
        }
        return;
    }
    m_keptYRange = {true, low, high, unit};
}

bool PlotModel::savedYRange(double &low, double &high, QString &unit) const
{
    if (!m_engineUnit.isEmpty()) {
        low = m_yLow;
        high = m_yHigh;
        unit = m_engineUnit;
        return true;
    }
    if (!m_keptYRange.valid)
        return false;
    low = m_keptYRange.low;
    high = m_keptYRange.high;
    unit = m_keptYRange.unit;
    return true;
}

double PlotModel::referenceLevelAsY(double level) const
{
    return levelUnits::convert(levelUnits::LevelUnit::Dbm, levelUnits::levelUnitOf(m_unitText), level);
}

double PlotModel::yAsReferenceLevel(double y) const
{
    return levelUnits::convert(levelUnits::levelUnitOf(m_unitText), levelUnits::LevelUnit::Dbm, y);
}

bool PlotModel::applyReferenceLevel(double level)
{
    if (m_refLevelSetting.isEmpty())
        return false;
    const double top = referenceLevelAsY(level);
    if (!std::isfinite(top))
        return false;
    if (!(m_yLow < top))
        m_yLow = top - (m_yHigh - m_yLow);
    m_yHigh = top;
    return true;
}

void PlotModel::setModulationType(GraphTraceType type)
{
    m_modulationType = type;
}

QString PlotModel::xLowName() const
{
    const AxisNames *names = namesFor(m_modulationType);
    return names ? QString(names->low) : QString();
}

QString PlotModel::xHighName() const
{
    const AxisNames *names = namesFor(m_modulationType);
    return names ? QString(names->high) : QString();
}

QString PlotModel::xReferenceName() const
{
    const AxisNames *names = namesFor(m_modulationType);
    return names ? QString(names->reference) : QString();
}

void PlotModel::setRefLevelSetting(const QString &name)
{
    m_refLevelSetting = name;
}

double PlotModel::yScaleFactor() const
{
    return UnitScale::factor(m_yUnitOrder);
}

const Trace *PlotModel::trace(int channel) const
{
    auto it = m_traces.constFind(channel);
    return it == m_traces.constEnd() ? nullptr : &it.value();
}

void PlotModel::setParamScale(const signalAnalyzer::ParameterInfo &info)
{
    const QString scale = satr(info.scale());
    const QString unit = satr(info.unitY());
    const double low = info.yMin();
    const double high = info.yMax();
    // The same parameter again (a trace added back when its page is shown): the operator's
    // range stays.
    if (scale == m_scaleText && unit == m_unitText && signalAnalyzer::isEqualFloating(low, m_catalogueYLow) &&
        signalAnalyzer::isEqualFloating(high, m_catalogueYHigh))
        return;
    const QString previousUnit = m_unitText;
    const double previousLow = m_yLow;
    m_catalogueYLow = low;
    m_catalogueYHigh = high;
    m_scaleText = scale;
    m_unitText = unit;
    const QString formerUnit = std::exchange(m_engineUnit, QString::fromStdString(info.unitY()));
    m_yUnitScale = UnitScale(unit, 3);
    m_yLow = m_defaultYLow = low;
    m_yHigh = m_defaultYHigh = high;
    // A linear level axis in volts or watts starts at zero: the catalogue's floor (its lowest
    // dBm in that unit) is no bound an operator reads, and would label the axis's foot.
    const levelUnits::LevelUnit level = levelUnits::levelUnitOf(unit);
    if ((level == levelUnits::LevelUnit::Volt || level == levelUnits::LevelUnit::Watt) && m_yLow > 0.0)
        m_yLow = 0.0;
    const bool keptRange =
        m_keptYRange.valid && m_keptYRange.unit == m_engineUnit && m_keptYRange.low < m_keptYRange.high;
    if (keptRange) {
        m_yLow = m_keptYRange.low;
        m_yHigh = m_keptYRange.high;
    }
    m_keptYRange.valid = false;
    // A level plot's top stays at the reference level, whatever unit shows it.
    if (m_instrumentModel && !m_refLevelSetting.isEmpty()) {
        const signalAnalyzer::SettingState level = m_instrumentModel->state(m_refLevelSetting);
        if (level.type == signalAnalyzer::SettingState::Double)
            applyReferenceLevel(level.doubleValue);
    }
    if (!keptRange)
        carryYLow(previousUnit, previousLow);
    fixYscaleUnitOrder();
    emit yUnitChanged(unit, m_yUnitOrder);
    // The pictures hold levels of the former unit.
    if (!formerUnit.isEmpty() && formerUnit != m_engineUnit)
        startPictures();
}

void PlotModel::carryYLow(const QString &previousUnit, double previousLow)
{
    if (previousUnit == m_unitText)
        return;
    const std::function<double(double)> convert = levelUnits::levelConversion(previousUnit, m_unitText);
    if (!convert)
        return;
    // The foot of a linear axis stands for the level it was taken for, while it stays the foot.
    const double footLevel = std::exchange(m_footLevel, NAN);
    double low = m_yLow;
    if (levelUnits::levelUnitOf(previousUnit) == levelUnits::LevelUnit::Dbm) {
        low = convert(previousLow);
        // Far below the top a level is the foot of a linear axis, which reads 0 (-80 dBm
        // under a top of 10 mW).
        if (low < footShare * m_yHigh) {
            low = 0.0;
            m_footLevel = previousLow;
        }
    } else if (previousLow > 0.0) {
        low = convert(previousLow);
    } else if (std::isfinite(footLevel)) {
        m_footLevel = footLevel;
        if (levelUnits::levelUnitOf(m_unitText) == levelUnits::LevelUnit::Dbm)
            low = footLevel;
    }
    // Otherwise a foot set in volts or watts stands for no level: in dBm the axis starts at
    // its floor.
    if (std::isfinite(low) && low < m_yHigh)
        m_yLow = low;
}

void PlotModel::fixYscaleUnitOrder()
{
    m_yUnitOrder = 0;
    QString unit;
    m_yUnitScale.valueUnit(std::max(std::fabs(yLow()), std::fabs(yHigh())), unit, m_yUnitOrder);
}
