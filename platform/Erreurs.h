// The run-time's error kinds: each carries the French text that the user is shown.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not a whole number: "'%s' n'est pas une valeur entière correcte".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A text file that cannot be opened or read ("Fichier introuvable" when it does not exist).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened: "Impossible d'ouvrir le fichier %s".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created or written: "Impossible de créer le fichier %s".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A file that opens but does not hold a valid image, or a track line that has no place
// in the track record.
class EReadError : public Exception {
public:
    using Exception::Exception;
};
