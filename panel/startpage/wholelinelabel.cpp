#include "startpage/wholelinelabel.h"

WholeLineLabel::WholeLineLabel(QWidget *parent) : QLabel(parent) {}

QSize WholeLineLabel::sizeHint() const
{
    const QSize wrapped = QLabel::sizeHint();
    if (!wordWrap())
        return wrapped;
    const QMargins margins = contentsMargins();
    const int frame = margins.left() + margins.right() + 2 * margin();
    // Measured as the label lays its text out, which rounds a line's width up.
    const QRect unbounded(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int oneLine =
        fontMetrics().boundingRect(unbounded, int(alignment()) | Qt::TextExpandTabs, text()).width() + frame;
    if (oneLine <= wrapped.width())
        return wrapped;
    return QSize(oneLine, heightForWidth(oneLine));
}
