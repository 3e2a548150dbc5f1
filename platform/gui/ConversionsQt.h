// Our colours and texts as Qt takes them.
#pragma once

#include "Bitmap.h"

#include <QColor>
#include <QString>

#include <string_view>

// A colour 0x00BBGGRR as Qt's colour.
QColor CouleurQt(TCouleur c);
// UTF-8 bytes (our texts, already made displayable) as a Qt string.
QString TexteQt(std::string_view texte);
