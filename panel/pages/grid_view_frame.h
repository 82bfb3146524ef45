#pragma once

#include <QFrame>

class IGridViewWidget;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// One graph of a grid page: a header with the graph's title and a close button,
// below it a scroll area holding the graph's widget. Pressing the header arms the
// grid's drag so the operator can swap two graphs.
class GridViewFrame : public QFrame
{
    Q_OBJECT

public:
    explicit GridViewFrame(IGridViewWidget *widget, QWidget *parent = nullptr);

    QWidget *headerFrame() const;
    IGridViewWidget *frameWidget() const;
    // Shows another graph; returns the one shown before.
    IGridViewWidget *setFrameWidget(IGridViewWidget *widget);
    bool isHeaderVisible() const;
    bool isHeaderBeeingMoved() const { return m_headerBeeingMoved; }
    void setHeaderBeeingMoved(bool moving);
    QPushButton *closeButton() const { return m_closeButton; }
    QString title() const;

    static constexpr int kHeaderHeight = 30;
    static constexpr int kCloseButtonMaxWidth = 24;

signals:
    void gridViewFrameCloseRequested(GridViewFrame *frame);

public slots:
    void closeButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createHeader();
    void showInScrollArea(QWidget *content);

    IGridViewWidget *m_frameWidget = nullptr;
    QPushButton *m_closeButton = nullptr;
    QFrame *m_header = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    bool m_headerBeeingMoved = false;
};
