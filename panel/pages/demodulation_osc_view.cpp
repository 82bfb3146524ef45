/*
 * Draws one signal against time for a grid page and describes the measured value below it. One
 * table, indexed by trace type, supplies the title, trace name, smallest y span and value row, so
 * the set-up steps agree with each other. The content view is made before the plot that is placed
 * in it, and the y limit can be set only once there is a plot model. When a demodulated graph
 * stays blank, whyNoPoints compares the time window with the filter's settling time and words the
 * reason for the operator.
 */
#include "pages/demodulation_osc_view.h"

#include "base/funchelpers.h"
#include "base/unitscale.h"
#include "engine/instrumentmodel.h"
#include "pages/parameters_table.h"
#include "plots/markerstable.h"
#include "plots/oscplot.h"
#include "plots/plotmodel.h"

#include <logger.h>

#include <QCoreApplication>

#include <measureCore.h>

#include <stdexcept>

namespace {
// What differs between the time-domain kinds.
struct OscKind
{
    // Stays untranslated here because the table is built once; gridWidgetTitle looks the
    // translation up on each call.
    const char *title;     // context "QObject"
    const char *parameter; // the per-channel trace
    double minimumYRange;
    const char *valueName;
    int valueDecimals;
    const char *valueLabel; // context "DemodulationOscView"
};

// Applies to a trace type that has no row in the table.
constexpr double kDefaultMinimumYRange = 0.002;
// Decimals of the settling time told on the plot.
constexpr int kSettlingDecimals = 2;

// The enum's value is the row index, so the rows must follow the order of GraphTraceType: value 3
// gives the PM row with its 0.2 minimum span. A new trace type needs its row at the matching
// position. Values outside 0 to 4 give null, which callers have to check; a returned pointer stays
// valid because the table is static.
const OscKind *oscKind(GraphTraceType type)
{
    static const OscKind kinds[] = {
        {QT_TRANSLATE_NOOP("QObject", "Oscillogram"), "oscillogram", 0.002, "variance", 6,
         QT_TRANSLATE_NOOP("DemodulationOscView", "variance")},
        {QT_TRANSLATE_NOOP("QObject", "AM Demodulation"), "AM", 0.002, "AM_index", 2,
         QT_TRANSLATE_NOOP("DemodulationOscView", "Modulation index")},
        {QT_TRANSLATE_NOOP("QObject", "FM Demodulation"), "FM", 2.0, "FM_deviation", 2,
         QT_TRANSLATE_NOOP("DemodulationOscView", "Deviation")},
        {QT_TRANSLATE_NOOP("QObject", "PM Demodulation"), "PM", 0.2, "PM_deviation", 2,
         QT_TRANSLATE_NOOP("DemodulationOscView", "Deviation")},
        {QT_TRANSLATE_NOOP("QObject", "IQ signal"), "signal_Q", 0.002, "IQ_variance", 6,
         QT_TRANSLATE_NOOP("DemodulationOscView", "variance")},
    };
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(sizeof(kinds) / sizeof(kinds[0])))
        return nullptr;
    return &kinds[index];
}
} // namespace

DemodulationOscView::DemodulationOscView(ContentWidgetType contentType, GraphTraceType traceType,
                                         MarkerToolBarType markerToolBarType, GridWidgetType gridType,
                                         QWidget *parent)
    : GridWidgetBase(contentType, traceType, markerToolBarType, gridType, parent)
{
    setObjectName(QString("%1_%2_%3")
                      .arg("DemodulationOscView", contentWidgetTypeToString(contentType),
                           ModulationTypeName(traceType)));
}

double DemodulationOscView::minimumYRange(GraphTraceType traceType)
{
    const OscKind *kind = oscKind(traceType);
    return kind ? kind->minimumYRange : kDefaultMinimumYRange;
}

QString DemodulationOscView::widgetTitle() const
{
    return objectName();
}

AnnotatedPlot *DemodulationOscView::plot() const
{
    return m_plot;
}

