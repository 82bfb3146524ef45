// Long configuration names in the main window, on the simulated module search and the
// engine's simulator: every name the start page's field takes is saved at the close, in Latin
// and in Cyrillic letters (the file system counts UTF-8 bytes, not letters), and so is a stored
// configuration of a long name; a name whose file the folder cannot hold is refused and told
// at entry.
#include "mainwindowroad.h"
#include "storedconfiguration.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <unistd.h>

namespace {

class ConfigurationNamesTest : public MainWindowRoad
{
protected:
    QString fileOf(const QString &name) const { return folder + "/" + name + ".json"; }
    // The centre the spectrum page stored in the configuration's file.
    QString storedCentre(const QString &name) const
    {
        QFile file(fileOf(name));
        if (!file.open(QIODevice::ReadOnly))
            return QString("no file");
        return testsupport::storedSpectrumSettings(
                   QJsonDocument::fromJson(file.readAll()).object().value(name).toObject())
            .value("Fcenter_0")
            .toString();
    }
    // Names in the folder that a save makes beside a file and removes when done.
    QStringList temporaries() const
    {
        return QDir(folder).entryList({"*.rfconsole-saving-*", "*.rfconsole-moved-*"},
                                      QDir::Files | QDir::Hidden | QDir::System);
    }
    static void typeCentre(MainWindow &window, const QString &centre)
    {
        DoubleSpinBoxSetting *editor = editorOf(window, SpectrumContent, "Fcenter");
        ASSERT_NE(editor, nullptr);
        typeInto(editor, centre);
    }
    // The longest file name the folder's file system holds, in bytes.
    int longestFileName() const
    {
        const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
        return longest > 0 ? static_cast<int>(longest) : 255;
    }
    // The field's text typed letter by letter, in any alphabet, and Return.
    static void typeName(MainWindow &window, const QString &name)
    {
        auto *field = startPage(window)->findChild<QLineEdit *>("configName_lineEdit");
        field->selectAll();
        for (const QChar letter : name)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// A name of 230 letters took the field, and the close failed with "writing to the disk
// failed": the temporary file of the save added 29 bytes to a name the file system held
// already. Both the new name and the edits of the run were lost. Any name over 226 bytes
// failed so, about 113 letters in Cyrillic.
TEST_F(ConfigurationNamesTest, EveryNameTheFieldTakesIsSavedInEveryLanguage)
{
    const QChar zhe(0x0416);
    struct Case
    {
        const char *what;
        QString name;
    };
    const QList<Case> cases = {
        {"240 Latin letters", QString(240, 'a')},
        {"120 Cyrillic letters", QString(120, zhe)},
        {"Cyrillic letters to the longest file name", QString((longestFileName() - 5) / 2, zhe)},
        {"Cyrillic letters beyond it", QString((longestFileName() - 5) / 2 + 1, zhe)},
    };
    int centreMHz = 90;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        removeConfigurations();
        const int bytes = QFile::encodeName(c.name + ".json").size();
        const bool fits = bytes <= longestFileName();
        const QString centre = QString("%1 MHz").arg(++centreMHz);
        QString firstName;
        {
            MainWindow window;
            ASSERT_TRUE(openedOnTheSimulator(window));
            ASSERT_TRUE(runs(window));
            typeCentre(window, centre);
            ASSERT_TRUE(show(window, InstrumentSelectionContent));
            firstName = currentName(window);
            QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
            typeName(window, c.name);
            if (fits) {
                EXPECT_EQ(currentName(window).toStdString(), c.name.toStdString());
            } else {
                EXPECT_EQ(currentName(window).toStdString(), firstName.toStdString());
                ASSERT_EQ(notices.size(), 1);
                const QString told = notices.last().first().toString();
                EXPECT_TRUE(told.contains("too long") && told.contains(QString::number(bytes)) &&
                            told.contains(QString::number(longestFileName())))
                    << told.toStdString();
            }
            window.close();
        }
        const QString saved = fits ? c.name : firstName;
        EXPECT_EQ(storedCentre(saved), QString("d: %1").arg(centreMHz * 1e6, 0, 'g', 12))
            << bytes << " bytes";
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(", ").toStdString();
    }
}

// A configuration stored under a name of 240 letters (written by another program, or by an
// earlier version) failed at every close the same way: its edits never reached the file.
TEST_F(ConfigurationNamesTest, StoredConfigurationOfALongNameIsSavedAtTheClose)
{
    const QString name(240, 'b');
    {
        QFile data(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json");
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(data.readAll()).object();
        root.insert(name, root.take("VSA3 config"));
        QFile stored(fileOf(name));
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
        stored.write(QJsonDocument(root).toJson());
    }
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(chooseSaved(window, name));
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        typeCentre(window, "92 MHz");
        window.close();
    }
    EXPECT_EQ(storedCentre(name).toStdString(), "d: 92000000");
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(", ").toStdString();
}

} // namespace
