// The scheme configuration editor: configuration names, the configuration life cycle in a
// folder, and the row of schemes.
#include "startpagetestsupport.h"

#include "qtwaits.h"

#include "base/savequeue.h"
#include "schemes/configurationloader.h"
#include "startpage/schemedisplaywidget.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class SchemeEditorTest : public SchemeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        editor.setConfigDir(folder.path());
        editor.appendInstrumentSchemeCreator();
        editor.resize(900, 400);
        editor.show();
    }
    void TearDown() override { SchemeTest::TearDown(); }

    QStringList names() const
    {
        QStringList list;
        for (SchemeConfiguration *config : editor.configs())
            list << config->configName();
        return list;
    }
    QString currentName() const { return editor.currentSchemeConfig()->configName(); }
    // The files of the folder once the saves and removals asked for are done (on the worker).
    QStringList files() const
    {
        EXPECT_TRUE(testsupport::processEventsUntil([] { return !SaveQueue::isBusy(); }));
        return configFiles(folder.path());
    }

    // A scheme around a new digitizer in the current configuration, as after a search.
    IPrimaryInstrument *addDigitizerScheme(const QString &path = "SIM::1::INSTR")
    {
        IPrimaryInstrument *digitizer = makeDigitizer(path);
        editor.createNewSchemeForInstrument(digitizer);
        return digitizer;
    }

    QTemporaryDir folder;
    SchemeDisplayWidget editor;
};

