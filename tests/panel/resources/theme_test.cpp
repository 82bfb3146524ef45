// The two built-in style sheets: every hook the widgets rely on is styled, the colours of
// each theme, icon URLs that stay in the theme's own folder, and sheets Qt parses cleanly.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Ties one style sheet resource to the values its tests compare against. The two colours must
// match what the sheet itself sets, because they are expected results and are not read from the
// sheet.
struct Theme
{
    const char *path;
    // Goes into the expected icon prefix, so "dark" gives ":/icons/dark/control/". It also labels
    // the failure messages of the rendering tests.
    const char *folder;
    const char *text;
    // The rendering tests use this as the page colour that contrastingPixels measures against. If
    // a sheet's QWidget background changes, this has to change with it, or plain page pixels start
    // to count as drawn marks.
    const char *window;
};

// The order matters: 0 is light and 1 is dark. The colour table stores these indices, the arrays
// of parsed rules are built in the same order, and one check addresses themes[1] directly. Add new
// entries at the end.
const Theme themes[] = {
    {":/stylesheets/light_large.theme", "light", "#535353", "white"},
    {":/stylesheets/dark_large.theme", "dark", "#ffffff", "#535353"},
};

// Returns an empty string when the resource cannot be opened, so a caller that needs a clear
// message for that case has to test for it.
QString readSheet(const char *path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    // Fixes the decoding, since a Qt 5 text stream otherwise follows the machine's locale.
    stream.setCodec("UTF-8");
    return stream.readAll();
}

// The rules of a sheet as (selector list, declarations), comments removed.
QList<QPair<QString, QString>> rulesOf(QString sheet)
{
    // Comments go first because a brace inside one would upset the splitting below. The match is
    // non-greedy, so it ends at the nearest closing mark and does not swallow the rules between
    // two comments; the option lets it run across lines.
    sheet.remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
    QList<QPair<QString, QString>> rules;
    // Cutting at each closing brace leaves "selectors { declarations". For example "QWidget {
    // color: red; }" followed by a line break gives one rule, ("QWidget", "color: red;"), and a
    // blank rest that has no opening brace and is skipped.
    for (const QString &block : sheet.split('}', Qt::SkipEmptyParts)) {
        const int brace = block.indexOf('{');
        if (brace < 0)
            continue;
        // simplified() turns line breaks and runs of spaces into single spaces, so the tests can
        // search for "color: #535353;" however the sheet is indented.
        rules.append({block.left(brace).simplified(), block.mid(brace + 1).simplified()});
    }
    return rules;
}

// The declarations of every rule whose selector list names `selector` exactly.
QString declarationsFor(const QList<QPair<QString, QString>> &rules, const QString &selector)
{
    // Several rules may name the same selector, so their declarations are joined in sheet order. A
    // contains() check on the result passes when any one of them holds the text, and the result is
    // empty when no rule names the selector.
    QString found;
    for (const auto &rule : rules) {
        for (const QString &one : rule.first.split(',')) {
            // The whole selector has to match: asking for "QPushButton" does not bring in the
            // rules of "QPushButton:pressed" or "QPushButton#GreenButton".
            if (one.trimmed() == selector)
                found += rule.second + ' ';
        }
    }
    return found;
}

// Collects the warnings Qt writes while it applies a sheet.
QStringList *capturedWarnings = nullptr;
// A Qt message handler is a plain function with no user data, so it reaches the test's list
// through the global pointer. While it is installed, messages that are not warnings are dropped.
void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (capturedWarnings && type == QtWarningMsg)
        capturedWarnings->append(message);
}

// Pixels of the image that stand out from the reference colour (sum of the channel
// differences above the threshold).
int contrastingPixels(const QImage &image, const QColor &reference, int threshold = 100)
{
    // Alpha is ignored and the comparison is strict. Against white, a grey of 230 differs by 3 *
    // 25 = 75: it is not counted at the default threshold of 100 but is counted at 30.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int difference = qAbs(c.red() - reference.red()) + qAbs(c.green() - reference.green()) +
                                   qAbs(c.blue() - reference.blue());
            if (difference > threshold)
                ++count;
        }
    }
    return count;
}

