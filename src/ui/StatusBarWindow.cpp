#include "ui/StatusBarWindow.h"

#include "ui/Guarded.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QWindow>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

StatusBarWindow::StatusBarWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMinimizeButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(u"Status"_s);
    setFixedSize(WindowWidth, WindowHeight);

    StatusBar = new QProgressBar(this);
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
    font.setPointSize(TextPointSize);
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
        m_paintedWidth = 0;
        show();
        raise();
        activateWindow();
        waitUntilExposed();
        repaint();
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

void StatusBarWindow::resizeEvent(QResizeEvent *event) {
    // Both controls keep their distances to the left, top and right edges.
    const int controlWidth = width() - (WindowWidth - ControlWidth);
    StatusBar->resize(controlWidth, BarHeight);
    StatusText->resize(controlWidth, TextHeight);
    measureBar();
    QWidget::resizeEvent(event);
}

void StatusBarWindow::setValue(qint32 value) {
    m_value = value;
    const int filled = filledWidth(value);
    if (filled == m_paintedWidth)
        return;
    m_paintedWidth = filled;
    // The bar would paint itself on its own judgement; the window's repaint below draws it once.
    StatusBar->setUpdatesEnabled(false);
    StatusBar->setValue(std::clamp(value, 0, StatusBar->maximum()));
    StatusBar->setUpdatesEnabled(true);
    repaint();
}

// The width the style gives the filled part of the bar for `value`, by its own arithmetic.
int StatusBarWindow::filledWidth(qint32 value) const {
    if (m_maximum <= 0)
        return 0;
    return int(qint64(std::clamp(value, 0, m_maximum)) * m_barWidth / m_maximum);
}

// A window is drawn only once the window system has mapped it, which it reports through the
// event loop. The callers run long loops without one, so this lets window-system events (no user
// input) through until the window is up, or for ExposeWaitMs at most.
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
    m_barWidth =
        style()->subElementRect(QStyle::SE_ProgressBarContents, &option, StatusBar).width();
}
