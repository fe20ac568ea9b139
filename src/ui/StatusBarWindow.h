#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of a long operation (a geocoding run, a sort): a title, a bar and a status
// line. Modal to the user, it never blocks its caller: each accepted change is painted at once.
// A change that would carry the bar past its maximum is dropped, never clamped.
class StatusBarWindow : public QWidget {
    Q_OBJECT
public:
    StatusBarWindow();

    void Initialize(const QString &windowTitle, qint32 maximum);
    void Update(qint32 newValue);
    void UpdateInc(qint32 increment);
    void UpdateStatustext(const QString &statusLine);

    qint32 value() const;
    qint32 maximum() const;

    QProgressBar *StatusBar;
    QLabel *StatusText;
};
