#include "app/NeueKarteWindow.h"

void NeueKarteWindow::GoogleBtn_Action(int) {}
