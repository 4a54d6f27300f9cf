#pragma once
// Rastello's program icon.
#include <QPixmap>

// The icon drawn at `size` pixels: the window's and the about box's, and
// the desktop's at every size it is installed at.
QPixmap RastelloIcon(int size = 32);
