#include "gui/dialogs/WarnWindow.h"

#include "core/platform/Platform.h"
#include "gui/dialogs/FocusRingButton.h"
#include "gui/dialogs/GlobalModule.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int TextMargin = 13;
constexpr int TextTop = 7;
constexpr int TextBottomMargin = 44;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 20;
constexpr int ButtonBottomMargin = 12;
// Distance of each button's right edge from the window's right edge, button 1 first.
constexpr int ButtonRightMargins[] = {13, 119, 227};
constexpr int HeightAboveText = 45;

QPointer<WarnWindow> s_shared;

void plainAlert(const QString &text) {
    QMessageBox alert(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok,
                      QApplication::activeWindow());
    alert.exec();
}

QString warnTitle() {
    const QString name = Platform::DisplayName();
    const qsizetype dot = name.indexOf(u'.');
    return WarnWindow::tr("%1 - Warning")
        .arg((dot < 0 ? name : name.left(dot)) + u" v."_s + Platform::ShortVersion());
}

} // namespace

WarnWindow::WarnWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DoText(new QLabel(u"-"_s, this)), Do1Btn(new FocusRingButton(u"Do1"_s, this)),
      Do2Btn(new FocusRingButton(u"Do2"_s, this)), Do3Btn(new FocusRingButton(u"Do3"_s, this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(warnTitle());
    setFixedSize(Width, MinimumHeight);

    QFont textFont = DoText->font();
    // The layout counts on 12-pixel text: 45 characters to a line of the label, 18 pixels a line.
    textFont.setPixelSize(12);
    textFont.setBold(true);
    DoText->setFont(textFont);
    DoText->setWordWrap(true);
    DoText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DoText->setTextFormat(Qt::PlainText);
    DoText->setTextInteractionFlags(Qt::NoTextInteraction);

    for (QPushButton *button : {Do1Btn, Do2Btn, Do3Btn}) {
        QFont buttonFont = button->font();
        buttonFont.setPixelSize(11);
        button->setFont(buttonFont);
        // Only the chosen button reacts to Return; a focused one must not take over.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->hide();
    }
    // Tab goes through the buttons as they stand, from left to right: button 3, 2, then 1.
    setTabOrder(Do3Btn, Do2Btn);
    setTabOrder(Do2Btn, Do1Btn);
    connect(Do1Btn, &QPushButton::clicked, this, &WarnWindow::Do1Btn_Action);
    connect(Do2Btn, &QPushButton::clicked, this, &WarnWindow::Do2Btn_Action);
    connect(Do3Btn, &QPushButton::clicked, this, &WarnWindow::Do3Btn_Action);
    placeControls();
}

WarnWindow *WarnWindow::Shared() {
    if (!s_shared)
        s_shared = new WarnWindow(QApplication::activeWindow());
    return s_shared;
}

void WarnWindow::Ask(qint32 defaultButton, const QString &messageText, const QString &caption1,
                     const QString &caption2, const QString &caption3) {
    Shared()->InitWindow(defaultButton, messageText, caption1, caption2, caption3);
}

qint32 WarnWindow::p_GetTextHeight(const QString &messageText, qint32 lineHeight,
                                   qint32 charsPerLine) {
    try {
        qint32 height = 0;
        for (QStringView line : QStringView(messageText).split(u'\n')) {
            const auto displayLines = qint32(std::ceil(double(line.size()) / charsPerLine));
            height += lineHeight * displayLines;
        }
        return height;
    } catch (...) {
        plainAlert(u"EXception in String_GetTextHeight"_s);
        return 0;
    }
}

void WarnWindow::InitWindow(qint32 defaultButton, const QString &messageText,
                            const QString &caption1, const QString &caption2,
                            const QString &caption3) {
    try {
        const qint32 height =
            p_GetTextHeight(messageText, LineHeight, CharsPerLine) + HeightAboveText;
        setFixedSize(Width, std::max(height, qint32(MinimumHeight)));
        GlobalModule::WarnWindowResult = -1;
        DoText->setText(messageText);
        const QString captions[] = {caption1, caption2, caption3};
        QPushButton *buttons[] = {Do1Btn, Do2Btn, Do3Btn};
        for (int i = 0; i < 3; ++i) {
            if (!captions[i].isEmpty()) {
                buttons[i]->setText(captions[i]);
                buttons[i]->show();
            }
        }
        if (defaultButton >= 1 && defaultButton <= 3) {
            buttons[defaultButton - 1]->setDefault(true);
            // The focus starts where Return would press too; Tab then moves it to the right.
            buttons[defaultButton - 1]->setFocus();
        }
        QApplication::beep();

        // Centred on the screen of the window in front.
        const QWidget *front = QApplication::activeWindow();
        const QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
        exec();
    } catch (...) {
        plainAlert(u"Exception in WarnWin: InitWindow"_s);
    }
}

void WarnWindow::Do1Btn_Action() {
    closeWith(1);
}
void WarnWindow::Do2Btn_Action() {
    closeWith(2);
}
void WarnWindow::Do3Btn_Action() {
    closeWith(3);
}

void WarnWindow::closeWith(qint32 result) {
    GlobalModule::WarnWindowResult = result;
    done(result);
}

void WarnWindow::keyPressEvent(QKeyEvent *event) {
    // A key held down since before the question (Escape held to cancel a run, Return that
    // pressed a button) repeats into it; only a fresh press answers.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Escape) {
        closeWith(-1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void WarnWindow::reject() {
    // Escape is the only way out besides the buttons; the window has no close box.
    closeWith(-1);
}

void WarnWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    placeControls();
}

void WarnWindow::placeControls() {
    const int w = width();
    const int h = height();
    DoText->setGeometry(TextMargin, TextTop, w - 2 * TextMargin, h - TextTop - TextBottomMargin);
    QPushButton *buttons[] = {Do1Btn, Do2Btn, Do3Btn};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(w - ButtonRightMargins[i] - ButtonWidth,
                                h - ButtonBottomMargin - ButtonHeight, ButtonWidth, ButtonHeight);
}
