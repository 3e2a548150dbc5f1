// Paths from Qt's widgets back to the system's bytes.
#pragma once

#include <QString>

#include <string>

// The bytes of a path that a widget such as the file dialog gives. File names are bytes and
// Qt shows one that is not UTF-8 with replacement marks, from which its bytes cannot be
// rebuilt: each folder of the path that does not exist as written is taken as the one entry
// of its parent that Qt shows under that text. The last name, the file to create, is
// encoded as it is.
std::string OctetsDuChemin(const QString& chemin);
