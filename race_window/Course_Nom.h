// The name a race window gives its boxes: its track's, numbered among the open races of it.
#pragma once

#include <string>

// A race's place among the open races of its track while it lives: the first takes 1, the
// second 2, a number freed when its race goes.
class TNomCourse {
  public:
    // `piste`: the track's name (its file's, without folder and suffix, when it has none).
    TNomCourse(const std::string& piste, const std::string& fichier);
    ~TNomCourse();
    TNomCourse(const TNomCourse&) = delete;
    TNomCourse& operator=(const TNomCourse&) = delete;

    int Numero() const { return numero_; }
    // "Virolac - Circuit du lac", and " (2)" after it for the second.
    std::string Titre() const;

  private:
    std::string piste_;
    int numero_;
};
