#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

// What the map pane's page sees of the window, as "pane" on its web channel: the map's data and
// the selected rows come as JSON text (read by JSON.parse, never run), the rows' texts on request;
// the page tells which row was clicked and where a row was put. Whatever the page sends is
// checked here or by the window before it changes anything.
class MapPaneChannel : public QObject {
    Q_OBJECT
    // "Put row #%1 here", with the row's number for %1.
    Q_PROPERTY(QString putRowLabel READ putRowLabel CONSTANT)
    Q_PROPERTY(QString otherCandidatesLabel READ otherCandidatesLabel CONSTANT)
public:
    // `texts` gives the JSON array of the texts of the rows asked for.
    explicit MapPaneChannel(std::function<QString(const QVariantList &)> texts,
                            QObject *parent = nullptr);

    QString putRowLabel() const;
    QString otherCandidatesLabel() const;

    // For the page.
    Q_INVOKABLE void ready();
    // The map of the last data is on the screen.
    Q_INVOKABLE void drawn();
    Q_INVOKABLE QString texts(const QVariantList &rows) const;
    Q_INVOKABLE void rowClicked(int row);
    Q_INVOKABLE void putRow(int row, double latitude, double longitude);
    Q_INVOKABLE void otherCandidates(int row);

Q_SIGNALS:
    // To the page.
    void dataChanged(const QString &json);
    void selectionChanged(const QString &json);
    // To the window.
    void pageReady();
    void mapDrawn();
    void rowChosen(int row);
    void rowPut(int row, double latitude, double longitude);
    void candidatesAsked(int row);

private:
    std::function<QString(const QVariantList &)> m_texts;
};