TEST(SchemeConfigNames, FileNameRules)
{
    struct Case
    {
        QString name;
        bool valid;
    };
    const Case cases[] = {
        {"VSA3 config", true},
        {"COM10", true},
        {"CONSOLE", true},
        {"x:name", true},
        {"a:b", true},
        {QString(260, 'a'), true},
        {"CON", false},
        {"con", false},
        {"Clock$", false},
        {"lpt0", false},
        {"com3.json", false},
        {"NUL.tar.gz", false},
        {"ab:x", false},
        {"name.", false},
        {"name ", false},
        {"a\tb", false},
        {QString("a") + QChar(31) + "b", false},
        {"a<b", false},
        {"a>b", false},
        {"a\"b", false},
        {"a|b", false},
        {"a?b", false},
        {"a*b", false},
        {"a\\b", false},
        {"a/b", false},
        {QString(261, 'a'), false},
        {"\\\\?\\/../x", false},
        {"\\\\?\\plain", false},
        {"..", false},
        {".hidden", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SchemeDisplayWidget::checkConfigFileNameValidWin(c.name), c.valid) << c.name.toStdString();
}

TEST_F(SchemeEditorTest, NamesAreUniqueWithoutRegardToCase)
{
    editor.appendLoadedConfigs({new SchemeConfiguration("Empty config", &editor),
                                new SchemeConfiguration("empty CONFIG 1", &editor)});
    editor.onCreateNewConfig();
    EXPECT_EQ(currentName(), "Empty config 2");

    QSignalSpy invalid(&editor, &SchemeDisplayWidget::newConfigNameInvalid);
    for (const QString &refused :
         {QString(), QString("EMPTY config"), QString("Empty config 2"), QString("nul")})
        editor.onSchemeNameChangedByUser(refused);
    EXPECT_EQ(invalid.size(), 4);
    EXPECT_EQ(currentName(), "Empty config 2");

    QSignalSpy current(&editor, &SchemeDisplayWidget::currentConfigNameChanged);
    editor.onSchemeNameChangedByUser("Bench");
    EXPECT_EQ(current.last().first().toString(), "Bench");
    EXPECT_TRUE(editor.currentSchemeConfig()->isNameNotAutoChangeable());

    editor.onAutoChangeCurrentConfigName("EMPTY CONFIG");
    EXPECT_EQ(currentName(), "EMPTY CONFIG 2");
    EXPECT_FALSE(editor.currentSchemeConfig()->isNameNotAutoChangeable());
    editor.onAutoChangeCurrentConfigName("EMPTY CONFIG 2");
    EXPECT_EQ(currentName(), "EMPTY CONFIG 2 1");

    EXPECT_EQ(editor.getSchemeConfig("bench"), nullptr);
    EXPECT_NE(editor.getSchemeConfig("empty CONFIG 1"), nullptr);
}

TEST_F(SchemeEditorTest, ConfigurationLifeInItsFolder)
{
    QSignalSpy namesUpdated(&editor, &SchemeDisplayWidget::configNamesListUpdated);
    editor.onCreateNewConfig();
    EXPECT_EQ(currentName(), "Empty config");
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(editor.isCurrentConfigEmpty());

    IPrimaryInstrument *digitizer = addDigitizerScheme();
    EXPECT_EQ(currentName(), QString("%1 config").arg(digitizer->displayName()));
    EXPECT_TRUE(editor.isCurrentConfigHasPrimaryInstr(false));
    editor.onSchemeNameChangedByUser("Bench");
    EXPECT_TRUE(files().isEmpty()); // a rename does not touch the disk

    // Leaving it saves it; the new empty configuration has no file.
    editor.onCreateNewConfig();
    EXPECT_EQ(files(), QStringList{"Bench.json"});
    EXPECT_EQ(currentName(), "Empty config");

    // An empty configuration that is left is deleted, even by a new empty one.
    editor.onCreateNewConfig();
    EXPECT_EQ(names(), (QStringList{"Bench", "Empty config 1"}));
    EXPECT_EQ(namesUpdated.last().first().toStringList(), names());

    EXPECT_FALSE(editor.newConfigSelected("Nowhere"));
    EXPECT_TRUE(editor.newConfigSelected("bench"));
    EXPECT_EQ(currentName(), "Bench");
    EXPECT_EQ(names(), QStringList{"Bench"});
    EXPECT_FALSE(editor.newConfigSelected("Bench")); // already current
    // Its scheme came back from the file; the module waits to be found again.
    EXPECT_FALSE(editor.isCurrentConfigEmpty());
    EXPECT_TRUE(editor.isCurrentConfigHasPrimaryInstr(true));

    // A rename is followed by the file at the next save.
    editor.onSchemeNameChangedByUser("Renamed");
    editor.onCreateNewConfig();
    EXPECT_EQ(files(), QStringList{"Renamed.json"});

    // The last configuration, empty: kept. With schemes: schemes and file go, a new empty one comes.
    EXPECT_TRUE(editor.newConfigSelected("Renamed"));
    EXPECT_FALSE(editor.deleteSchemeConfig("Renamed", true));
    EXPECT_EQ(names(), QStringList{"Empty config"});
    EXPECT_TRUE(files().isEmpty());
    namesUpdated.clear();
    EXPECT_FALSE(editor.deleteSchemeConfig("Empty config", true));
    EXPECT_EQ(names(), QStringList{"Empty config"});
    EXPECT_TRUE(namesUpdated.isEmpty());
}

TEST_F(SchemeEditorTest, DeletingAnotherConfigurationLeavesTheDisplay)
{
    editor.onCreateNewConfig();
    addDigitizerScheme();
    editor.onSchemeNameChangedByUser("First");
    editor.onCreateNewConfig();
    addDigitizerScheme("SIM::3::INSTR");
    editor.onSchemeNameChangedByUser("Second");
    ASSERT_EQ(files(), QStringList{"First.json"});

    EXPECT_FALSE(editor.deleteSchemeConfig("FIRST", true));
    EXPECT_EQ(names(), QStringList{"Second"});
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(currentName(), "Second");
    EXPECT_TRUE(editor.isCurrentConfigHasPrimaryInstr(false));
}

TEST_F(SchemeEditorTest, FailedSaveOfTheLeftConfigurationIsShownAndKeepsTheOldFile)
{
    editor.onCreateNewConfig();
    addDigitizerScheme();
    editor.onSchemeNameChangedByUser("Kept");
    editor.onCreateNewConfig();
    ASSERT_TRUE(editor.newConfigSelected("Kept"));
    ASSERT_EQ(files(), QStringList{"Kept.json"});

    // The renamed configuration's file cannot be written: a folder stands in its place.
    editor.onSchemeNameChangedByUser("Blocked");
    ASSERT_TRUE(QDir(folder.path()).mkdir("Blocked.json"));
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    editor.onCreateNewConfig();
    ASSERT_EQ(files(), QStringList{"Kept.json"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().first().toString().contains("Blocked"));
    EXPECT_EQ(notices.first().at(1).value<LoggerMessageType>(), LoggerMessageType::Warning);
    EXPECT_EQ(files(), QStringList{"Kept.json"});
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "was saved with status: ERROR"));
}

