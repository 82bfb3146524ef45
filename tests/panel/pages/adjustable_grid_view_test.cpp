/*
 * Tests the grid that arranges graph frames in rows, and the frame that shows one graph under a
 * header. The grid is followed from placing and removing frames to a drag: a press on a header
 * arms it, drag events on another frame choose the target, and the drop exchanges the graphs while
 * the frames keep their places. Fake graphs supply the content, and drag events are sent straight
 * to the widgets in the order Qt would deliver them. The frame tests cover names, the links
 * between frame and graph, and the cursor.
 */
#include "fake_graph.h"
#include "log_recorder.h"

#include "pages/adjustable_grid_view.h"
#include "pages/grid_view_frame.h"

#include <QApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A two-row grid with graphs of the given types, each in its own frame.
class GridFixture : public ::testing::Test
{
protected:
    // Row -1 leaves the choice of row to the grid. The frame starts without a parent and gets the
    // grid as parent when it is accepted; a refused or removed frame has to be deleted by the
    // test. Graphs are titled by order of adding, so graphs[0] is "graph0".
    GridViewFrame *addGraph(GridWidgetType type, int row = -1)
    {
        graphs.push_back(std::make_unique<FakeGraph>(type, QString("graph%1").arg(graphs.size())));
        auto *frame = new GridViewFrame(graphs.back().get(), nullptr);
        grid.addWidget(frame, row);
        return frame;
    }
    // Does the work of Qt's drag loop for one event, aimed at the centre of the target. A type
    // other than Drop or DragEnter is sent as a move. sendEvent returns after the handling, so the
    // acceptance can be read from the local event.
    void sendDrag(QWidget *target, QEvent::Type type, QMimeData *mime)
    {
        const QPoint at = target->rect().center();
        if (type == QEvent::Drop) {
            QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            lastAccepted = drop.isAccepted();
        } else if (type == QEvent::DragEnter) {
            QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            lastAccepted = enter.isAccepted();
        } else {
            QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            lastAccepted = move.isAccepted();
        }
    }
    // The caller owns the returned object. The format name is what marks it as a drag of this
    // grid.
    static QMimeData *payload()
    {
        auto *mime = new QMimeData;
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        stream << QPoint(5, 5);
        mime->setData(AdjustableGridView::kDragMimeType, data);
        return mime;
    }

    // Presses the header of a frame, as the operator grabs it for a drag.
    void pressHeader(GridViewFrame *frame)
    {
        // Only the press is sent, without a release, because the button stays down while a drag
        // goes on.
        QWidget *header = frame->headerFrame();
        QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    }

    // Declared before the grid, so the grid and the frames it owns are destroyed first, while the
    // graphs still exist.
    std::vector<std::unique_ptr<FakeGraph>> graphs;
    AdjustableGridView grid{2, "SpectrumPanorama"};
    bool lastAccepted = false;
};

TEST_F(GridFixture, NamesItselfAfterThePage)
{
    EXPECT_EQ(grid.objectName(), "AdjustableGridView_SpectrumPanorama");
}

TEST_F(GridFixture, NewFramesAlternateBetweenTheLeastFilledRows)
{
    // The row with the fewest frames is taken, and the upper one on a tie: fill counts 0/0 give
    // row 0, 1/0 row 1, 1/1 row 0 and 2/1 row 1.
    const std::vector<int> expectedRows{0, 1, 0, 1};
    for (int expected : expectedRows) {
        GridViewFrame *frame = addGraph(SpectrumPanoramaGrid);
        EXPECT_EQ(grid.gridWidgetPlaceCoords(frame).first, expected);
        EXPECT_EQ(frame->parent(), &grid);
        EXPECT_EQ(frame->frameWidget()->gridWidgetContainer(), &grid);
    }
    EXPECT_EQ(grid.count(), 4);
    // The list runs row by row, not by order of adding: entry 1 is the third frame added, the
    // second one in row 0.
    EXPECT_EQ(grid.gridWidgetPlaceCoords(grid.getFrameWidgets().at(1)), (std::pair<int, int>(0, 1)));
}

