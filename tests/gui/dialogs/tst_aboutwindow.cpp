/*
 * Checks the About window's status line, which shows only the tagline until noteUsed records a use
 * of the public OpenStreetMap service and then adds the OpenStreetMap credit. Both times the whole
 * line must fit the label's width.
 */
#include "core/geo/PublicOpenStreetMap.h"
#include "gui/dialogs/AboutWindow.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAboutWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void creditLineNamesOpenStreetMapOnlyOnceUsed();
};

void TestAboutWindow::creditLineNamesOpenStreetMapOnlyOnceUsed() {
    // Returns the text of a newly shown shared window and closes it again. A line too wide for its
    // label gets a marker in front, so a cut-off line fails the comparison visibly.
    const auto creditShown = [] {
        AboutWindow *about = AboutWindow::ShowShared();
        const QString text = about->StatusText->text();
        // The whole line fits its label, which does not grow.
        const bool fits = QFontMetrics(about->StatusText->font()).horizontalAdvance(text) <=
                          about->StatusText->width();
        about->close();
        return fits ? text : u"(cut off) "_s + text;
    };

    QCOMPARE(creditShown(), u"Made for turning address lists into map placemarks."_s);
    // Waits until the closed shared window is gone, so that the second check is made on a window
    // shown after noteUsed.
    QTRY_VERIFY(!AboutWindow::Shared());
    PublicOpenStreetMap::noteUsed();
    QCOMPARE(creditShown(),
             u"Made for turning address lists into map placemarks. © OpenStreetMap contributors"_s);
}

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