// An unknown type throws here, while the other users of the table fall back to a default or change
// nothing.
QString DemodulationOscView::gridWidgetTitle() const
{
    const OscKind *kind = oscKind(m_graphTraceType);
    if (!kind)
        throw std::logic_error("unknown grid widget type");
    return QCoreApplication::translate("QObject", kind->title);
}

// Safe to call repeatedly: createContentView hands back the view already held in m_contentView, so
// callers share one widget.
QWidget *DemodulationOscView::gridWidget()
{
    m_contentView = createContentView();
    return m_contentView;
}

QWidget *DemodulationOscView::createContentView()
{
    if (m_contentView)
        return m_contentView;
    auto *view = new QWidget(m_parentWidget);
    view->setObjectName(QString("ContentWidget_%1").arg(objectName()));
    return view;
}

// Both pointers name the same object: m_oscPlot keeps the concrete type, m_plot is what plot()
// returns.
void DemodulationOscView::createPlot()
{
    m_oscPlot = new OscPlot(m_graphTraceType, m_contentView);
    m_plot = m_oscPlot;
}

void DemodulationOscView::setModelRange()
{
    if (funcHelpers::checkObjectNotNull(m_plotModel, LOGGER_LOCATION))
        m_plotModel->setMinimumYRange(minimumYRange(m_graphTraceType));
}

void DemodulationOscView::setParametersInfo()
{
    const OscKind *kind = oscKind(m_graphTraceType);
    if (!kind)
        return;
    setParamsModelInfo({{kind->valueName, kind->valueDecimals,
                         QCoreApplication::translate("DemodulationOscView", kind->valueLabel),
                         ParametersModel::kEngineUnit}});
}

void DemodulationOscView::configureParametersModel(ParametersModel *model)
{
    if (model)
        model->setParamsInfo(paramsInfo());
}

// For an unknown type m_parameterType keeps the value it had.
void DemodulationOscView::setParameterType()
{
    if (const OscKind *kind = oscKind(m_graphTraceType))
        m_parameterType = kind->parameter;
}

void DemodulationOscView::setModelToMarkersTable(MarkerToolBarModel *markerModel)
{
    if (m_markersTable)
        m_markersTable->setModel(markerModel);
}

void DemodulationOscView::updateParameters()
{
    if (m_parametersTable && m_parametersTable->model())
        m_parametersTable->model()->updateValues();
}

// An empty result means there is nothing to explain. That covers the plain oscillogram, which has
// no demodulation filter, a graph without its models, and a window that reaches past the settling
// part.
QString DemodulationOscView::whyNoPoints() const
{
    const bool demodulated = m_graphTraceType == AmTrace || m_graphTraceType == FmTrace ||
                             m_graphTraceType == PmTrace || m_graphTraceType == IqTrace;
    if (!demodulated || !m_model || !m_plotModel)
        return QString();
    // A setting that is missing or not a Double reads as 0.0, so the caller needs no separate
    // error path.
    const auto value = [this](const char *name) {
        const signalAnalyzer::SettingHolder setting = m_model->info(QString::fromLatin1(name));
        return setting && setting->state().type == signalAnalyzer::SettingState::Double
                   ? setting->state().doubleValue
                   : 0.0;
    };
    const double dT = value("dT");
    // With a settling time of 10 and a dT of 1, a window ending at 11 gets the notice and one
    // ending at 12 does not. The negated comparison below also turns away a settling time that is
    // not a number.
    const double settling =
        signalAnalyzer::MeasureCore::demodulationSettlingTime(value("T"), dT, value("IF_bandwidth"));
    // The window's last sample still within the settling part: nothing after it is shown.
    if (!(settling > 0.0) || m_plotModel->xHigh() > settling + dT)
        return QString();
    // The number and its unit kept on one line of the wrapped notice.
    const QString length = UnitScale(UnitSeconds, kSettlingDecimals)
                               .formatValue(settling)
                               .simplified()
                               .replace(QLatin1Char(' '), QChar::Nbsp);
    // The number goes in after the translation, because the text with %1 is the lookup key and a
    // translator may move the placeholder.
    return QCoreApplication::translate("DemodulationOscView",
                                       "No waveform: the time window lies within the demodulation "
                                       "filter's settling time, the first %1 of each record.")
        .arg(length);
}
