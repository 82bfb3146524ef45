/*
 * Checks that switching the language reaches engine texts, GUI texts, calibration words and unit
 * handling, and that the engine's texts have Russian entries. The first test goes through the
 * TranslationLoader singleton and ends with Russian still loaded, so tests that run later in the
 * same process start from that state. The EngineTexts tests load the engine catalogue into a
 * translator of their own and so don't rely on the loader having run.
 */
#include "base/translationloader.h"

#include "base/funchelpers.h"
#include "base/gridwidgettype.h"
#include "base/unitscale.h"
#include "calibration/calibrationtablemodel.h"
#include "calibration/calibrationtypename.h"
#include "controls/doublespinbox.h"
#include "enginetexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts the language changes the application sees: one per installed translator.
class LanguageChangeCounter : public QObject
{
public:
    LanguageChangeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~LanguageChangeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    // A filter on the application object also sees events bound for other objects, so only those
    // addressed to the application itself are counted. Otherwise each widget told of the change
    // would add to the number.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++changes;
        // Returning false lets the event continue, so the application still handles the change as
        // usual.
        return false;
    }

    int changes = 0;
};

// Catalogues are looked up in a translations directory beside the test executable, not in the
// working directory. The name comes without a suffix because QTranslator::load tries .qm by
// itself.
QString catalogue(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("translations/%1").arg(QString::fromLatin1(name)));
}

