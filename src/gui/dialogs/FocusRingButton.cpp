/*
 * Paints the style's own button first and then, only while the button has focus, a
 * highlight-coloured ring along its edge.
 */
#include "gui/dialogs/FocusRingButton.h"

#include <QPainter>
#include <QPen>

void FocusRingButton::paintEvent(QPaintEvent *event) {
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen ring(palette().color(QPalette::Highlight), RingWidth);
    ring.setJoinStyle(Qt::MiterJoin);
    painter.setPen(ring);
    // The pen is centred on the path, so an inset of half its width (1 for width 2) keeps the
    // whole stroke inside the widget.
    constexpr qreal Inset = RingWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(Inset, Inset, -Inset, -Inset));
}
