#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The one dialog for every question and notice: a message and up to three buttons, button 1
// rightmost. InitWindow blocks until the dialog closes and leaves the answer in
// GlobalModule::WarnWindowResult.
class WarnWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int Width = 365;
    static constexpr int MinimumHeight = 104;
    static constexpr int LineHeight = 18;
    static constexpr int CharsPerLine = 45;

    explicit WarnWindow(QWidget *parent = nullptr);

    // The shared dialog: the open one, or a new one in its initial state.
    static WarnWindow *Shared();
    // Shared()->InitWindow(...): asks and returns when the dialog has closed.
    static void Ask(qint32 defaultButton, const QString &messageText, const QString &caption1,
                    const QString &caption2 = {}, const QString &caption3 = {});

    void InitWindow(qint32 defaultButton, const QString &messageText, const QString &caption1,
                    const QString &caption2, const QString &caption3);

    QLabel *DoText;
    QPushButton *Do1Btn;
    QPushButton *Do2Btn;
    QPushButton *Do3Btn;

protected:
    static qint32 p_GetTextHeight(const QString &messageText, qint32 lineHeight,
                                  qint32 charsPerLine);
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    void Do1Btn_Action();
    void Do2Btn_Action();
    void Do3Btn_Action();
    void closeWith(qint32 result);
    void placeControls();
};
