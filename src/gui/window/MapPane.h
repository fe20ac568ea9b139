#pragma once

#include <QDockWidget>
#include <QElapsedTimer>
#include <QList>

#include <functional>
#include <vector>

class AddressTableModel;
class MapPaneChannel;
class QLabel;
class QStackedWidget;
class QTimer;
class QWebEngineView;

// The map pane beside the table: the map of "All rows on a map..." in a web view, fed with the
// table's rows through a web channel. It follows the table (rows added, changed, sorted, removed,
// at most four times a second, less often when the map of a large table takes long to make or
// draw) and
// its selection; a click on a row's marker and a row put on the map go to the window through
// channel(). The web view starts only when the pane is first shown; where it cannot start, the
// pane says so and the window works on.
class MapPane : public QDockWidget {
    Q_OBJECT
public:
    // `needsLook` tells for each row of the table whether the map shows it in its second colour;
    // `selectedRows(most)` gives the first `most` rows selected in the table, ascending, and
    // `selectionCount` how many are.
    MapPane(const AddressTableModel *table, std::function<std::vector<bool>()> needsLook,
            std::function<QList<int>(int most)> selectedRows, std::function<int()> selectionCount,
            QWidget *parent = nullptr);
    ~MapPane() override;

    MapPaneChannel *channel() const { return m_channel; }
    // The web view; nullptr before the pane is first shown and where it cannot show a map.
    QWebEngineView *view() const;
    // What the pane says instead of a map; empty while it shows one.
    QString message() const;

    // The table's rows or their outcomes changed: the map follows soon.
    void rowsChanged();
    // The table's selection changed: the map highlights the selected rows and pans to them.
    void selectionChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void refresh();
    // The map follows the table no sooner than FollowSlowdown times `took` after it was made.
    void followAfter(qint64 took);
    void showMessage(const QString &text);
    QString texts(const QVariantList &rows) const;

    const AddressTableModel *m_table;
    std::function<std::vector<bool>()> m_needsLook;
    std::function<QList<int>(int most)> m_selectedRows;
    std::function<int()> m_selectionCount;
    MapPaneChannel *m_channel;
    QStackedWidget *m_stack;
    QLabel *m_message;
    QWebEngineView *m_view = nullptr;
    QTimer *m_refreshTimer;
    QElapsedTimer m_drawing;    // since the last map was begun, until the page has drawn it
    int m_mapsDrawn = 0;        // by the page since it was loaded
    bool m_followLater = false; // the table changed while the page was drawing
    QString m_tiles;
    std::vector<bool> m_looks; // as the map was last drawn
    bool m_started = false;
    bool m_pageReady = false;
};