// Finds the face colour of a small cut-out when it is not known in advance. On a tie the winner
// depends on the hash order, and an empty image gives black.
QColor mostCommonColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb common = 0;
    // Starting below zero lets the first entry become the candidate whatever its count.
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            common = it.key();
        }
    }
    return QColor(common);
}

// initStyleOption() is protected in the Qt class, so a subclass is needed to ask the style where
// the step buttons lie.
class StepSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    // The rectangle is in the spin box's own coordinates and comes from the style in force at the
    // time of the call. Ask only after the sheet has been applied, and translate by the box's
    // position before cutting from a picture of the window.
    QRect stepButtonRect(QStyle::SubControl control) const
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_SpinBox, &option, control, this);
    }
};

} // namespace

// Works on the raw text with a plain substring search, so a hook may be part of a longer selector
// or a property name. Renaming an object name or a dynamic property in a widget means changing
// both sheets and this list.
TEST(Themes, EveryHookOfTheWidgetsIsStyledInBothSheets)
{
    // Selectors (or parts of them) that the program's widgets set names, properties or
    // classes for.
    const char *const hooks[] = {"QLabel[header=\"true\"]",
                                 "QCheckBox[header=\"true\"]",
                                 "QPushButton[large=\"true\"]",
                                 "QPushButton[small=\"true\"]",
                                 "QFrame[line=\"true\"]",
                                 "QComboBox[active=\"true\"]:disabled",
                                 "[is_widget_selected_prop=\"true\"]",
                                 "[is_instrument_placeholder_prop=\"true\"]",
                                 "#ResultsTable",
                                 "#ResultsTableHeader",
                                 "#MarkersTable",
                                 "#MarkersTableHeader",
                                 "QPushButton#GreenButton",
                                 "QPushButton#FlatButton",
                                 "QPushButton#NarrowButton",
                                 "QPushButton#CloseButton",
                                 "QPushButton#FrameCloseButton",
                                 "QPushButton#NotificationButton",
                                 "QPushButton#AddGridWidgetButton",
                                 "QPushButton#PageName",
                                 "QPushButton#StdTopLineWidget_OtherPagesButton",
                                 "QPushButton#createNewScheme_pushButton",
                                 "#ScreenSelection",
                                 "QCheckBox#CollapsePaneTitle",
                                 "#ConfigListItemWidget",
                                 "#PlotTraceInfoWidget_previewWidget",
                                 "#PlotTraceInfoTableView",
                                 "#CanvasWidget",
                                 "#LabelUnderlined",
                                 "DoubleSpinBox",
                                 "PlotDoubleSpinBox",
                                 "ChartPane",
                                 "qproperty-backgroundColor",
                                 "InstrumentSchemeDisplayWidget",
                                 "InstrumentPlaceholderWidget",
                                 "StatusDisplayWidget",
                                 "PanoramaView",
                                 "DemodulationOsc",
                                 "GridViewFrame"};
    for (const Theme &theme : themes) {
        const QString sheet = readSheet(theme.path);
        // Stops here on an unreadable sheet, which would otherwise report each hook as lacking.
        ASSERT_FALSE(sheet.isEmpty()) << theme.path;
        for (const char *hook : hooks)
            EXPECT_TRUE(sheet.contains(QLatin1String(hook))) << theme.path << " lacks " << hook;
    }
    // Only the dark sheet is required to style tool button arrows.
    EXPECT_TRUE(readSheet(themes[1].path).contains("QToolButton[arrowType"));
}

