#pragma once

#include <QMenuBar>

class QAction;

// The menu bar: "File" with "About plotfinch" and "Quit". Items carry their names
// ("AboutMenue", "FileQuit") as object names, by which App binds its handlers.
class MainMenue : public QMenuBar {
    Q_OBJECT
public:
    explicit MainMenue(QWidget *parent = nullptr);
};
