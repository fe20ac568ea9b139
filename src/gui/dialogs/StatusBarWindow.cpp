#include "gui/dialogs/StatusBarWindow.h"

#include "gui/dialogs/Guarded.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// A progress bar that paints from two renderings of itself, one full and one empty, made by the
// style once per size, palette and state: the filled part is the full one cut at the width the
// style would fill. A sort moves the bar back and forth thousands of times, and the style's own
// drawing costs some ten times as much as two copies.
class CachedProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *) override {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        const qreal ratio = devicePixelRatioF();
        const QString key = u"%1 %2 %3 %4"_s.arg(option.palette.cacheKey())
                                .arg(int(option.state))
                                .arg(ratio)
                                .arg(int(option.direction));
        if (m_full.size() != size() * ratio || key != m_key) {
            m_key = key;
            m_full = rendering(option, option.maximum, ratio);
            m_empty = rendering(option, option.minimum, ratio);
            m_contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
        }
        const qint64 steps = std::max<qint64>(1, qint64(option.maximum) - option.minimum);
        const qint64 done = qint64(std::max(option.progress, option.minimum)) - option.minimum;
        const int filled = int(done * m_contents.width() / steps);
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_empty);
        painter.setClipRect(QRect(0, 0, m_contents.left() + filled, height()));
        painter.drawPixmap(0, 0, m_full);
    }

private:
    QPixmap rendering(QStyleOptionProgressBar option, int progress, qreal ratio) const {
        QPixmap pixmap(size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        option.progress = progress;
        QPainter painter(&pixmap);
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
        return pixmap;
    }

    QString m_key;
    QPixmap m_full;
    QPixmap m_empty;
    QRect m_contents;
};

} // namespace

StatusBarWindow::StatusBarWindow(QWidget *owner)
    : QWidget(owner ? owner->window() : nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("Status"));
    setFixedSize(WindowWidth, WindowHeight);

    StatusBar = new CachedProgressBar(this);
    StatusBar->setGeometry(Margin, BarTop, ControlWidth, BarHeight);
    StatusBar->setTextVisible(false);
    // A maximum of 0 would make the bar a busy indicator; the bar of an empty range stays empty.
    StatusBar->setRange(0, 1);
    StatusBar->setValue(0);

    StatusText = new QLabel(this);
    StatusText->setGeometry(Margin, TextTop, ControlWidth, TextHeight);
    StatusText->setTextInteractionFlags(Qt::NoTextInteraction);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusText->setTextFormat(Qt::PlainText);
    QFont font = StatusText->font();
    font.setPixelSize(TextPixelSize);
    StatusText->setFont(font);
    QPalette palette = StatusText->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    StatusText->setPalette(palette);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    measureBar();
}

void StatusBarWindow::Initialize(const QString &windowTitle, qint32 maximum) {
    Guarded(u"Exception in StatusBarWindow: Initialize"_s, [&] {
        setWindowTitle(windowTitle);
        m_value = 0;
        m_maximum = maximum;
        StatusBar->setRange(0, std::max(maximum, 1));
        StatusBar->setValue(0);
        m_shownWidth = 0;
        show(); // a window shown comes to the front
        activateWindow();
        waitUntilExposed();
        repaint();
        m_sincePaint.start();
    });
}

void StatusBarWindow::Update(qint32 newValue) {
    Guarded(u"Exception in StatusBarWindow: Update"_s, [&] {
        if (newValue <= m_maximum)
            setValue(newValue);
    });
}

void StatusBarWindow::UpdateInc(qint32 increment) {
    Guarded(u"Exception in StatusBarWindow: UpdateValue"_s, [&] {
        // A sum that leaves the 32-bit range is dropped like one past the maximum.
        const qint64 sum = qint64(m_value) + increment;
        if (sum <= m_maximum && sum >= std::numeric_limits<qint32>::min())
            setValue(qint32(sum));
    });
}

void StatusBarWindow::UpdateStatustext(const QString &statusLine) {
    Guarded(u"Exception in StatusBarWindow: UpdateTitle"_s, [&] {
        StatusText->setText(statusLine);
        repaint();
    });
}

bool StatusBarWindow::close() {
    const QScopedValueRollback owner(m_ownerCloses, true);
    return QWidget::close();
}

void StatusBarWindow::closeEvent(QCloseEvent *event) {
    if (m_ownerCloses) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    Q_EMIT closeRequested();
}

void StatusBarWindow::resizeEvent(QResizeEvent *event) {
    // Both controls keep their distances to the left, top and right edges.
    const int controlWidth = width() - (WindowWidth - ControlWidth);
    StatusBar->resize(controlWidth, BarHeight);
    StatusText->resize(controlWidth, TextHeight);
    measureBar();
    QWidget::resizeEvent(event);
}

void StatusBarWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        // Once the window system has finished minimising it.
        QTimer::singleShot(0, this, &StatusBarWindow::followOwner);
}

bool StatusBarWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::WindowStateChange && isVisible())
        QTimer::singleShot(0, this, &StatusBarWindow::followOwner);
    return QWidget::eventFilter(watched, event);
}

// Minimised exactly when the window it belongs to is.
void StatusBarWindow::followOwner() {
    const bool ownerMinimized = parentWidget() && parentWidget()->isMinimized();
    if (isMinimized() == ownerMinimized || !isVisible())
        return;
    if (ownerMinimized)
        showMinimized();
    else
        showNormal();
}

void StatusBarWindow::setValue(qint32 value) {
    m_value = value;
    const int filled = filledWidth(value);
    if (filled == m_shownWidth)
        return;
    m_shownWidth = filled;
    // The bar would paint itself at once on its own judgement. With its updates enabled again it
    // asks for a paint when the event loop next runs, which draws a change made within a frame.
    StatusBar->setUpdatesEnabled(false);
    StatusBar->setValue(std::clamp(value, 0, StatusBar->maximum()));
    StatusBar->setUpdatesEnabled(true);
    if (m_sincePaint.isValid() && m_sincePaint.elapsed() < FrameMs)
        return;
    repaint();
    m_sincePaint.start();
}

// The width the style gives the filled part of the bar for `value`, by its own arithmetic.
int StatusBarWindow::filledWidth(qint32 value) const {
    if (m_maximum <= 0)
        return 0;
    return int(qint64(std::clamp(value, 0, m_maximum)) * m_barWidth / m_maximum);
}

// A window is drawn only once the window system has mapped it, which it reports through the
// event loop. The callers then run long loops without one, so this runs the event loop, user
// input left out, until the window is up, or for ExposeWaitMs at most.
void StatusBarWindow::waitUntilExposed() {
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < ExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, ExposePollMs);
}

void StatusBarWindow::measureBar() {
    QStyleOptionProgressBar option;
    option.initFrom(StatusBar);
    option.state |= QStyle::State_Horizontal;
    option.minimum = 0;
    option.maximum = 1;
    option.textVisible = false;
    m_barWidth = StatusBar->style()
                     ->subElementRect(QStyle::SE_ProgressBarContents, &option, StatusBar)
                     .width();
}