TEST(Themes, ColoursOfEachTheme)
{
    struct Case
    {
        int theme;
        const char *selector;
        // Has to be written the way rulesOf() leaves it, with single spaces. The closing semicolon
        // ends the value, so "padding: 2px;" does not match "padding: 2px 4px;".
        const char *declaration;
    };
    const Case cases[] = {
        {0, "*", "color: #535353;"},
        {1, "*", "color: #ffffff;"},
        {0, "*:disabled", "color: #737373;"},
        {1, "*:disabled", "color: #b3b3b3;"},
        {0, "QWidget", "background-color: white;"},
        {1, "QWidget", "background-color: #535353;"},
        {0, "QPushButton:pressed", "background-color: #14a4b4;"},
        {1, "QPushButton:pressed", "background-color: #2196F3;"},
        {0, "QPushButton:checked", "background-color: #f0f0f0;"},
        {1, "QPushButton:checked", "background-color: transparent;"},
        {0, "QAbstractItemView", "alternate-background-color: #e3e3e3;"},
        {1, "QAbstractItemView", "alternate-background-color: #5e5e5e;"},
        {1, "QComboBox QAbstractItemView", "selection-background-color: #2196F3;"},
        {0, "ChartPane", "qproperty-backgroundColor: white;"},
        {1, "ChartPane", "qproperty-backgroundColor: #010101;"},
        {0, "StatusDisplayWidget", "background-color: #ff7700;"},
        {1, "StatusDisplayWidget", "background-color: #477a8c;"},
        {0, "InstrumentPlaceholderWidget > QWidget[is_widget_selected_prop=\"true\"]",
         "background-color: #90ffff;"},
        {1, "InstrumentPlaceholderWidget > QWidget[is_widget_selected_prop=\"true\"]",
         "background-color: #24c4d4;"},
        {0, "InstrumentPlaceholderWidget > QWidget[is_instrument_placeholder_prop=\"false\"]",
         "background-color: #90CAF9;"},
        {1, "InstrumentPlaceholderWidget > QWidget[is_instrument_placeholder_prop=\"false\"]",
         "background-color: #14a4b4;"},
        {0, "QPushButton#GreenButton", "background-color: #137313;"},
        {1, "QPushButton#GreenButton:default", "background-color: #13c313;"},
        {1, "QPushButton#GreenButton:pressed", "background-color: #13f313;"},
        {0, "QLabel[header=\"true\"]", "font-size: 11pt;"},
        {1, "QPushButton[large=\"true\"]", "font-size: 16pt;"},
        {1, "QPushButton[small=\"true\"]", "padding: 2px;"},
        {0, "QTableView#MarkersTable", "font-size: 16pt;"},
        {1, "QHeaderView#ResultsTableHeader::section", "font-size: 8pt;"},
    };
    // Each sheet is parsed once, in the order of themes, so that Case::theme picks both the rules
    // and the path shown in a failure.
    const QList<QPair<QString, QString>> rules[] = {rulesOf(readSheet(themes[0].path)),
                                                    rulesOf(readSheet(themes[1].path))};
    for (const Case &c : cases) {
        const QString declarations = declarationsFor(rules[c.theme], c.selector);
        EXPECT_TRUE(declarations.contains(QLatin1String(c.declaration)))
            << themes[c.theme].path << ": " << c.selector << " lacks " << c.declaration;
    }
}

