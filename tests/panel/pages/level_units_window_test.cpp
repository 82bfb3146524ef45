// Levels on the main window's spectrum page, measuring on the engine's simulator, across the
// amplitude units the settings page offers: the top of the level axis typed in one unit is the
// same level in every other (or it is bounded at entry, and the operator is told so), and every
// reading of a level (the markers table, the plot's corner, the results line under the plot,
// the side bar's reference level) keeps four significant digits, with the prefix of its
// magnitude; a logarithmic axis takes on the level spectra alone and keeps the bottom it was set
// to.
#include "amplitude_unit.h"
#include "mainwindowroad.h"
#include "marker_tool_bar_action.h"
#include "qtwaits.h"

#include "base/gridwidgettype.h"
#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "base/translationloader.h"
#include "base/unitscale.h"
#include "chartpane.h"
#include "controls/doublespinbox.h"
#include "controls/doublespinboxsetting.h"
#include "controls/drivewidget.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_base.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "pages/phase_noise_content_view.h"
#include "pages/phase_noise_view.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markerstable.h"
#include "plots/markertoolbarmodel.h"
#include "plots/measurementstable.h"
#include "plots/plotmodelinterface.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace {

using levelUnits::LevelUnit;

// A level reading as the operator reads it: "  20.00 pW", "-77.000 dBm".
struct LevelReading
{
    bool read = false;
    double value = 0.0; // in the unit without prefix
    int digits = 0;     // significant digits of its number
};

LevelReading readLevel(const QString &text, const AmplitudeUnit &unit)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    LevelReading reading;
    if (parts.size() != 2)
        return reading;
    bool number = false;
    const double shown = parts[0].toDouble(&number);
    const QString prefixed = parts[1];
    const bool unitKnown = unit.level == LevelUnit::Dbm
                               ? prefixed == QLatin1String("dBm")
                               : prefixed.endsWith(QLatin1String(unit.text)) &&
                                     (prefixed == QLatin1String(unit.text) ||
                                      UnitScale(QLatin1String(unit.text), 3).factorOrder(prefixed) != 0);
    if (!number || !unitKnown)
        return reading;
    reading.read = true;
    const int order =
        unit.level == LevelUnit::Dbm ? 0 : UnitScale(QLatin1String(unit.text), 3).factorOrder(prefixed);
    reading.value = shown * std::pow(10.0, order);
    QString digits = parts[0];
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    reading.digits = digits.size();
    return reading;
}

class LevelUnitsWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        setPowerUnitOption(dbmUnit.option);
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(measuresOnTheSpectrum(*window));
        IContentWidget *page = window->collection().page(SpectrumContent);
        ASSERT_NE(page, nullptr);
        spectrum = dynamic_cast<PanoramaView *>(
            static_cast<GridView *>(page->widget())->getWidget(SpectrumPanoramaGrid));
        ASSERT_NE(spectrum, nullptr);
        plot = spectrum->plot();
        ASSERT_TRUE(waitForTicks(2));
    }
    void TearDown() override
    {
        closeWindow(window);
        setPowerUnitOption(dbmUnit.option);
    }

    bool waitForTicks(int count)
    {
        QSignalSpy ticks(window->collection().driveWidget(), &DriveWidget::updateSignal);
        return testsupport::processEventsUntil([&] { return ticks.count() >= count; });
    }
    // The settings page's amplitude unit box, as the operator picks an entry, and back to the
    // spectrum page, whose level axis then reads in that unit.
    bool chooseUnit(const AmplitudeUnit &unit)
    {
        return chooseAmplitudeUnit(*window, unit.option,
                                   [&] { return plot->yAxisMaxDoubleSpinBox()->unitType() == unit.type; });
    }
    double axisTop() const
    {
        double low = 0.0;
        double high = 0.0;
        plot->axisScale(QwtPlot::yLeft, low, high);
        return high;
    }
    double axisBottom() const
    {
        double low = 0.0;
        double high = 0.0;
        plot->axisScale(QwtPlot::yLeft, low, high);
        return low;
    }
    // The side bar's "axis type" box of the spectrum's level axis: "log" or "lin".
    QComboBox *axisTypeBox() const
    {
        QWidget *sideBar = window->collection().page(SpectrumContent)->settingsWidget();
        for (auto *box : sideBar->findChildren<QComboBox *>()) {
            if (box->count() == 2 && box->itemText(0) == QLatin1String("log"))
                return box;
        }
        return nullptr;
    }
    // Levels in watts on a logarithmic axis, as the operator picks them: the settings page's unit,
    // then "log" in the side bar's "axis type". That box, or null.
    QComboBox *logarithmicAxisInWatts()
    {
        QComboBox *axisType = chooseUnit(wattUnit) ? axisTypeBox() : nullptr;
        if (!axisType)
            return nullptr;
        axisType->setCurrentIndex(0);
        return waitForTicks(2) ? axisType : nullptr;
    }
    // The plot of a page's graph, the phase-noise page's own included.
    AnnotatedPlot *plotOf(ContentWidgetType type, GridWidgetType graph) const
    {
        IContentWidget *page = window->collection().page(type);
        if (auto *phaseNoise = dynamic_cast<PhaseNoiseView *>(page))
            return phaseNoise->contentView()->plot();
        auto *grid = page ? qobject_cast<GridView *>(page->widget()) : nullptr;
        auto *view = grid ? dynamic_cast<GridWidgetBase *>(grid->getWidget(graph)) : nullptr;
        return view ? view->plot() : nullptr;
    }
    // The reference level the engine keeps, in the unit.
    double referenceLevelIn(const AmplitudeUnit &unit)
    {
        return levelUnits::fromDbm(unit.level, engineValue(*window, "ref_level"));
    }
    void trigger(const char *text)
    {
        QAction *button = markerToolBarAction(spectrum->markerToolBar(), text);
        ASSERT_NE(button, nullptr) << "no action " << text;
        button->trigger();
    }

    // A level as a reading shows it: in the unit, with four significant digits, the same level to
    // its last digit.
    static void expectLevelReading(const QString &text, double value, const AmplitudeUnit &unit,
                                   const char *where)
    {
        const LevelReading reading = readLevel(text, unit);
        EXPECT_TRUE(reading.read) << where << ": \"" << text.toStdString() << "\"";
        EXPECT_GE(reading.digits, 4) << where << ": \"" << text.toStdString() << "\"";
        EXPECT_NEAR(reading.value, value,
                    std::abs(value) * 1e-3 + (unit.level == LevelUnit::Dbm ? 1e-3 : 0.0))
            << where << ": \"" << text.toStdString() << "\"";
    }
    // The plot's corner as it is drawn: a row of each of the two markers, "1 : 58.000 MHz
    // 2.500 mW", its number first and its level last.
    void expectCornerReadings(const MarkerToolBarModel &markers, const AmplitudeUnit &unit) const
    {
        const QStringList corner = plot->measurementsTable()->text().text().split(QLatin1Char('\n'));
        for (int row = 0; row < 2; ++row) {
            const QStringList words = corner.value(row).simplified().split(QLatin1Char(' '));
            ASSERT_GE(words.size(), 4) << corner.value(row).toStdString();
            const int slot = words[0].toInt() - 1;
            ASSERT_TRUE(slot == 0 || slot == 1) << corner.value(row).toStdString();
            expectLevelReading(words.mid(words.size() - 2).join(QLatin1Char(' ')),
                               markers.markers().at(static_cast<size_t>(slot)).value().y(), unit,
                               "plot corner");
        }
    }

    enum class Box { Bottom, Top, Reference };
    struct TypedLevel
    {
        AmplitudeUnit unit; // the plot's
        Box box;
        const char *typed;
        double dbm; // the level taken
        bool bounded;
    };
    // Each entry typed into its box: the level taken, and a word to the operator only where the
    // entry was bounded.
    void expectLevelsTyped(const std::vector<TypedLevel> &entries)
    {
        DoubleSpinBoxSetting *reference = editorOf(*window, SpectrumContent, "ref_level");
        ASSERT_NE(reference, nullptr);
        for (const TypedLevel &e : entries) {
            SCOPED_TRACE(std::string(e.unit.text) + ", typed " + e.typed);
            ASSERT_TRUE(chooseUnit(e.unit));
            DoubleSpinBox *box = e.box == Box::Bottom ? plot->yAxisMinDoubleSpinBox()
                                 : e.box == Box::Top
                                     ? static_cast<DoubleSpinBox *>(plot->yAxisMaxDoubleSpinBox())
                                     : reference;
            // The side bar shows the level in the new unit too.
            ASSERT_TRUE(
                testsupport::processEventsUntil([&] { return reference->unitType() == e.unit.type; }));
            QToolTip::hideText();
            box->setFocus();
            typeInto(box, QString::fromUtf8(e.typed));
            const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
            ASSERT_TRUE(testsupport::settingsWritten(*window->collection().model()));
            QCoreApplication::processEvents();
            const double taken = e.box == Box::Bottom ? levelUnits::toDbm(e.unit.level, axisBottom())
                                 : e.box == Box::Top  ? levelUnits::toDbm(e.unit.level, axisTop())
                                                      : engineValue(*window, "ref_level");
            // The axis keeps three significant digits of a bottom in volts or watts.
            const bool rounded = e.box == Box::Bottom && e.unit.level != LevelUnit::Dbm;
            EXPECT_NEAR(taken, e.dbm, rounded ? 0.05 : 0.01) << box->text().toStdString();
            if (e.box != Box::Bottom) {
                EXPECT_NEAR(engineValue(*window, "ref_level"), e.dbm, 0.01) << "the engine's level";
            }
            const QString said =
                QCoreApplication::translate("DoubleSpinBox", "\"%1\" is out of range; the value is %2")
                    .arg(QString::fromUtf8(e.typed), box->text().trimmed());
            EXPECT_EQ(told.toStdString(), e.bounded ? said.toStdString() : std::string());
        }
    }

    std::unique_ptr<MainWindow> window;
    PanoramaView *spectrum = nullptr;
    AnnotatedPlot *plot = nullptr;
};