// A file that reads but holds no scheme was deleted within seconds of the start, when
// the start page moved on from it.
TEST_F(SchemeEditorTest, ConfigurationReadWithoutSchemeKeepsItsFileWhenLeft)
{
    const QByteArray content = "{\"Bench\": {\"isConfigNameNotAutoChangeable\": true}}";
    {
        QFile file(folder.filePath("Bench.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ConfigurationLoader loader(folder.path(), ConfigSaveType::JSON);
    loader.load();
    ASSERT_EQ(loader.foundConfigurations().size(), 1);
    for (SchemeConfiguration *config : loader.foundConfigurations())
        config->setParent(&editor); // as the start page keeps them
    editor.appendLoadedConfigs(loader.foundConfigurations());
    editor.setCurrentSchemeConfig(loader.foundConfigurations().first(), false);

    editor.onCreateNewConfig();
    EXPECT_EQ(names(), (QStringList{"Bench", "Empty config"}));
    QFile file(folder.filePath("Bench.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

// A name whose file could not be read (a FIFO stays where it is) is not given to a new
// configuration, whose save would go onto it.
TEST_F(SchemeEditorTest, NameOfAFileLeftInTheFolderIsNotGivenAgain)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("Empty config.json")).constData(), 0600), 0);
    editor.onCreateNewConfig();
    EXPECT_EQ(currentName(), "Empty config 1");
}

TEST_F(SchemeEditorTest, DeletedSchemeGivesItsModulesBackConverterFirst)
{
    editor.onCreateNewConfig();
    IInstrumentScheme *scheme = makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR");
    editor.addNewScheme(scheme);
    IPrimaryInstrument *digitizer = scheme->primaryInstrument();
    IInstrument *converter = digitizer->connectedChannel(0)->chanInstruments().value(0);
    ASSERT_FALSE(converter->isPlaceholder());
    ASSERT_FALSE(converter->isPlaceableOnScheme());

    QList<QPair<bool, bool>> released; // (converter placeable, digitizer placeable) at each release
    QObject::connect(
        InstrumentSelector::instance(), &InstrumentSelector::deselectTableInstrument, &editor, [&]() {
            released.append({converter->isPlaceableOnScheme(), digitizer->isPlaceableOnScheme()});
        });
    editor.onDeleteSchemeClicked(scheme->schemeId(), true);
    EXPECT_EQ(released, (QList<QPair<bool, bool>>{{true, false}, {true, true}}));
    EXPECT_TRUE(editor.isCurrentConfigEmpty());
    EXPECT_EQ(editor.getScheme(-1), nullptr);
}

TEST_F(SchemeEditorTest, NewSchemeStandsBeforeTheCreateTile)
{
    editor.onCreateNewConfig();
    editor.onCreateNewScheme();
    editor.onCreateNewScheme();
    auto *row = editor.findChild<QHBoxLayout *>("schemeContents_horizontalLayout");
    ASSERT_EQ(row->count(), 3);
    EXPECT_STREQ(row->itemAt(2)->widget()->metaObject()->className(), "InstrumentSchemeCreatorWidget");
    EXPECT_STREQ(row->itemAt(0)->widget()->metaObject()->className(), "InstrumentSchemeDisplayWidget");

    // Placeholder schemes are cleared without a question.
    editor.clearPlaceholderSchemes();
    EXPECT_TRUE(editor.isCurrentConfigEmpty());
}

TEST_F(SchemeEditorTest, BackgroundPressClearsTheTileSelection)
{
    editor.onCreateNewConfig();
    IInstrumentScheme *scheme = makeDigitizerScheme("SIM::1::INSTR");
    editor.addNewScheme(scheme);
    IInstrument *placeholder = scheme->primaryInstrument()->connectedChannel(0)->chanInstruments().value(0);
    clickTile(qobject_cast<InstrumentPlaceholderWidget *>(placeholder->instrWidget(0)));
    ASSERT_EQ(InstrumentSelector::instance()->selectedSchemeInstrument(), placeholder);

    // A press on a scheme frame's area is not a background press.
    QWidget *frame = scheme->instrumentSchemeWidget();
    QMouseEvent onFrame(QEvent::MouseButtonPress, QPointF(frame->geometry().center()), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &onFrame);
    EXPECT_EQ(InstrumentSelector::instance()->selectedSchemeInstrument(), placeholder);

    QMouseEvent inGap(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &inGap);
    EXPECT_EQ(InstrumentSelector::instance()->selectedSchemeInstrument(), nullptr);
}

} // namespace