TEST(Themes, IconUrlsStayInTheThemesOwnFolderAndExist)
{
    // Captures everything between the parentheses, quotes included, so the sheets have to write
    // bare resource paths to pass the prefix check.
    const QRegularExpression url("url\\(([^)]+)\\)");
    for (const Theme &theme : themes) {
        const QString sheet = readSheet(theme.path);
        int count = 0;
        // The count rises once per URL, in the loop's own step. A URL such as
        // ":/icons/light/control/save.svg" in the dark sheet fails the prefix check even though
        // that file may exist.
        for (auto match = url.globalMatch(sheet); match.hasNext(); ++count) {
            const QString path = match.next().captured(1);
            EXPECT_TRUE(path.startsWith(QString(":/icons/%1/control/").arg(theme.folder)))
                << theme.path << ": " << path.toStdString();
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
        // Guards against a loop that found nothing, which would pass without having checked a
        // single URL.
        EXPECT_GT(count, 5) << theme.path;
    }
}

TEST(Themes, QtAppliesEachSheetWithoutParseWarningsAndWithReadableFonts)
{
    for (const Theme &theme : themes) {
        QStringList warnings;
        capturedWarnings = &warnings;
        // Installed before the widgets exist and the sheet is set, so warnings raised at any point
        // of styling are caught. The previous handler is kept because it must be put back in the
        // same pass.
        const QtMessageHandler previous = qInstallMessageHandler(captureWarning);

        QWidget window;
        // The layout and the widgets belong to the window on the stack, which deletes them at the
        // end of each pass.
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel("Amplitude units", &window);
        auto *header = new QLabel("Header", &window);
        // Set before the sheet is applied: property selectors are evaluated when a widget is
        // styled, and a later change would not restyle it by itself.
        header->setProperty("header", true);
        auto *green = new QPushButton("Preset", &window);
        green->setObjectName("GreenButton");
        auto *combo = new QComboBox(&window);
        combo->addItem("dBm");
        for (QWidget *widget : {static_cast<QWidget *>(label), static_cast<QWidget *>(header),
                                static_cast<QWidget *>(green), static_cast<QWidget *>(combo)})
            layout->addWidget(widget);
        window.setStyleSheet(readSheet(theme.path));
        window.show();
        window.ensurePolished();
        // Fonts and colours from a sheet settle when a widget is polished. Doing it here makes the
        // values read below final, and keeps the work inside the span in which warnings are
        // captured.
        for (QWidget *child : window.findChildren<QWidget *>())
            child->ensurePolished();

        // The handler is restored and the pointer cleared before the checks, since the list is
        // local to this pass and must not be written to once it is gone.
        qInstallMessageHandler(previous);
        capturedWarnings = nullptr;
        for (const QString &warning : warnings)
            EXPECT_FALSE(warning.contains("Could not parse")) << warning.toStdString();

        // The plain label shows the general text rule in effect, with 10 pt bold type, while the
        // header label shows that its property selector overrides the size with 11 pt.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(theme.text)) << theme.path;
        const QFontInfo labelFont(label->font());
        EXPECT_TRUE(labelFont.bold());
        EXPECT_EQ(label->font().pointSize(), 10);
        EXPECT_EQ(header->font().pointSize(), 11);
        // The named family is usually missing; whatever takes its place must exist.
        EXPECT_TRUE(QFontDatabase().families().contains(labelFont.family()))
            << labelFont.family().toStdString();
    }
}

// Check boxes show their box in every state (an unchecked one once vanished in both
// themes), the checked state adds its mark, radio buttons show their ring and dot, and
// whole-number editors show both step arrows.
TEST(Themes, CheckBoxesRadioButtonsAndStepButtonsShowTheirIndicators)
{
    struct CheckCase
    {
        bool checked;
        bool enabled;
    };
    // The order is used below: entries 0 and 1 are the enabled pair, 2 and 3 the disabled pair,
    // each with the unchecked box first, so that the checked one can be compared with its
    // neighbour.
    const CheckCase checkCases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const Theme &theme : themes) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QList<QCheckBox *> boxes;
        for (const CheckCase &c : checkCases) {
            auto *box = new QCheckBox(&window);
            box->setChecked(c.checked);
            box->setEnabled(c.enabled);
            // Equal sizes and no caption make the pixel counts comparable: what stands out from
            // the page in a cut-out is the indicator alone.
            box->setFixedSize(40, 24);
            layout->addWidget(box);
            boxes << box;
        }
        QList<QRadioButton *> radios;
        for (const bool checked : {false, true}) {
            auto *radio = new QRadioButton(&window);
            // Radio buttons under one parent exclude each other by default. Switching that off
            // lets each keep the state set here, independently of its sibling.
            radio->setAutoExclusive(false);
            radio->setChecked(checked);
            radio->setFixedSize(40, 24);
            layout->addWidget(radio);
            radios << radio;
        }
        auto *spin = new StepSpinBox(&window);
        spin->setFixedSize(120, 30);
        layout->addWidget(spin);
        window.setStyleSheet(readSheet(theme.path));
        window.show();
        // Lets the layout and the first painting finish, because the geometry of the widgets is
        // used to cut up the picture.
        QApplication::processEvents();

        const QImage picture = window.grab().toImage();
        const QColor background(theme.window);
        int marks[4] = {};
        for (int i = 0; i < 4; ++i) {
            // The widgets are direct children of the window, so geometry() is already in the
            // coordinates of the grabbed picture.
            marks[i] = contrastingPixels(picture.copy(boxes[i]->geometry()), background);
            EXPECT_GE(marks[i], 30) << theme.folder << ": the box of check box " << i << " is missing";
        }
        // The mark has to add pixels beyond the box itself: if the unchecked box has 60
        // contrasting pixels, the checked one needs at least 71.
        EXPECT_GT(marks[1], marks[0] + 10) << theme.folder << ": the check mark is missing";
        EXPECT_GT(marks[3], marks[2] + 10) << theme.folder << ": the disabled check mark is missing";
        const int radioMarks[] = {contrastingPixels(picture.copy(radios[0]->geometry()), background),
                                  contrastingPixels(picture.copy(radios[1]->geometry()), background)};
        EXPECT_GE(radioMarks[0], 20) << theme.folder << ": the unchecked radio button is missing";
        EXPECT_GT(radioMarks[1], radioMarks[0] + 5) << theme.folder << ": the radio button's dot is missing";

        for (const QStyle::SubControl control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            // Moves the rectangle into window coordinates and trims 2 px from each side to leave
            // the button's border out, so an 18 by 14 button is examined as 14 by 10. A button too
            // small to survive the trimming fails the assertion below.
            const QRect button = spin->stepButtonRect(control).translated(spin->pos()).adjusted(2, 2, -2, -2);
            ASSERT_TRUE(button.isValid()) << theme.folder;
            const QImage inside = picture.copy(button);
            // The button face may differ from the page, so the arrow is measured against the most
            // common colour inside the button and not against the window colour.
            EXPECT_GE(contrastingPixels(inside, mostCommonColour(inside)), 4)
                << theme.folder << ": no arrow on step button " << control;
        }
    }
}

