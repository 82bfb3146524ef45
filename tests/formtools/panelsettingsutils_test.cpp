/*
 * Runs the panel helpers on real widgets, layouts and SVG files and checks what they leave behind:
 * combo box entries, detached widgets, dynamic properties, accessible names and pixmap sizes.
 * Widget trees hang on a form on the stack, which deletes its children when the test ends. A
 * QApplication must exist before the tests run, since they create widgets and use qApp. The style
 * sheet test changes the application itself and has to undo that.
 */
#include "panelsettingsutils.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using Items = QList<std::pair<QString, QVariant>>;

TEST(PanelSettingsUtilsTest, FillsComboBoxesBelowTheWidget)
{
    QWidget form;
    auto *outer = new QComboBox(&form);
    outer->setObjectName("outer");
    auto *group = new QGroupBox(&form);
    auto *inner = new QComboBox(group);
    inner->setObjectName("inner");
    inner->addItem("kept");

    QStringList asked;
    // New entries go behind those already there, so inner ends with 1 + 2 = 3 items. It sits
    // inside a group box, so the search must go deeper than the form's direct children.
    PanelSettingsUtils::fillComboboxesWithData(&form, [&](const QString &name) {
        asked << name;
        return Items{{name + "-1", 1}, {name + "-2", 2}};
    });
    EXPECT_EQ(outer->count(), 2);
    ASSERT_EQ(inner->count(), 3);
    EXPECT_EQ(inner->itemText(0), QStringLiteral("kept"));
    EXPECT_EQ(inner->itemText(2), QStringLiteral("inner-2"));
    EXPECT_EQ(inner->itemData(2), QVariant(2));

    // The widget passed in is never filled itself.
    PanelSettingsUtils::fillComboboxesWithData(outer, [](const QString &) { return Items{{"x", 0}}; });
    EXPECT_EQ(outer->count(), 2);
}

TEST(PanelSettingsUtilsTest, ClearLayoutHidesWidgetsAndDeletesNestedLayouts)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *label = new QLabel("l", &form);
    layout->addWidget(label);
    layout->addStretch();
    auto *nested = new QHBoxLayout;
    layout->addLayout(nested);
    auto *first = new QPushButton("1", &form);
    auto *second = new QPushButton("2", &form);
    nested->addWidget(first);
    nested->addWidget(second);
    // The outer layout owns nested, and a raw pointer could not show its deletion; a QPointer
    // turns null when its object is destroyed.
    QPointer<QHBoxLayout> nestedWatch(nested);
    // Child widgets start out hidden and are shown with their parent. Without this call the
    // isHidden() checks would pass even if clearLayout() hid nothing.
    form.show();

    PanelSettingsUtils::clearLayout(layout);
    EXPECT_EQ(layout->count(), 0);
    EXPECT_TRUE(nestedWatch.isNull());
    for (QWidget *widget :
         {static_cast<QWidget *>(label), static_cast<QWidget *>(first), static_cast<QWidget *>(second)}) {
        EXPECT_TRUE(widget->isHidden());
        EXPECT_EQ(widget->parentWidget(), &form);
    }
    PanelSettingsUtils::clearLayout(nullptr);

    layout->addWidget(first);
    PanelSettingsUtils::removeWidgetFromLayout(layout, first);
    EXPECT_EQ(layout->count(), 0);
    EXPECT_EQ(first->parentWidget(), &form);
}

TEST(PanelSettingsUtilsTest, SpreadsPropertiesToChildrenForStyleSheets)
{
    qApp->setStyleSheet("QLabel[state=\"alarm\"] { color: #ff0000; }");
    QWidget form;
    auto *child = new QWidget(&form);
    auto *grandChild = new QLabel("g", child);

    PanelSettingsUtils::setPropertyToChildren(&form, "state", "alarm", false);
    EXPECT_EQ(child->property("state"), QVariant("alarm"));
    EXPECT_FALSE(grandChild->property("state").isValid());
    EXPECT_FALSE(form.property("state").isValid());
    // Qt does not evaluate selectors such as the one on state again when a property changes;
    // setting a sheet on the widget makes it do so.
    EXPECT_EQ(child->styleSheet(), qApp->styleSheet());

    PanelSettingsUtils::setPropertyToChildren(&form, "state", "alarm", true);
    EXPECT_EQ(grandChild->property("state"), QVariant("alarm"));
    // Style sheet colours reach the palette when a widget is polished, and no show() does that
    // here.
    form.ensurePolished();
    grandChild->ensurePolished();
    EXPECT_EQ(grandChild->palette().color(QPalette::WindowText), QColor("#ff0000"));

    PanelSettingsUtils::setAccessibleNameToChildren("warning", &form, true);
    EXPECT_EQ(child->accessibleName(), QStringLiteral("warning"));
    EXPECT_EQ(grandChild->accessibleName(), QStringLiteral("warning"));
    EXPECT_TRUE(form.accessibleName().isEmpty());
    // The application's sheet outlives this test and would restyle the widgets of later ones.
    qApp->setStyleSheet(QString());
}

TEST(PanelSettingsUtilsTest, RendersSvgAtItsOwnOrTheGivenSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("icon.svg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The rectangle covers x from 0 to 10 of a width of 20, so the pixel at x = 2 is red and the
    // one at x = 17 stays empty.
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
               R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)");
    file.close();

    const QImage own = PanelSettingsUtils::renderPixmap(path, QSize()).toImage();
    EXPECT_EQ(own.size(), QSize(20, 10));
    EXPECT_EQ(own.pixelColor(2, 5), QColor(255, 0, 0));
    EXPECT_EQ(own.pixelColor(17, 5).alpha(), 0); // transparent where nothing is drawn

    EXPECT_EQ(PanelSettingsUtils::renderPixmap(path, QSize(40, 20)).size(), QSize(40, 20));
    EXPECT_TRUE(PanelSettingsUtils::renderPixmap(dir.filePath("missing.svg"), QSize()).isNull());
}

TEST(PanelSettingsUtilsTest, DeclaredHugeSvgIsRenderedBounded)
{
    // A hundred bytes may declare 23000 x 23000 pixels (2 GB as an image).
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.svg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="23000" height="11500"/>)");
    file.close();
    // The longer side is cut to 4096 and the ratio kept: 11500 * 4096 / 23000 = 2048. A size given
    // by the caller replaces the declared one.
    EXPECT_EQ(PanelSettingsUtils::renderPixmap(path, QSize()).size(), QSize(4096, 2048));
    EXPECT_EQ(PanelSettingsUtils::renderPixmap(path, QSize(64, 64)).size(), QSize(64, 64));
}
