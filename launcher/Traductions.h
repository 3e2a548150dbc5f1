// Qt's own texts (file dialog, standard buttons) in French, like the rest of the program.
#pragma once

#include <memory>

class QTranslator;

// Installs Qt's French translations in the application and returns them (they stay
// installed while the object lives). None, quietly, when they are not on this system.
std::unique_ptr<QTranslator> InstallerTraductionsQt();