// A number the operator cannot edit reads as text on the page: no box, no field colour;
// an editable one keeps both.
TEST(Themes, ReadOnlyNumbersDoNotLookLikeFields)
{
    for (const Theme &theme : themes) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *editable = new QDoubleSpinBox(&window);
        auto *fixed = new QDoubleSpinBox(&window);
        fixed->setReadOnly(true);
        // Step buttons would draw their own pixels, so the read-only box is shown without them.
        fixed->setButtonSymbols(QAbstractSpinBox::NoButtons);
        for (QDoubleSpinBox *box : {editable, fixed}) {
            box->setFixedSize(160, 30);
            box->setAlignment(Qt::AlignRight); // the text off the part looked at
            layout->addWidget(box);
        }
        window.setStyleSheet(readSheet(theme.path));
        window.show();
        QApplication::processEvents();

        const QImage picture = window.grab().toImage();
        const QColor background(theme.window);
        // Keeps only the top three rows of the box: with a height of 30 the bottom edge moves up
        // by 27. A border would show there.
        const auto edge = [&](QWidget *box) {
            return picture.copy(box->geometry().adjusted(0, 0, 0, -(box->height() - 3)));
        };
        // Takes a narrow strip at the left, inside any border: for the 160 by 30 box it is 9 px
        // wide and 24 px high. The right-aligned number does not reach it, so only the field
        // colour can show.
        const auto inside = [&](QWidget *box) {
            return picture.copy(box->geometry().adjusted(3, 3, -box->width() + 12, -3));
        };
        // The lower threshold of 30 catches faint tints as well: #f0f0f0 on white differs by 45,
        // which the default of 100 would let through.
        EXPECT_EQ(contrastingPixels(edge(fixed), background, 30), 0)
            << theme.folder << ": the read-only box has a border";
        EXPECT_EQ(contrastingPixels(inside(fixed), background, 30), 0)
            << theme.folder << ": the read-only box has a field colour";
        // Either a border or a field colour is enough for the editable box, so the two counts are
        // added.
        EXPECT_GT(contrastingPixels(edge(editable), background, 30) +
                      contrastingPixels(inside(editable), background, 30),
                  0)
            << theme.folder << ": the editable box looks like the read-only one";
    }
}

