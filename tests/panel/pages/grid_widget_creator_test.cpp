/*
 * Drives a GridWidgetCreator on a shown window: its button joins the layout of the top line, a
 * click on the button opens a list of grid widget types, and a click in that list closes it again,
 * with a request signal if an entry was hit. Each test gets its own window, top line and creator
 * from the fixture. Types are offered through setAvailableGridWidgets, and the tests read the
 * outcome from the list widget, the signal and the log.
 */
#include "log_recorder.h"

#include "pages/grid_widget_creator.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CreatorFixture : public ::testing::Test
{
protected:
    CreatorFixture()
    {
        // The window must be shown by the end of the constructor: isVisible() of a child stays
        // false while its window is hidden, so the tests of an open list would fail. The window
        // deletes topLine as its child.
        window.resize(800, 600);
        topLine = new QWidget(&window);
        new QHBoxLayout(topLine);
        topLine->setGeometry(0, 0, 800, 40);
        creator = new GridWidgetCreator(&window, topLine);
        window.show();
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < creator->gridWidgetsListWidget()->count(); ++i)
            texts << creator->gridWidgetsListWidget()->item(i)->text();
        return texts;
    }

    QWidget window;
    QWidget *topLine = nullptr;
    GridWidgetCreator *creator = nullptr;
};

TEST_F(CreatorFixture, ButtonJoinsTheTopLineAndOpensTheListBelowIt)
{
    QPushButton *button = creator->addWidgetButton();
    EXPECT_EQ(button->objectName(), "AddGridWidgetButton");
    EXPECT_EQ(button->parentWidget(), topLine);
    EXPECT_GE(topLine->layout()->indexOf(button), 0);
    EXPECT_FALSE(creator->gridWidgetsListWidget()->isVisible());
    button->click();
    QListWidget *list = creator->gridWidgetsListWidget();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), &window);
    EXPECT_EQ(list->size(), QSize(GridWidgetCreator::kListWidth, GridWidgetCreator::kListHeight));
    EXPECT_GE(list->y(), topLine->height());
    creator->hide();
    EXPECT_FALSE(list->isVisible());
}

TEST_F(CreatorFixture, ListShowsTheOfferedTypesInOrderAndSkipsNone)
{
    LogRecorder log;
    // Three types go in and two entries come out: NoViewGrid is dropped from the middle with one
    // log record, and the spectrum moves up to row 1.
    creator->setAvailableGridWidgets({OscillogramGrid, NoViewGrid, SpectrumPanoramaGrid});
    EXPECT_EQ(entries(), QStringList({gridWidgetTypeDisplayName(OscillogramGrid),
                                      gridWidgetTypeDisplayName(SpectrumPanoramaGrid)}));
    EXPECT_EQ(log.count("Can't add grid widget of type None"), 1);
    EXPECT_EQ(creator->gridWidgetsListWidget()->item(1)->data(Qt::UserRole).toInt(), 1);
}

TEST_F(CreatorFixture, SameListTwiceKeepsTheWidgetUntouched)
{
    creator->setAvailableGridWidgets({SpectrumPanoramaGrid, OscillogramGrid});
    QListWidget *list = creator->gridWidgetsListWidget();
    list->setCurrentRow(1);
    // The item's address tells whether the list was refilled, since equal texts alone would not
    // show it. The current row would also be lost in a refill.
    QListWidgetItem *before = list->item(0);
    creator->setAvailableGridWidgets({SpectrumPanoramaGrid, OscillogramGrid});
    EXPECT_EQ(list->item(0), before);
    EXPECT_EQ(list->currentRow(), 1);
    creator->setAvailableGridWidgets({OscillogramGrid});
    EXPECT_EQ(entries(), QStringList({gridWidgetTypeDisplayName(OscillogramGrid)}));
}

TEST_F(CreatorFixture, ClickingAnEntryRequestsItsTypeAndHidesTheList)
{
    creator->setAvailableGridWidgets({AmDemodulationGrid, AmSignalSpectrumGrid});
    QList<GridWidgetType> requested;
    QObject::connect(creator, &GridWidgetCreator::gridWidgetCreationRequested,
                     [&](GridWidgetType type) { requested << type; });
    QListWidget *list = creator->gridWidgetsListWidget();

    creator->addWidgetButton()->click();
    // The rectangle is in viewport coordinates, so the click goes to the viewport, and it is taken
    // after the list is opened and laid out.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.first(), AmSignalSpectrumGrid);
    EXPECT_FALSE(list->isVisible());

    creator->addWidgetButton()->click();
    // A point near the bottom edge lies below the two entries: the list closes, and the count
    // stays at the 1 of the first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_FALSE(list->isVisible());
}

} // namespace