// The top of the level axis is the reference level. Typed in one unit (in the prefix of the unit
// label), it is the level the engine keeps, or the nearest one it can keep with a word to the
// operator; in the next unit the top is that same level.
TEST_F(LevelUnitsWindowTest, AxisTopTypedInOneUnitIsTheSameLevelInTheNext)
{
    const struct
    {
        AmplitudeUnit from;
        AmplitudeUnit to;
        const char *typed;
        bool bounded; // beyond the reference level's range (-50 .. +20 dBm)
    } cases[] = {
        {wattUnit, dbmUnit, "1000", true}, // 1 W, once taken by the axis while the engine kept 100 mW
        {wattUnit, voltUnit, "50", false}, {voltUnit, wattUnit, "1", false},
        {voltUnit, dbmUnit, "3", true},    {dbmUnit, wattUnit, "-60", true},
        {dbmUnit, wattUnit, "-30", false}, {dbmUnit, voltUnit, "25", true},
        {wattUnit, dbmUnit, "2", false},   {wattUnit, voltUnit, "0.01", false}, // 10 mkW, typed in mW
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from.text) + " -> " + c.to.text + ", typed " + c.typed);
        ASSERT_TRUE(chooseUnit(c.from));
        DoubleSpinBoxSetting *top = plot->yAxisMaxDoubleSpinBox();
        QToolTip::hideText();
        top->setFocus();
        const QString typed = QStringLiteral("%1 %2").arg(QLatin1String(c.typed), plot->unitLabelText());
        typeInto(top, typed);
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        ASSERT_TRUE(testsupport::settingsWritten(*window->collection().model()));
        QCoreApplication::processEvents();

        // What the axis shows is the level the engine keeps.
        const double kept = referenceLevelIn(c.from);
        EXPECT_NEAR(axisTop() / kept, 1.0, 1e-3) << "axis top " << axisTop() << ", engine " << kept;
        EXPECT_NEAR(top->value() / kept, 1.0, 1e-3) << top->text().toStdString();
        // In the prefix of its magnitude, as the unit label beside it says.
        const double shown = std::abs(top->text().section(QLatin1Char(' '), 0, 0).toDouble());
        EXPECT_TRUE(top->text().endsWith(QLatin1Char(' ') + plot->unitLabelText()))
            << top->text().toStdString();
        if (c.from.level != LevelUnit::Dbm) {
            EXPECT_TRUE(shown >= 1.0 && shown < 1000.0)
                << top->text().toStdString() << " " << plot->unitLabelText().toStdString();
        }
        if (c.bounded) {
            // Both with their prefixes: the label's may change.
            EXPECT_EQ(told.toStdString(), QStringLiteral("\"%1\" is out of range; the value is %2")
                                              .arg(typed, top->text().trimmed())
                                              .toStdString());
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        }

        const double level = levelUnits::toDbm(c.from.level, axisTop());
        ASSERT_TRUE(chooseUnit(c.to));
        const double expected = levelUnits::fromDbm(c.to.level, level);
        EXPECT_TRUE(testsupport::processEventsUntil([&] {
            return std::abs(axisTop() / expected - 1.0) < 1e-3;
        })) << "axis top "
            << axisTop() << " " << plot->unitLabelText().toStdString() << ", wanted " << expected;
        EXPECT_NEAR(referenceLevelIn(c.to) / expected, 1.0, 1e-3);
    }
}

