#include "app/NeueKarteWindow.h"

void NeueKarteWindow::ChooseFileBtn_Action() {}
void NeueKarteWindow::SaveFileBtn_Action() {}
void NeueKarteWindow::SaveKMLFileBtn_Action() {}
