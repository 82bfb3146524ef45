/*
 * Loads the program's Russian catalogue and checks which operator texts follow it and which stay
 * fixed. The catalogue is installed before a text is asked for, because each result is an ordinary
 * string that no longer changes with the language. Display texts, a scheme's name and placeholder
 * addresses are expected in Russian, while the role and model names from the plain string
 * functions keep their Latin spelling.
 */
#include "base/moduletypes.h"
#include "schemes/iinstrument.h"
#include "schemes/instrument_scheme.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/placeholderinstrument.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include "schemetestsupport.h"

namespace {

// Installs the program's Russian catalogue for one test and takes it away again.
class RussianCatalogue
{
public:
    RussianCatalogue()
    {
        // The path starts at the test executable's folder, so the working directory doesn't
        // matter, but the compiled catalogue has to lie in "translations" beside the executable.
        loaded = translator.load(QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("translations/rfconsole_ru.qm")));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    // Qt keeps only a pointer to the installed translator, so it is taken out before the member
    // goes. Removing one that was never installed does nothing.
    ~RussianCatalogue() { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
    bool loaded = false;
};

using SchemeTranslationTest = SchemeTest;

TEST_F(SchemeTranslationTest, OperatorTextsComeInRussianAndFileNamesStayFixed)
{
    RussianCatalogue russian;
    ASSERT_TRUE(russian.loaded);

    // The texts are computed while this array is built, so it has to come after the catalogue is
    // installed.
    const struct
    {
        const char *what;
        QString text;
        QString expected;
    } cases[] = {
        {"unknown module", moduleTypeToDisplayString(ModuleTypes::Unknown),
         QString::fromUtf8("Неизвестный модуль")},
        {"module outside the table", moduleTypeToDisplayString(static_cast<ModuleTypes>(16)),
         QString::fromUtf8("не поддерживается")},
        {"network analyser", moduleTypeToDisplayString(ModuleTypes::VNX8), "VNX-8"},
        {"down-converter", moduleTypeToDisplayString(ModuleTypes::VXD4), "DOWNCONVERTER VXD4"},
        {"role", instrumentTypeToDisplayString(InstrumentType::FrequencyTransfer),
         QString::fromUtf8("Перенос частоты")},
        {"role name in files", instrumentTypeToString(InstrumentType::FrequencyTransfer),
         "Frequency transfer"},
        {"model name", moduleTypeToString(ModuleTypes::VSA3), "VSA3"},
        {"empty scheme", InstrumentScheme(1).schemeName(), QString::fromUtf8("Пустая схема")},
        {"selector", QCoreApplication::translate("InstrumentSelector", "%1 config"),
         QString::fromUtf8("Конфигурация %1")},
        {"search",
         QCoreApplication::translate("AutoSearchSimulator", "Simulating search for connected devices..."),
         QString::fromUtf8("Имитация поиска подключённых устройств...")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, c.expected);
    }

    auto *placeholder = qobject_cast<PlaceholderInstrument *>(
        InstrumentFactory::create(FactoryInstrumentType::Placeholder, {{"InstrumentType", 2}}));
    // Channels are counted from 0 in the call and from 1 in the text: index 0 reads as channel 1.
    EXPECT_EQ(placeholder->instrumentAddress(0), QString::fromUtf8("прибор, подключённый к каналу 1"));
    IInstrument *primary = InstrumentFactory::create(FactoryInstrumentType::PrimaryPlaceholder);
    // The tile is read through instrWidget(0) just below, so the widgets are set up first.
    ASSERT_TRUE(primary->setupInstrumentWidgets());
    EXPECT_EQ(qobject_cast<InstrumentPlaceholderWidget *>(primary->instrWidget(0))->instrumentAddress(),
              QString::fromUtf8("основной прибор из списка"));
}

} // namespace