TEST_F(GridFixture, RefusesRowsBeyondTheRowCountAndFramesPlacedTwice)
{
    LogRecorder log;
    // The grid has rows 0 and 1, so 2 is the first number out of range. Coordinates of -1, -1
    // stand for a frame that is not in the grid.
    GridViewFrame *refused = addGraph(SpectrumPanoramaGrid, 2);
    EXPECT_TRUE(log.contains("Can't add GridViewFrame to row: 2 - max row count exceeded"));
    EXPECT_EQ(grid.count(), 0);
    EXPECT_EQ(grid.gridWidgetPlaceCoords(refused), (std::pair<int, int>(-1, -1)));
    delete refused;

    GridViewFrame *frame = addGraph(OscillogramGrid, 1);
    // A frame already in the grid is not moved, neither to a named row nor to one the grid would
    // choose: it stays first in row 1.
    grid.addWidget(frame, 0);
    grid.addWidget(frame);
    EXPECT_EQ(grid.count(), 1);
    EXPECT_EQ(grid.gridWidgetPlaceCoords(frame), (std::pair<int, int>(1, 0)));
}

TEST_F(GridFixture, PlacementDataListsTypesPerNonEmptyRow)
{
    struct Case
    {
        std::vector<std::pair<GridWidgetType, int>> graphs;
        QHash<QString, QVariant> expected;
    };
    // The key is the row number as text and the value lists the graph types from left to right; a
    // row without frames has no key. In the last case row 0 holds types 1 and 6 and row 1 holds
    // type 2.
    const std::vector<Case> cases{
        {{}, {}},
        {{{OscillogramGrid, 1}}, {{"1", QVariantList{11}}}},
        {{{SpectrumPanoramaGrid, 0}, {OscillogramGrid, 1}},
         {{"0", QVariantList{1}}, {"1", QVariantList{11}}}},
        {{{SpectrumPanoramaGrid, 0}, {AmSignalSpectrumGrid, 0}, {AmDemodulationGrid, 1}},
         {{"0", QVariantList{1, 6}}, {"1", QVariantList{2}}}},
    };
    for (const Case &c : cases) {
        AdjustableGridView local(2, "ModulationView");
        std::vector<std::unique_ptr<FakeGraph>> owned;
        for (const auto &[type, row] : c.graphs) {
            owned.push_back(std::make_unique<FakeGraph>(type, "g"));
            local.addWidget(new GridViewFrame(owned.back().get(), nullptr), row);
        }
        EXPECT_EQ(local.widgetPlacementData(), c.expected);
    }
}

TEST_F(GridFixture, RemovedFrameLeavesTheGridWithoutParent)
{
    GridViewFrame *first = addGraph(SpectrumPanoramaGrid);
    addGraph(OscillogramGrid);
    // Removal gives the frame back to the caller, who deletes it below. A frame that is no longer
    // in the grid, or a null one, is answered with false.
    EXPECT_TRUE(grid.removeWidget(first));
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(grid.count(), 1);
    EXPECT_FALSE(grid.removeWidget(first));
    EXPECT_FALSE(grid.removeWidget(nullptr));
    delete first;
}

TEST_F(GridFixture, CloseRequestEmitsTheClosedFrame)
{
    GridViewFrame *frame = addGraph(SpectrumPanoramaGrid);
    std::vector<GridViewFrame *> closed;
    QObject::connect(&grid, &AdjustableGridView::gridWidgetClosed,
                     [&](GridViewFrame *f) { closed.push_back(f); });
    // The click is handled before it returns. The frame is then already out of the grid and
    // without a parent, so whoever receives the signal has to take care of it.
    frame->closeButton()->click();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed.front(), frame);
    EXPECT_EQ(grid.count(), 0);
    EXPECT_EQ(frame->parent(), nullptr);
    delete frame;
}

