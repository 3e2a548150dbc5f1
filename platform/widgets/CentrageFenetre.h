// Windows centred on the screen by their frame, as the user sees them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a frame of that size has its top-left corner when centred in the zone.
QPoint PositionCentree(const QRect& zone, const QSize& cadre);

// Centres the top-level window in the available area of the screen (the primary screen when
// null). The window manager's frame is known only once the window is shown: the window is
// first centred as if it had none, then moved once by half the frame when it appears.
void CentrerFenetre(QWidget& fenetre, const QScreen* ecran);