// The bottom of the level axis typed in one unit is the same level in the next units, and back
// in the first one it is the operator's bottom again. A level far below the top is the foot of
// a linear axis in volts or watts, 0 (-80 dBm under +20 dBm), and that level again in dBm; a
// foot set in volts or watts stands for no level, and in dBm the axis starts at its floor.
TEST_F(LevelUnitsWindowTest, AxisBottomIsTheSameLevelInEveryUnit)
{
    const struct
    {
        AmplitudeUnit from;
        const char *typed;
        AmplitudeUnit through[2];
        bool foot; // in volts and watts
    } cases[] = {
        {dbmUnit, "-80", {wattUnit, voltUnit}, true},
        {dbmUnit, "-5", {voltUnit, wattUnit}, false},
        {wattUnit, "10 mW", {dbmUnit, voltUnit}, false}, // under a top of 100 mW
        {voltUnit, "0.5", {wattUnit, dbmUnit}, false},   // volts
    };
    DoubleSpinBoxSetting *reference = editorOf(*window, SpectrumContent, "ref_level");
    ASSERT_NE(reference, nullptr);
    typeInto(reference, QStringLiteral("20"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from.text) + ", typed " + c.typed);
        ASSERT_TRUE(chooseUnit(c.from));
        DoubleSpinBox *bottom = plot->yAxisMinDoubleSpinBox();
        typeInto(bottom, QString::fromLatin1(c.typed));
        const double level = levelUnits::toDbm(c.from.level, axisBottom());
        ASSERT_NEAR(axisBottom(), bottom->value(), std::abs(bottom->value()) * 1e-3);
        for (const AmplitudeUnit &unit : c.through) {
            ASSERT_TRUE(chooseUnit(unit)) << unit.text;
            if (c.foot && unit.level != LevelUnit::Dbm) {
                EXPECT_EQ(axisBottom(), 0.0) << unit.text;
            } else {
                EXPECT_NEAR(levelUnits::toDbm(unit.level, axisBottom()), level, 0.01)
                    << unit.text << ": bottom " << axisBottom();
            }
        }
        ASSERT_TRUE(chooseUnit(c.from));
        EXPECT_NEAR(levelUnits::toDbm(c.from.level, axisBottom()), level, 0.01) << "bottom " << axisBottom();
    }

    ASSERT_TRUE(chooseUnit(wattUnit));
    typeInto(plot->yAxisMinDoubleSpinBox(), QStringLiteral("0"));
    ASSERT_EQ(axisBottom(), 0.0);
    ASSERT_TRUE(chooseUnit(dbmUnit));
    EXPECT_DOUBLE_EQ(axisBottom(), -100.0) << "the floor of the spectrum's level axis";
}