TEST_F(GridFixture, DroppingAHeaderOnAnotherFrameSwapsTheGraphs)
{
    GridViewFrame *top = addGraph(SpectrumPanoramaGrid);
    GridViewFrame *bottom = addGraph(OscillogramGrid);
    // The grid needs a size and must be shown for the visibility checks at the end to mean
    // anything.
    grid.resize(400, 400);
    grid.show();
    FakeGraph *topGraph = graphs[0].get();
    FakeGraph *bottomGraph = graphs[1].get();

    pressHeader(top);
    EXPECT_EQ(grid.draggedFrame(), top);
    EXPECT_TRUE(top->isHeaderBeeingMoved());
    EXPECT_EQ(top->cursor().shape(), Qt::ClosedHandCursor);

    std::unique_ptr<QMimeData> mime(payload());
    sendDrag(bottom, QEvent::DragEnter, mime.get());
    EXPECT_TRUE(lastAccepted);
    sendDrag(bottom, QEvent::DragMove, mime.get());
    // The target is known from the move on, before the drop.
    EXPECT_EQ(grid.targetFrame(), bottom);
    sendDrag(bottom, QEvent::Drop, mime.get());

    // The graphs change places, not the frames: each graph links to its new frame, and the title
    // goes with the graph.
    EXPECT_EQ(top->frameWidget(), bottomGraph);
    EXPECT_EQ(bottom->frameWidget(), topGraph);
    EXPECT_EQ(topGraph->gridWidgetFrame(), bottom);
    EXPECT_EQ(bottomGraph->gridWidgetFrame(), top);
    EXPECT_EQ(top->title(), "graph1");
    EXPECT_EQ(bottom->title(), "graph0");
    // Row 0 held type 1 and row 1 type 11 before the drop. The types are now exchanged, though the
    // top frame still sits at 0, 0.
    const QHash<QString, QVariant> swapped{{"0", QVariantList{11}}, {"1", QVariantList{1}}};
    EXPECT_EQ(grid.widgetPlacementData(), swapped);
    EXPECT_EQ(grid.gridWidgetPlaceCoords(top), (std::pair<int, int>(0, 0)));
    // A finished drop clears both ends of the drag, so the next one starts from nothing.
    EXPECT_EQ(grid.draggedFrame(), nullptr);
    EXPECT_EQ(grid.targetFrame(), nullptr);
    // The old scroll areas are released through the event loop; the graphs' widgets survive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(topGraph->gridWidget()->isVisible());
    EXPECT_TRUE(bottomGraph->gridWidget()->isVisible());
}

