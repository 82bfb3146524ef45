// Qt's own dialogs, buttons and edit menus speak Russian through the GUI catalogue: with it
// installed, none of their texts is left in English.
#include "base/qtowntexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The words of a shown text that are still English: mnemonics and the shortcut after a tab
// are not words of the text; "HTML" names a format and stays.
QStringList englishWords(QString text)
{
    // Only the part before the first tab is judged, so "&Undo\tCtrl+Z" is reduced to "Undo" and
    // "Ctrl" is not counted. The ampersand goes before the matching, because "S&ave" would
    // otherwise be cut into "S" and "ave".
    text = text.section('\t', 0, 0).remove('&');
    QStringList words;
    // Two Latin letters in a row are needed, so a lone letter such as a channel mark does not
    // count, nor do digits and Cyrillic.
    const QRegularExpression word("[A-Za-z]{2,}");
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString found = match.next().captured(0);
        if (found != "HTML")
            words << found;
    }
    return words;
}

// Every label, button, tool tip and column title inside the widget that is still English.
QStringList englishTexts(const QWidget &root)
{
    QStringList texts;
    // The whole text is recorded with its place, once, however many English words it holds. An
    // empty text has no words and passes.
    const auto check = [&texts](const QString &where, const QString &text) {
        if (!englishWords(text).isEmpty())
            texts << where + ": \"" + text + "\"";
    };
    check("title", root.windowTitle());
    // findChildren goes down through nested widgets too, so labels deep inside a dialog's panes
    // are reached.
    for (const QLabel *label : root.findChildren<QLabel *>())
        check("label", label->text());
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        check("button", button->text());
        check("tool tip", button->toolTip());
    }
    for (const QAbstractItemView *view : root.findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        // A view may have no model, so the pointer is tested before columnCount is called. Columns
        // are counted under the view's own root index.
        for (int column = 0; model && column < model->columnCount(view->rootIndex()); ++column)
            check("column", model->headerData(column, Qt::Horizontal).toString());
    }
    return texts;
}

// Looks at the menu's own actions only; of a submenu just the title is judged, not its entries.
QStringList englishActions(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator() && !englishWords(action->text()).isEmpty())
            texts << "menu: \"" + action->text() + "\"";
    }
    return texts;
}

// Qt's widgets fetch many of their texts while they are built, so the translator is installed in
// SetUp, before a test body makes its first widget.
class QtOwnTextsInRussian : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString catalogue = QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral("translations/rfconsole_ru"));
        // A failed load ends SetUp here and the test body is not run. TearDown still runs, and
        // removing a translator that was not installed does no harm.
        ASSERT_TRUE(m_translator.load(catalogue)) << catalogue.toStdString();
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    static std::string joined(const QStringList &texts) { return texts.join("\n  ").toStdString(); }

    QTranslator m_translator;
};

TEST_F(QtOwnTextsInRussian, EveryListedTextHasRussian)
{
    QStringList untranslated;
    for (const QtOwnText &own : qtOwnTexts) {
        const QString source = QString::fromUtf8(own.text.source);
        // The catalogue is asked directly because tr() would fall back to the English source and
        // hide a gap. An empty answer means there is no entry for this context, source and comment
        // together.
        if (m_translator.translate(own.context, own.text.source, own.text.comment).isEmpty())
            untranslated << QString::fromUtf8(own.context) + " | " + source;
    }
    EXPECT_TRUE(untranslated.isEmpty()) << "no Russian for:\n  " << joined(untranslated);
}

TEST_F(QtOwnTextsInRussian, StandardButtonsAndEditMenusSpeakRussian)
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No | QDialogButtonBox::Save | QDialogButtonBox::Close |
                             QDialogButtonBox::Apply);
    // The second call, which builds the message, runs only when the check fails.
    EXPECT_TRUE(englishTexts(buttons).isEmpty()) << joined(englishTexts(buttons));

    QLineEdit field("text");
    // The caller owns the menu that createStandardContextMenu returns, so a unique_ptr deletes it,
    // before the field it belongs to.
    const std::unique_ptr<QMenu> fieldMenu(field.createStandardContextMenu());
    EXPECT_TRUE(englishActions(*fieldMenu).isEmpty()) << joined(englishActions(*fieldMenu));

    QPlainTextEdit pane("log line");
    const std::unique_ptr<QMenu> paneMenu(pane.createStandardContextMenu());
    EXPECT_TRUE(englishActions(*paneMenu).isEmpty()) << joined(englishActions(*paneMenu));
}

TEST_F(QtOwnTextsInRussian, ColourAndFileDialogsSpeakRussian)
{
    QColorDialog colours;
    // A native dialog would not show its texts through Qt child widgets, and englishTexts could
    // not see them.
    colours.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_TRUE(englishTexts(colours).isEmpty()) << joined(englishTexts(colours));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The accept button and some labels change with the mode, so both are looked at, with a new
    // dialog for each.
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog files(nullptr, QString(), folder.path());
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(mode);
        // A title without letters gives the title check nothing to find, so only the texts inside
        // the dialog count.
        files.setWindowTitle("-");
        EXPECT_TRUE(englishTexts(files).isEmpty()) << mode << ":\n  " << joined(englishTexts(files));
    }
}

} // namespace