// A bottom at or above the top, which is the reference level, would become a top the engine
// never takes (1 W on the axis while the engine keeps 1 mW, read as 223.6 mV in volts): the
// entry is refused and the operator told.
TEST_F(LevelUnitsWindowTest, AxisBottomTypedAtOrAboveTheTopIsRefusedAndTold)
{
    const struct
    {
        AmplitudeUnit unit;
        const char *typed; // the top is 0 dBm
        AmplitudeUnit next;
    } cases[] = {
        {wattUnit, "1000 mW", voltUnit},
        {dbmUnit, "10", wattUnit},
        {dbmUnit, "0", voltUnit}, // at the top
        {voltUnit, "300 mV", dbmUnit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.unit.text) + ", typed " + c.typed);
        ASSERT_TRUE(chooseUnit(c.unit));
        DoubleSpinBox *bottom = plot->yAxisMinDoubleSpinBox();
        DoubleSpinBoxSetting *top = plot->yAxisMaxDoubleSpinBox();
        const double bottomBefore = axisBottom();
        const double topBefore = axisTop();
        ASSERT_NEAR(levelUnits::toDbm(c.unit.level, topBefore), engineValue(*window, "ref_level"), 0.01);
        QToolTip::hideText();
        bottom->setFocus();
        typeInto(bottom, QString::fromLatin1(c.typed));
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        ASSERT_TRUE(testsupport::settingsWritten(*window->collection().model()));
        QCoreApplication::processEvents();

        EXPECT_EQ(axisBottom(), bottomBefore);
        EXPECT_EQ(axisTop(), topBefore);
        EXPECT_NEAR(engineValue(*window, "ref_level"), levelUnits::toDbm(c.unit.level, topBefore), 0.01)
            << "the engine's level";
        EXPECT_NEAR(bottom->value(), bottomBefore,
                    std::max(std::abs(bottomBefore), std::abs(topBefore)) * 1e-3)
            << bottom->text().toStdString();
        // The entry as the box read it, the top and the bottom kept, each with its unit.
        const QString entry = QStringLiteral("\"%1").arg(QString::fromLatin1(c.typed).section(' ', 0, 0));
        const QString topNamed =
            QStringLiteral("\" is not below the axis top, %1; ").arg(top->text().trimmed());
        const QString bottomKept = QStringLiteral("the bottom stays %1").arg(bottom->text().trimmed());
        EXPECT_TRUE(told.startsWith(entry) && told.contains(topNamed) && told.endsWith(bottomKept))
            << told.toStdString();

        // The level the engine keeps is the top in the next unit as well.
        const double level = levelUnits::toDbm(c.unit.level, topBefore);
        ASSERT_TRUE(chooseUnit(c.next));
        EXPECT_TRUE(testsupport::processEventsUntil([&] {
            return std::abs(levelUnits::toDbm(c.next.level, axisTop()) - level) < 0.01;
        })) << "axis top "
            << axisTop() << " " << plot->unitLabelText().toStdString() << ", wanted " << level << " dBm";
    }
}