TEST_F(GridFixture, SwappedGraphsLeaveTheirOldScrollAreas)
{
    GridViewFrame *top = addGraph(SpectrumPanoramaGrid);
    GridViewFrame *bottom = addGraph(OscillogramGrid);
    grid.resize(400, 400);
    grid.show();
    QWidget *topContent = graphs[0]->gridWidget();
    QWidget *bottomContent = graphs[1]->gridWidget();

    // Called directly, without a drag, so that the state right after the exchange can be looked
    // at.
    grid.switchWidgets(top, bottom);

    // Before the old areas are deleted, none of them may still claim a moved graph:
    // two areas resizing one widget recurse until the stack runs out.
    for (GridViewFrame *frame : {top, bottom}) {
        for (QScrollArea *area : frame->findChildren<QScrollArea *>()) {
            // An old area may still be a child of the frame here, but then it must be empty.
            if (area->widget()) {
                EXPECT_TRUE(frame->isAncestorOf(area->widget())) << frame->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(bottom->isAncestorOf(topContent));
    EXPECT_TRUE(top->isAncestorOf(bottomContent));
    // Resized before the deferred deletion runs, so the layout is worked out while the old areas
    // may still exist.
    grid.resize(500, 500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(topContent->isVisible());
    EXPECT_TRUE(bottomContent->isVisible());
}

TEST_F(GridFixture, DropOnItselfSwapsNothingAndRestoresTheArrow)
{
    GridViewFrame *frame = addGraph(SpectrumPanoramaGrid);
    addGraph(OscillogramGrid);
    grid.resize(400, 400);
    grid.show();
    pressHeader(frame);
    std::unique_ptr<QMimeData> mime(payload());
    // The full sequence of a real drop, with the frame that was grabbed as its own target.
    sendDrag(frame, QEvent::DragEnter, mime.get());
    sendDrag(frame, QEvent::DragMove, mime.get());
    sendDrag(frame, QEvent::Drop, mime.get());
    EXPECT_EQ(frame->frameWidget(), graphs[0].get());
    EXPECT_FALSE(frame->isHeaderBeeingMoved());
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GridFixture, DropWithoutTheFormatIsIgnoredAndDisarms)
{
    GridViewFrame *top = addGraph(SpectrumPanoramaGrid);
    GridViewFrame *bottom = addGraph(OscillogramGrid);
    grid.resize(400, 400);
    grid.show();
    pressHeader(top);
    QMimeData foreign;
    foreign.setText("not a frame");
    // Qt delivers moves and drops only to a target that accepted the drag's entry.
    std::unique_ptr<QMimeData> mime(payload());
    sendDrag(bottom, QEvent::DragEnter, mime.get());
    sendDrag(bottom, QEvent::DragMove, &foreign);
    EXPECT_FALSE(lastAccepted);
    sendDrag(bottom, QEvent::Drop, &foreign);
    EXPECT_FALSE(lastAccepted);
    EXPECT_EQ(top->frameWidget(), graphs[0].get());
    // A refused drop must end the drag too; a frame left armed could be exchanged by a later drop
    // that has nothing to do with it.
    EXPECT_EQ(grid.draggedFrame(), nullptr);
}

TEST_F(GridFixture, PressOutsideTheHeaderArmsNoDrag)
{
    GridViewFrame *frame = addGraph(SpectrumPanoramaGrid);
    grid.resize(400, 400);
    grid.show();
    // The press goes to the frame itself, 5 pixels above its lower edge and so below the header.
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, QPoint(10, frame->height() - 5));
    EXPECT_EQ(grid.draggedFrame(), nullptr);
}

TEST(GridViewFrameTest, FrameShowsTheGraphUnderAHeader)
{
    FakeGraph graph(SpectrumPanoramaGrid, "Spectrum");
    GridViewFrame frame(&graph, nullptr);
    EXPECT_EQ(frame.objectName(), "GridViewFrameForWidget_FakeGraph_Spectrum");
    EXPECT_EQ(graph.gridWidgetFrame(), &frame);
    EXPECT_EQ(frame.headerFrame()->objectName(), "GridViewFrame_HeaderFrame");
    // Equal minimum and maximum fix the height, so a layout cannot stretch the header.
    EXPECT_EQ(frame.headerFrame()->minimumHeight(), GridViewFrame::kHeaderHeight);
    EXPECT_EQ(frame.headerFrame()->maximumHeight(), GridViewFrame::kHeaderHeight);
    EXPECT_EQ(frame.closeButton()->objectName(), "FrameCloseButton");
    EXPECT_TRUE(frame.isAncestorOf(graph.gridWidget()));
    EXPECT_EQ(frame.title(), "Spectrum");
}

TEST(GridViewFrameTest, FrameIsNamedAfterTheTypeWhenTheGraphWidgetHasNoName)
{
    FakeGraph graph(OscillogramGrid, "Osc");
    // Cleared before the frame is built, since the frame takes its name in the constructor. The
    // type then gives the name, "Oscillogram", and not the title "Osc".
    graph.gridWidget()->setObjectName(QString());
    GridViewFrame frame(&graph, nullptr);
    EXPECT_EQ(frame.objectName(), "GridViewFrameForWidget_Oscillogram");
}

TEST(GridViewFrameTest, HeaderlessGraphHidesTheHeaderAndKeepsTheArrow)
{
    FakeGraph graph(OscillogramGrid, "Osc");
    graph.m_hasHeader = false;
    GridViewFrame frame(&graph, nullptr);
    // Shown first, because isVisible() is false for a child of a hidden window whatever the state
    // of the header itself.
    frame.show();
    EXPECT_FALSE(frame.headerFrame()->isVisible());
    EXPECT_FALSE(frame.isHeaderVisible());
    // Marking the header as moved must not bring the closed hand when there is no header to grab.
    frame.setHeaderBeeingMoved(true);
    EXPECT_NE(frame.cursor().shape(), Qt::ClosedHandCursor);
}

TEST(GridViewFrameTest, ReleasingTheGraphUnlinksIt)
{
    FakeGraph graph(OscillogramGrid, "Osc");
    GridViewFrame frame(&graph, nullptr);
    // Setting null hands back the graph shown so far and cuts the link on both sides. A frame
    // without a graph shows no header.
    EXPECT_EQ(frame.setFrameWidget(nullptr), &graph);
    EXPECT_EQ(graph.gridWidgetFrame(), nullptr);
    EXPECT_EQ(frame.frameWidget(), nullptr);
    EXPECT_FALSE(frame.isHeaderVisible());
}

TEST(GridViewFrameTest, HeaderCursorFollowsHoverAndPress)
{
    FakeGraph graph(SpectrumPanoramaGrid, "Spectrum");
    GridViewFrame frame(&graph, nullptr);
    frame.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(frame.headerFrame(), &enter);
    EXPECT_EQ(frame.cursor().shape(), Qt::OpenHandCursor);
    // The close button lies in the header but is no place to grab, so entering it brings the arrow
    // back.
    QApplication::sendEvent(frame.closeButton(), &enter);
    EXPECT_EQ(frame.cursor().shape(), Qt::ArrowCursor);
    QTest::mousePress(frame.headerFrame(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(frame.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(frame.headerFrame(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Release leads to the arrow and not back to the open hand, which comes only with another
    // enter event.
    EXPECT_EQ(frame.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
