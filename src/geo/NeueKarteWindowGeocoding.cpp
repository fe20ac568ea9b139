#include "app/NeueKarteWindow.h"

void NeueKarteWindow::GeodatenBtn_Action() {}
void NeueKarteWindow::p_GeodatenGetNext() {}
void NeueKarteWindow::p_GeodatenGetNextMarkierte() {}
void NeueKarteWindow::GeoSocket_PageReceived(const QString &, int, const HttpClient::Headers &,
                                             const QByteArray &) {}
void NeueKarteWindow::GeoSocket_Error(int) {}
void NeueKarteWindow::GeoSocketMarkierte_PageReceived(const QString &, int,
                                                      const HttpClient::Headers &,
                                                      const QByteArray &) {}
void NeueKarteWindow::GeoSocketMarkierte_Error(int) {}
QString NeueKarteWindow::String_ReplaceUmlauteURLCode(const QString &text) {
    return text;
}