// A top typed at or below the bottom was once taken as the bottom, and the bottom the operator
// had set became the top and so the reference level the engine keeps, without a word: the entry
// is refused and told, as a bottom typed at or above the top is, and the engine keeps its level.
TEST_F(LevelUnitsWindowTest, AxisTopTypedAtOrBelowTheBottomIsRefusedAndTold)
{
    const struct
    {
        AmplitudeUnit unit;
        const char *bottom; // typed first; the top is 0 dBm
        const char *typed;
    } cases[] = {
        {dbmUnit, "-10", "-20"},
        {dbmUnit, "-10", "-10"},        // at the bottom
        {voltUnit, "100 mV", "50 mV"},  // under a top of 223.6 mV
        {wattUnit, "0.5 mW", "0.2 mW"}, // under a top of 1 mW
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.unit.text) + ", bottom " + c.bottom + ", typed " + c.typed);
        ASSERT_TRUE(chooseUnit(c.unit));
        DoubleSpinBox *bottom = plot->yAxisMinDoubleSpinBox();
        DoubleSpinBoxSetting *top = plot->yAxisMaxDoubleSpinBox();
        typeInto(bottom, QString::fromLatin1(c.bottom));
        const double bottomBefore = axisBottom();
        const double topBefore = axisTop();
        ASSERT_NEAR(bottomBefore, bottom->value(), std::abs(bottomBefore) * 1e-3);
        const double level = engineValue(*window, "ref_level");
        ASSERT_NEAR(levelUnits::toDbm(c.unit.level, topBefore), level, 0.01);
        QToolTip::hideText();
        top->setFocus();
        typeInto(top, QString::fromLatin1(c.typed));
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        ASSERT_TRUE(testsupport::settingsWritten(*window->collection().model()));
        QCoreApplication::processEvents();

        EXPECT_EQ(axisBottom(), bottomBefore);
        EXPECT_EQ(axisTop(), topBefore);
        EXPECT_NEAR(engineValue(*window, "ref_level"), level, 0.01) << "the engine's level";
        EXPECT_NEAR(top->value(), topBefore, std::abs(topBefore) * 1e-3) << top->text().toStdString();
        // The entry as the box read it, the bottom and the top kept, each with its unit.
        const QString entry = QStringLiteral("\"%1").arg(QString::fromLatin1(c.typed).section(' ', 0, 0));
        const QString bottomNamed = QStringLiteral(" %1\" is not above the axis bottom, %2; ")
                                        .arg(plot->unitLabelText(), bottom->text().trimmed());
        const QString topKept = QStringLiteral("the top stays %1").arg(top->text().trimmed());
        EXPECT_TRUE(told.startsWith(entry) && told.contains(bottomNamed) && told.endsWith(topKept))
            << told.toStdString();
    }
}

// A level typed with its unit into any level box (the axis's bottom and top, the side bar's
// reference level) is taken in whatever unit the plot shows, dBm, V or W with any prefix, as a
// number typed without a unit is read in the unit without a prefix; a top beyond the reference
// level's range is bounded and told.
TEST_F(LevelUnitsWindowTest, ALevelTypedWithAnyLevelUnitIsTakenByEveryLevelBox)
{
    expectLevelsTyped({
        {dbmUnit, Box::Bottom, "-90 dBm", -90.0, false},
        {wattUnit, Box::Top, "1 W", 20.0, true},
        {wattUnit, Box::Top, "-10 dBm", -10.0, false},
        {voltUnit, Box::Bottom, "-60 dBm", -60.0, false},
        {dbmUnit, Box::Top, "100 mV", -6.9897, false},
        {voltUnit, Box::Top, "1 mW", 0.0, false},
        {wattUnit, Box::Bottom, "1 nW", -60.0, false},
        {wattUnit, Box::Top, "0.05", 16.9897, false},     // watts
        {voltUnit, Box::Bottom, "0.01", -26.9897, false}, // volts
        {dbmUnit, Box::Top, "-20", -20.0, false},
        {wattUnit, Box::Reference, "-20 dBm", -20.0, false},
        {dbmUnit, Box::Reference, "10 mW", 10.0, false},
        {voltUnit, Box::Reference, "0.1", -6.9897, false},
    });
}

// In Russian, as the Russian program shows the units.
TEST_F(LevelUnitsWindowTest, ALevelTypedWithAnyLevelUnitIsTakenByEveryLevelBoxInRussian)
{
    TranslationLoader::instance()->load(QStringLiteral("ru"));
    expectLevelsTyped({
        {dbmUnit, Box::Bottom, "-90 дБм", -90.0, false},
        {wattUnit, Box::Top, "1 Вт", 20.0, true},
        {voltUnit, Box::Top, "1 мВт", 0.0, false},
        {wattUnit, Box::Bottom, "300 мкВ", -57.447, false},
        {wattUnit, Box::Reference, "-20 дБм", -20.0, false},
        {dbmUnit, Box::Top, "100 мВ", -6.9897, false},
    });
    TranslationLoader::instance()->load(QStringLiteral("en"));
}

