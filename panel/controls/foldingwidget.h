#pragma once

#include <QWidget>

class CollapsePaneTitle;
class QLayout;
class QVBoxLayout;

// A collapsible folder of a settings panel: a title bar and a contents widget that
// carries the folder's layout. Opening a folder emits collapseSignal first (the
// panel wires it to the other folders' collapse) and shows the contents one event
// later, so a panel never shows two open folders at once.
class FoldingWidget : public QWidget
{
    Q_OBJECT

public:
    FoldingWidget(const QString &title, QWidget *parent, QLayout *contents);

    void setPopupLayout(QLayout *layout);
    QLayout *popupLayout() const;
    void expand();
    bool autoCollapse() const;
    void setAutoCollapse(bool autoCollapse);

    CollapsePaneTitle *title() const;
    QWidget *contentsWidget() const;

signals:
    void expandSignal();
    void collapseSignal();

public slots:
    void collapse();
    void switchExpand(bool expanded);
    void onExpand();

private:
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    CollapsePaneTitle *m_title = nullptr;
    bool m_autoCollapse = true;
};
