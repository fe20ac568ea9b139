#include "gui/dialogs/AboutWindow.h"

#include "core/geo/PublicOpenStreetMap.h"
#include "core/platform/Platform.h"
#include "gui/dialogs/Guarded.h"
#include "gui/window/Pictures.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

QPointer<AboutWindow> AboutWindow::s_instance;

namespace {

// The data of the public OpenStreetMap service is credited wherever it is shown, and only there.
QString creditText() {
    QString text = AboutWindow::tr("Made for turning address lists into map placemarks.");
    if (PublicOpenStreetMap::used())
        (text += u' ') += PublicOpenStreetMap::Attribution;
    return text;
}

QLabel *makeLabel(QWidget *parent, const QRect &geometry, const QString &text, bool bold) {
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    QFont font = label->font();
    // Sized in pixels so that the text fits its 20-pixel label at any screen resolution.
    font.setPixelSize(11);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(u"color: black; background: transparent;"_s);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // A press on a label counts as a press in the window.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

AboutWindow::AboutWindow()
    : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint),
      VersionText(makeLabel(this, QRect(410, 65, 56, 20), u"v"_s + Platform::LongVersion(), true)),
      StatusText(makeLabel(this, QRect(7, 187, 467, 20), creditText(), false)),
      CloseTimer(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("About"));
    setFixedSize(Width, Height);
    CloseTimer->setInterval(CloseTimerPeriodMs);
    CloseTimer->setSingleShot(true);
    connect(CloseTimer, &QTimer::timeout, this, &QWidget::close);
}

AboutWindow *AboutWindow::ShowShared() {
    if (!s_instance)
        s_instance = new AboutWindow;
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

void AboutWindow::paintEvent(QPaintEvent *event) {
    const QPixmap picture = Pictures::About();
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture);
    }
    QDialog::paintEvent(event);
}

void AboutWindow::mousePressEvent(QMouseEvent *event) {
    Guarded(u"Exception in AboutWindow:MouseDown"_s, [this] { close(); });
    event->ignore();
}

void AboutWindow::keyPressEvent(QKeyEvent *event) {
    // A mouse press closes it, no key does: a dialog's own Escape and Return are left out.
    QWidget::keyPressEvent(event);
}