// A marker on the tone and one in the noise, the results line and the side bar's reference
// level read the same levels in dBm, V and W, each with four significant digits or more: a
// level of the noise floor in watts is some femtowatts, never "0.000 mkW".
TEST_F(LevelUnitsWindowTest, LevelReadingsKeepFourDigitsInEveryUnit)
{
    MarkerToolBarModel *markers = spectrum->markerModel();
    trigger("add new marker");
    trigger("peak search");
    trigger("add new marker");
    MarkersTable *table = spectrum->markersTable();
    if (!table->isVisible())
        markers->onShowMarkersTable();
    QAbstractItemModel *rows = table->model();
    ASSERT_EQ(markers->markersCount(), 2);
    // The second marker in the noise, a tenth of the span from its low edge.
    const double low = engineValue(*window, "F0");
    const double high = engineValue(*window, "F1");
    ASSERT_TRUE(rows->setData(rows->index(1, 1), low + 0.1 * (high - low), Qt::EditRole));
    DoubleSpinBoxSetting *reference = editorOf(*window, SpectrumContent, "ref_level");
    ASSERT_NE(reference, nullptr);
    typeInto(reference, QStringLiteral("-50"));
    ASSERT_TRUE(testsupport::settingsWritten(*window->collection().model()));

    ParametersModel *results = spectrum->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    // The results line's readings but the frequency: the tone's amplitude and power.
    const auto resultLevels = [&] {
        QStringList texts;
        for (int row = 0; row < results->rowCount(); ++row) {
            for (int column = 1; column < results->columnCount(); column += 2) {
                const QString text = results->index(row, column).data().toString();
                if (results->index(row, column - 1).data().toString() != QLatin1String("F") &&
                    !text.isEmpty())
                    texts << text;
            }
        }
        return texts;
    };

    for (const AmplitudeUnit &unit : {wattUnit, voltUnit, dbmUnit}) {
        SCOPED_TRACE(unit.text);
        ASSERT_TRUE(chooseUnit(unit));
        ASSERT_TRUE(waitForTicks(3));
        // The measurement restarts in the new unit; the results come with its first spectra.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return resultLevels().size() == 2; }));
        for (int row = 0; row < 2; ++row) {
            const MarkerData &marker = markers->markers().at(static_cast<size_t>(row));
            expectLevelReading(rows->index(row, 2).data().toString(), marker.value().y(), unit,
                               "markers table");
        }
        expectCornerReadings(*markers, unit);
        // The power in watts where levels read in volts.
        for (const QString &text : resultLevels()) {
            LevelReading reading = readLevel(text, unit);
            if (!reading.read && unit.level == LevelUnit::Volt)
                reading = readLevel(text, wattUnit);
            EXPECT_TRUE(reading.read && reading.digits >= 4)
                << "results line: \"" << text.toStdString() << "\"";
        }
        expectLevelReading(reference->text(), levelUnits::fromDbm(unit.level, -50.0), unit,
                           "reference level");
    }
}

// A logarithmic level axis in watts starts at the noise floor, 1e-13 W, which its bottom box
// shows as "0.00 mW" under a top in mW. The focus coming to that box and leaving it, with
// nothing typed, read the text back as 0 W: the axis then ran down to 1e-100 and the trace lay
// squeezed in its top decade. A bottom typed there (1 pW) went the same way at the next click
// elsewhere, and into volts after it, and so did a drag on the axis. The bottom stays what it
// was set to, and a drag zooms the axis's decades.
TEST_F(LevelUnitsWindowTest, ALogarithmicAxisKeepsItsBottomWhenItsBoxLosesTheFocus)
{
    QComboBox *axisType = logarithmicAxisInWatts();
    ASSERT_NE(axisType, nullptr);
    const double floor = axisBottom();
    ASSERT_GT(floor, 0.0);
    ASSERT_LT(floor, 1e-9) << "the axis starts at the noise floor";

    DoubleSpinBox *bottom = plot->yAxisMinDoubleSpinBox();
    DoubleSpinBoxSetting *elsewhere = editorOf(*window, SpectrumContent, "Fspan");
    ASSERT_NE(elsewhere, nullptr);
    const auto visitBottom = [&](bool enter) {
        bottom->setFocus();
        if (enter)
            QTest::keyClick(bottom, Qt::Key_Return);
        elsewhere->setFocus();
        QCoreApplication::processEvents();
    };
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter pressed" : "focus alone");
        visitBottom(enter);
        EXPECT_DOUBLE_EQ(axisBottom(), floor);
    }

    bottom->setFocus();
    typeInto(bottom, QStringLiteral("1 pW"));
    visitBottom(false);
    EXPECT_DOUBLE_EQ(axisBottom(), 1e-12);
    ASSERT_TRUE(waitForTicks(2));
    EXPECT_DOUBLE_EQ(axisBottom(), 1e-12) << "the trace coming in keeps it";

    ASSERT_TRUE(chooseUnit(voltUnit));
    EXPECT_EQ(axisType->currentText().toStdString(), "log");
    const double picowattInVolts = levelUnits::convert(LevelUnit::Watt, LevelUnit::Volt, 1e-12);
    EXPECT_NEAR(axisBottom(), picowattInVolts, 1e-3 * picowattInVolts);
    visitBottom(false);
    EXPECT_NEAR(axisBottom(), picowattInVolts, 1e-3 * picowattInVolts);

    // A drag down the axis widens it in decades: the bottom goes lower and stays a level.
    QWidget *axis = plot->plotWidget()->axisWidget(QwtPlot::yLeft);
    const QPoint middle(5, axis->height() / 2);
    QTest::mousePress(axis, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseRelease(axis, Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, 40));
    EXPECT_GT(axisBottom(), 0.0);
    EXPECT_LT(axisBottom(), picowattInVolts);
}

