#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "app/HttpClient.h"
#include "geo/GeocodingSettings.h"

class QPushButton;
class QToolButton;
class QAction;
class CommandMenu;
class SortableListbox;
class StatusBarWindow;

// The main window: the command buttons along the top, the address table, About and Quit.
class NeueKarteWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 930;
    static constexpr int DesignHeight = 443;
    static constexpr int MinimumHeight = 192;

    explicit NeueKarteWindow(QWidget *parent = nullptr);
    ~NeueKarteWindow() override;

    QToolButton *ChooseFileBtn;
    SortableListbox *AdresslistBox;
    QToolButton *GeodatenBtn;
    QToolButton *SaveFileBtn;
    HttpClient *GeoSocket;
    QPushButton *QuitBtn;
    QToolButton *GoogleBtn;
    QToolButton *SaveKMLFileBtn;
    QToolButton *DeleteBtn;
    HttpClient *GeoSocketMarkierte;
    QToolButton *AboutBtn;
    // The command buttons' entries with their shortcuts; App puts it beside "File".
    CommandMenu *CommandsMenu;

    // State of the geocoding run.
    QPointer<StatusBarWindow> WWIn;
    qint32 RetryCount = 0;
    QList<qint32> MarkierteRows{0};

    void ChooseFileBtn_Action();
    void AdresslistBox_Open();
    void AdresslistBox_Change();
    void GeodatenBtn_Action();
    void SaveFileBtn_Action();
    void GeoSocket_PageReceived(const QString &url, int status, const HttpClient::Headers &headers,
                                const QByteArray &body);
    void GeoSocket_Error(int code);
    void QuitBtn_Action();
    void GoogleBtn_Open();
    void GoogleBtn_Action(int menuRow);
    void SaveKMLFileBtn_Action();
    void DeleteBtn_Action();
    void GeoSocketMarkierte_PageReceived(const QString &url, int status,
                                         const HttpClient::Headers &headers,
                                         const QByteArray &body);
    void GeoSocketMarkierte_Error(int code);
    void AboutBtn_Action();
    // A double-click or Return on a row: that row in the browser, as "Show in browser" would.
    void AdresslistBox_OpenRow(int row);

    static QString String_ReplaceUmlauteURLCode(const QString &text);

    // Read access to the protected run state, for tests and the benchmark.
    qint32 geodatenIndex() const { return GeodatenIndex; }
    qint32 adressCount() const { return AdressCount; }
    QString thisURL() const { return ThisURL; }

protected:
    qint32 GeodatenIndex = 0;
    QString ThisURL;
    qint32 AdressCount = 0;

    void p_GeodatenGetNext();
    void p_GeodatenGetNextMarkierte();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Enables or disables the buttons that need rows, after "Choose File...".
    void enableRowButtons();
    // Whether a command may start now: no run, no sort and no modal window is up.
    bool p_Idle() const;
    // Shortcuts, the "Commands" menu, the Tab order and the keys that press buttons and open rows.
    void p_SetUpKeyboard();
    // "Choose File..." from the character-set question on, for a chosen or a dropped file.
    void p_LoadAddressList(const QString &path);
    void placeAnchoredControls();
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *m_content;
    bool m_placed = false;

    // The geocoding run: which kind is in progress, and the settings read at its start.
    enum class GeocodingRunKind { None, AllRows, SelectedRows };
    GeocodingRunKind m_geocodingRun = GeocodingRunKind::None;
    GeocodingSettings m_geocodingSettings;
    QMetaObject::Connection m_escapeConnection;

    static GeocodingSettings p_ReadGeocodingSettings();
    void p_GeodatenStart(GeocodingRunKind kind, qint32 maximum);
    void p_GeodatenRequest(bool rowLeft, qint32 row, HttpClient *socket);
    void p_GeodatenReply(const QByteArray &body, qint32 row, void (NeueKarteWindow::*runStep)());
    void p_GeodatenEscapePressed();
    void p_GeodatenEnd(const QString &notice);
};
