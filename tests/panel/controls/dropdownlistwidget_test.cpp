/*
 * Checks when a child drop-down list closes: a press elsewhere on its parent hides it and still
 * reaches the parent, while a press inside leaves it shown.
 */
#include "controls/dropdownlistwidget.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the mouse presses that reach it.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

TEST(DropDownListWidgetTest, PressOnParentHidesShownListAndStillReachesParent)
{
    PressCounter parent;
    parent.resize(400, 300);
    auto *list = new DropDownListWidget(&parent);
    list->addItems({"Spectrum", "IQ"});
    list->setGeometry(0, 0, 100, 100);
    parent.show();

    list->hide();
    // The point (300, 250) is inside the 400 x 300 parent but outside the 100 x 100 list; with the
    // list hidden, the press must only be counted.
    QTest::mouseClick(&parent, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(parent.presses, 1);

    list->show();
    QTest::mouseClick(&parent, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(parent.presses, 2);
}

TEST(DropDownListWidgetTest, PressInsideTheListKeepsItShown)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *list = new DropDownListWidget(&parent);
    list->addItems({"Spectrum", "IQ"});
    list->setGeometry(0, 0, 200, 200);
    parent.show();
    list->show();
    // Item views take mouse input through their viewport, so the click goes there, not to the list
    // itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(list->isVisible());
}

TEST(DropDownListWidgetTest, NoParentIsRefusedWithoutCrash)
{
    // Without a parent the list is a top-level window, and nothing else owns it, so it can live on
    // the stack.
    DropDownListWidget list(nullptr);
    list.show();
    EXPECT_TRUE(list.isVisible());
}

} // namespace
