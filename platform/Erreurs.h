// The run-time's error kinds: each carries the French text that the user is shown.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
  public:
    // Messages quote bytes from the user's files; what() is read as a C string, so a NUL
    // byte is written "\0" rather than cutting the message (and the name in it) short.
    explicit Exception(const std::string& message) : std::runtime_error(SansNul(message)) {}
    explicit Exception(const char* message) : std::runtime_error(message) {}

  private:
    static std::string SansNul(const std::string& texte) {
        if (texte.find('\0') == std::string::npos) return texte;
        std::string s;
        for (const char c : texte)
            s += c == '\0' ? std::string("\\0") : std::string(1, c);
        return s;
    }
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