// Language switching is process-wide, so the steps run in one order in one test.
TEST(TranslationLoader, EnglishInstallsNothingRussianInstallsBothCatalogues)
{
    TranslationLoader *loader = TranslationLoader::instance();
    // Has to exist before the first load, as the counts below are totals since this point: 0 after
    // "de" and "en", 2 after "ru".
    LanguageChangeCounter counter;

    loader->load(QStringLiteral("de"));
    EXPECT_EQ(counter.changes, 0) << "an unsupported language is ignored";
    EXPECT_EQ(loader->currentLanguage(), TranslationLoader::defaultLanguage());

    loader->load(QStringLiteral("en"));
    EXPECT_EQ(counter.changes, 0) << "English is the source language";
    EXPECT_EQ(loader->currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(satr("spectrum"), QStringLiteral("spectrum"));

    // Everything below in this test relies on Russian staying loaded from here on.
    loader->load(QStringLiteral("ru"));
    EXPECT_EQ(counter.changes, 2) << "engine and GUI catalogues";
    EXPECT_EQ(loader->currentLanguage(), QStringLiteral("ru"));
    EXPECT_EQ(satr("spectrum"), QString::fromUtf8("спектр")) << "an engine text";
    EXPECT_EQ(satr("Hz"), QString::fromUtf8("Гц"));
    EXPECT_EQ(gridWidgetTypeDisplayName(IqSpectrumGrid), QString::fromUtf8("Спектр IQ")) << "a GUI text";
    EXPECT_EQ(gridWidgetTypeName(SpectrumPanoramaGrid), QStringLiteral("Spectrum Panorama"))
        << "stored names stay untranslated";

    // The run kind's word in each grammatical case the calibration page uses.
    const struct
    {
        CalibrationType type;
        int grammaticalCase;
        const char *russian;
    } words[] = {{CalibrationType::Verification, CalibrationTypeNominative, "Поверка"},
                 {CalibrationType::Verification, CalibrationTypeGenitive, "Поверки"},
                 {CalibrationType::Verification, CalibrationTypeAccusative, "Поверку"},
                 {CalibrationType::Calibration, CalibrationTypeNominative, "Калибровка"},
                 {CalibrationType::Calibration, CalibrationTypeGenitive, "Калибровки"},
                 {CalibrationType::Calibration, CalibrationTypeAccusative, "Калибровку"}};
    for (const auto &word : words)
        EXPECT_EQ(CalibrationTypeName(word.type, word.grammaticalCase), QString::fromUtf8(word.russian))
            << word.russian;

    // The number column of the calibration results is as wide as its title asks: the
    // Russian title leaves room for a four-digit point number and its text margins.
    QWidget page;
    CalibrationTableModel results(&page);
    EXPECT_GE(results.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().width(),
              QFontMetrics(page.font()).horizontalAdvance("9999") + 6)
        << results.headerData(0, Qt::Horizontal).toString().toStdString();

    // Engine unit texts in Russian still pick the unit scale's prefix tables.
    const struct
    {
        const char *unit;
        UnitType type;
    } scales[] = {{"Hz", UnitHertz}, {"s", UnitSeconds}, {"V", UnitVolts}, {"W", UnitWatts}};
    for (const auto &scale : scales)
        EXPECT_EQ(UnitScale(satr(scale.unit), 3).unitType(), scale.type) << scale.unit;
    // 1.5e3 is shown with the kilo prefix and three decimals; simplified() strips the padding
    // around the number and unit.
    EXPECT_EQ(UnitScale(UnitHertz, 3).formatValue(1.5e3).simplified(), QString::fromUtf8("1.500 кГц"));

    // Russian units typed and shown in a frequency field; Latin input keeps working.
    DoubleSpinBox box;
    // The range must reach beyond the largest value typed below, 2e9, or that entry would not be
    // acceptable.
    box.setRange(0, 1e12);
    ASSERT_TRUE(box.setUnitType(satr("Hz")));
    // A prefix may be typed without its unit: "2.5 к" gives 2500. The letter Г is the delicate
    // case, as it starts the plain unit in "5 Гц", which stays 5, but alone means giga, so "2 Г"
    // gives 2e9.
    const struct
    {
        const char *typed;
        double value;
        const char *shown;
    } typing[] = {{"5 Гц", 5, "5.00 Гц"},
                  {"2.5 к", 2500, "2.50 кГц"},
                  {"3 МГц", 3e6, "3.00 МГц"},
                  {"2 Г", 2e9, "2.00 ГГц"},
                  {"7 kHz", 7000, "7.00 кГц"}};
    for (const auto &t : typing) {
        // validate takes the text by reference and may change it, so valueFromText gets the text
        // as validate left it.
        QString text = QString::fromUtf8(t.typed);
        int pos = 0;
        EXPECT_EQ(box.validate(text, pos), QValidator::Acceptable) << t.typed;
        const double value = box.valueFromText(text);
        EXPECT_DOUBLE_EQ(value, t.value) << t.typed;
        EXPECT_EQ(box.textFromValue(value), QString::fromUtf8(t.shown)) << t.typed;
    }
}

TEST(EngineTexts, EveryEngineTextHasARussianEntry)
{
    QTranslator engine;
    ASSERT_TRUE(engine.load(catalogue("conv_measurecore_ru")));
    // Without this bound an empty or truncated list would let the loop below pass having checked
    // little or nothing.
    ASSERT_GT(engineTexts::count, 100u) << "the engine's catalogues were collected";
    QStringList untranslated;
    for (std::size_t i = 0; i < engineTexts::count; ++i) {
        const char *text = engineTexts::texts[i];
        // QTranslator returns an empty string for a text it has no entry for, which satr would
        // hide by falling back to the source text. The misses are gathered so that one failure
        // names them together.
        if (engine.translate("signalAnalyzer", text).isEmpty())
            untranslated << QString::fromUtf8(text);
    }
    EXPECT_TRUE(untranslated.isEmpty())
        << "no Russian for: " << untranslated.join(QStringLiteral(" | ")).toStdString();
}

TEST(EngineTexts, RussianEngineUnitsSelectTheirSpinBoxUnit)
{
    QTranslator engine;
    ASSERT_TRUE(engine.load(catalogue("conv_measurecore_ru")));
    // Installed for the whole process, so it has to be removed again at the end. The checks from
    // here on are EXPECTs, which don't leave the test early and skip that removal.
    QCoreApplication::installTranslator(&engine);
    const struct
    {
        const char *unit;
        UnitType type;
    } units[] = {{"Hz", UnitHertz}, {"s", UnitSeconds}, {"V", UnitVolts},     {"W", UnitWatts},
                 {"dBm", UnitDbm},  {"%", UnitPercent}, {"rad", UnitRadians}, {"dB", UnitDb}};
    // This holds the engine's whole text list, not only its units; it serves to tell which of the
    // units above the engine still uses.
    QStringList engineUnits;
    for (std::size_t i = 0; i < engineTexts::count; ++i)
        engineUnits << QString::fromUtf8(engineTexts::texts[i]);
    for (const auto &u : units) {
        // Frequency and time editors must keep their units in Russian.
        const bool mustExist = u.type == UnitHertz || u.type == UnitSeconds;
        // A unit the engine no longer has is skipped, as it has no engine text to translate:
        // losing "rad" passes quietly, while losing "Hz" or "s" fails the test.
        if (!engineUnits.contains(QString::fromUtf8(u.unit))) {
            EXPECT_FALSE(mustExist) << u.unit << " is no longer an engine unit";
            continue;
        }
        DoubleSpinBox box;
        EXPECT_TRUE(box.setUnitType(satr(u.unit))) << u.unit << " -> " << satr(u.unit).toStdString();
        EXPECT_EQ(box.unitType(), u.type) << u.unit;
    }
    QCoreApplication::removeTranslator(&engine);
}

} // namespace