// In a list with alternating rows the selected row is unmistakable: the other rows are
// neutral greys far from the selection colour, and the row under the pointer is not
// painted like the selected one.
TEST(Themes, SelectedRowStandsApartFromAlternateAndHoveredRows)
{
    // The hover state is checked in the sheet's text, as no pointer is moved over the table; the
    // other row colours are read from the painted table.
    const QList<QPair<QString, QString>> rules[] = {rulesOf(readSheet(themes[0].path)),
                                                    rulesOf(readSheet(themes[1].path))};
    for (int t = 0; t < 2; ++t) {
        const Theme &theme = themes[t];
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *table = new QTableWidget(4, 1, &window);
        table->setAlternatingRowColors(true);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setFixedSize(200, 160);
        // Empty items keep text out of the cells, so the pixel at a cell's centre is the row's
        // background.
        for (int row = 0; row < 4; ++row)
            table->setItem(row, 0, new QTableWidgetItem(QString()));
        layout->addWidget(table);
        window.setStyleSheet(readSheet(theme.path));
        window.show();
        QApplication::processEvents();
        // Row 2 is an even row and would be plain if it were not selected, which leaves row 0 as
        // the plain sample and row 1 as the alternate one.
        table->selectRow(2);
        QApplication::processEvents();

        // The viewport is grabbed rather than the table because visualRect() answers in viewport
        // coordinates, without the headers and the frame.
        const QImage picture = table->viewport()->grab().toImage();
        const auto rowColour = [&](int row) {
            const QRect r = table->visualRect(table->model()->index(row, 0));
            return picture.pixelColor(r.center());
        };
        const QColor plain = rowColour(0);
        const QColor alternate = rowColour(1);
        const QColor selected = rowColour(2);
        // The same sum of channel differences as in contrastingPixels. For example #2196F3 and
        // #5e5e5e are 61 + 56 + 149 = 266 apart, well over the 100 asked for.
        const auto distance = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        EXPECT_NE(alternate, plain) << theme.folder << ": the rows do not alternate";
        EXPECT_GE(distance(selected, alternate), 100)
            << theme.folder << ": " << alternate.name().toStdString();
        EXPECT_GE(distance(selected, plain), 100) << theme.folder << ": " << plain.name().toStdString();
        // Saturation runs from 0 for any grey to 255. #2196F3 comes to about 220, while #e3e3e3
        // and #5e5e5e are both 0, so the two limits separate a coloured selection from neutral
        // rows.
        EXPECT_GT(selected.hsvSaturation(), 80)
            << theme.folder << ": the selection " << selected.name().toStdString();
        EXPECT_LT(alternate.hsvSaturation(), 40)
            << theme.folder << ": the alternate row " << alternate.name().toStdString()
            << " is tinted like a selection";

        const QString hover = declarationsFor(rules[t], "QAbstractItemView::item:hover");
        // Takes the text after the property name and then cuts it at the next semicolon:
        // "selection-background-color: #2196F3; color: white;" gives "#2196F3".
        const QString selection = declarationsFor(rules[t], "QAbstractItemView")
                                      .section("selection-background-color:", 1)
                                      .section(';', 0, 0)
                                      .trimmed();
        // Needed before the next check, because every string contains the empty string and a
        // missing selection colour would be reported as a hover fault. A sheet without a hover
        // rule passes.
        ASSERT_FALSE(selection.isEmpty()) << theme.folder;
        EXPECT_FALSE(hover.contains(selection)) << theme.folder << ": a hovered row looks selected";
    }
}

// The calibration results table gets bare text sizes as its header hints; the sheet keeps
// the titles whole, section padding and border included.
TEST(Themes, CalibrationResultsKeepTheirTitlesWhole)
{
    for (const Theme &theme : themes) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new QTableView(&window);
        // Set before the sheet is applied, so that rules written for this object name take effect.
        view->setObjectName("calibrationResults_tableView");
        layout->addWidget(view);
        QStandardItemModel model(1, 1);
        const QString title = QString::fromUtf8("Поправка (сохранённая)");
        model.setHeaderData(0, Qt::Horizontal, title);
        // The hint is the bare size of the title in the window's font before styling, with no room
        // for padding. Whatever the sheet's section rules need has to be added on top of it.
        model.setHeaderData(0, Qt::Horizontal, QFontMetrics(window.font()).boundingRect(title).size(),
                            Qt::SizeHintRole);
        view->setModel(&model);
        window.setStyleSheet(readSheet(theme.path));
        window.resize(800, 300);
        window.show();
        QApplication::processEvents();

        // The 5 px are 2 + 2 of padding and 1 of border: a header font 15 px high needs a header
        // of at least 20 px. The font is read from the header after styling, so a larger size in
        // the sheet raises the limit too.
        const QHeaderView *header = view->horizontalHeader();
        // Section padding of 2 px above and below and a 1 px bottom border.
        EXPECT_GE(header->height(), QFontMetrics(header->font()).height() + 5) << theme.folder;
    }
}
