#pragma once

#include <QRadioButton>

// A connection button whose indicator also shows whether its step has passed.
class RadioButtonWithStatus : public QRadioButton
{
public:
    explicit RadioButtonWithStatus(QWidget *parent = nullptr);

    void setStatus(bool done);
    bool status() const { return m_done; }

private:
    QString m_normal;
    QString m_checked;
    QString m_normalDone;
    QString m_checkedDone;
    bool m_done = false;
};
