#pragma once

#include <QCheckBox>

// The title bar of a folder. The themes draw it as a bar with a collapse indicator
// (object name "CollapsePaneTitle"); a click anywhere on the bar toggles it.
class CollapsePaneTitle : public QCheckBox
{
    Q_OBJECT

public:
    explicit CollapsePaneTitle(const QString &text, QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
};