// "log" picked for the spectrum's level axis in watts took on every plot of the program: the
// phase-noise curve (dBc/Hz) and the network analyser's S11 (dB) left their graphs empty, and
// the AM waveform lost its negative half. It takes on the level spectra alone; the others keep
// the linear axis of their own range, with their curves in it.
TEST_F(LevelUnitsWindowTest, ALogarithmicAxisTakesOnlyOnLevelSpectra)
{
    QComboBox *axisType = logarithmicAxisInWatts();
    ASSERT_NE(axisType, nullptr);
    ASSERT_GT(axisBottom(), 0.0) << "the spectrum's axis is logarithmic";

    // A logarithmic axis would run from 1e-9 to 1, or from the floor of levels in watts: the
    // plots keep the range of their own values.
    const struct
    {
        ContentWidgetType page;
        GridWidgetType graph;
        const char *name;
    } graphs[] = {{PhaseNoiseContent, NoViewGrid, "phase noise"},
                  {NetworkAnalyzerContent, SParametersGrid, "S parameters"},
                  {ModulationContent, AmDemodulationGrid, "AM waveform"}};
    for (const auto &g : graphs) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(show(*window, g.page));
        ASSERT_TRUE(waitForTicks(2));
        AnnotatedPlot *shown = plotOf(g.page, g.graph);
        ASSERT_NE(shown, nullptr);
        double low = 0.0;
        double high = 0.0;
        shown->axisScale(QwtPlot::yLeft, low, high);
        EXPECT_DOUBLE_EQ(low, shown->model()->yLow());
        EXPECT_DOUBLE_EQ(high, shown->model()->yHigh());
        EXPECT_LT(low, 0.0) << "decibels and the waveform's signed values go below 0";
    }
    // The waveform lies in its axis, its negative half too.
    const IPlotData *waveform = plotOf(ModulationContent, AmDemodulationGrid)->data(1);
    ASSERT_TRUE(waveform && waveform->dataSize() > 2);
    double lowest = 0.0;
    for (size_t i = 0; i < waveform->dataSize(); ++i)
        lowest = std::min(lowest, waveform->dataSample(static_cast<unsigned>(i)).y());
    double low = 0.0;
    double high = 0.0;
    plotOf(ModulationContent, AmDemodulationGrid)->axisScale(QwtPlot::yLeft, low, high);
    EXPECT_LT(lowest, 0.0);
    EXPECT_GE(lowest, low);

    ASSERT_TRUE(show(*window, SpectrumContent));
    EXPECT_EQ(axisType->currentText().toStdString(), "log");
    EXPECT_GT(axisBottom(), 0.0) << "the spectrum keeps its logarithmic axis";
}

} // namespace
