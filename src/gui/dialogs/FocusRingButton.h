#pragma once

#include <QPushButton>

// A push button that shows the keyboard focus as a ring in the highlight colour, over what the
// style draws. Beside a default button, which the style marks in much the same way as the focus,
// the style's own faint focus frame leaves the user guessing which button Space would press.
class FocusRingButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int RingWidth = 2;

    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
