#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <utility>

class GridViewFrame;
class QHBoxLayout;
class QVBoxLayout;
class QDrag;

// The visible grid of a grid page: frames in a fixed number of rows, a new frame
// in the least filled row, two graphs swapped by dragging one frame's header onto
// another frame, and frames closed with the measurement paused.
class AdjustableGridView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kDragMimeType = "application/x-dnditemdata";

    AdjustableGridView(int rows, const QString &name, QWidget *parent = nullptr);

    void addWidget(GridViewFrame *frame);
    void addWidget(GridViewFrame *frame, int row);
    bool removeWidget(GridViewFrame *frame);
    void switchWidgets(GridViewFrame *first, GridViewFrame *second);
    QList<GridViewFrame *> getFrameWidgets() const;
    int count() const;
    int rowCount() const { return m_rowCount; }
    QHash<QString, QVariant> widgetPlacementData() const;
    std::pair<int, int> gridWidgetPlaceCoords(GridViewFrame *frame) const;

    GridViewFrame *draggedFrame() const { return m_draggedFrame; }
    GridViewFrame *targetFrame() const { return m_targetFrame; }

signals:
    void gridWidgetClosed(GridViewFrame *frame);

public slots:
    void onGridWidgetCloseRequested(GridViewFrame *frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int leastFilledRow() const;
    bool isPlaced(GridViewFrame *frame) const;
    void putIntoRow(GridViewFrame *frame, QHBoxLayout *row);
    QHBoxLayout *rowOf(GridViewFrame *frame) const;
    void startDrag();
    void clearDrag();
    bool acceptDragEvent(QEvent *event);

    int m_rowCount = 0;
    int m_frameCount = 0;
    QList<QHBoxLayout *> m_rows;
    GridViewFrame *m_draggedFrame = nullptr;
    GridViewFrame *m_targetFrame = nullptr;
    QPoint m_dragStartPoint;
    QVBoxLayout *m_layout = nullptr;
};
