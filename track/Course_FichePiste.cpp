// Reading and writing the comment lines that present a track.
#include "Course_FichePiste.h"

#include "Course_ChargementCircuit.h"
#include "Texte.h"

#include <algorithm>
#include <charconv>

namespace {

// Only spaces and tabs go, and the result is a view into the caller's text, so it lives no longer
// than that text.
std::string_view SansBlancs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The text after "cle :" at the start of a comment, or none.
std::optional<std::string_view> ApresCle(std::string_view commentaire, std::string_view cle) {
    // `substr` clamps its length, so a comment shorter than the key simply fails the comparison.
    if (commentaire.substr(0, cle.size()) != cle) return std::nullopt;
    std::string_view reste = SansBlancs(commentaire.substr(cle.size()));
    // The colon must follow the key, blanks aside: "Niveau : facile" gives "facile", while
    // "Niveaux : facile" stops here on the "x". "Niveau :" gives an empty text, not none.
    if (reste.empty() || reste.front() != ':') return std::nullopt;
    return SansBlancs(reste.substr(1));
}

// A whole number of at most six digits at the start of `s`, which moves past it.
std::optional<int> Nombre(std::string_view& s) {
    // Testing for a digit first rules out the minus sign that `from_chars` would accept.
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    int n = 0;
    // Six digits cannot overflow an int. Of "1234567" it reads 123456 and leaves "7", which the
    // caller's next expected text then refuses.
    const auto [fin, erreur] =
        std::from_chars(s.data(), s.data() + std::min<std::size_t>(s.size(), 6), n);
    if (erreur != std::errc()) return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(fin - s.data()));
    return n;
}

// On failure `s` stays as it was, which lets LirePar try the optional ", prouvé" and go on.
bool Consommer(std::string_view& s, std::string_view attendu) {
    if (s.substr(0, attendu.size()) != attendu) return false;
    s.remove_prefix(attendu.size());
    return true;
}

// "33 coups (départ 1)" or "23 coups (départ 1, prouvé)".
std::optional<TParPiste> LirePar(std::string_view s) {
    TParPiste par;
    const auto coups = Nombre(s);
    if (!coups || *coups <= 0 || !Consommer(s, " coups (départ ")) return std::nullopt;
    const auto depart = Nombre(s);
    if (!depart || *depart < 1 || *depart > 8) return std::nullopt;
    par.Coups = *coups;
    par.Depart = *depart;
    par.Prouve = Consommer(s, ", prouvé");
    // Both forms must end on this lone parenthesis; text after it voids the par.
    if (s != ")") return std::nullopt;
    return par;
}

} // namespace

// LirePar matches these same literals, accents and spaces included: change both together.
std::string LignePar(const TParPiste& par) {
    return "; Par : " + std::to_string(par.Coups) + " coups (départ " + std::to_string(par.Depart) +
           (par.Prouve ? ", prouvé)" : ")");
}

TFichePiste LireFichePiste(std::string_view contenu) {
    TFichePiste fiche;
    bool premier = true;
    ParcourirLignes(contenu, [&](std::string_view octets) {
        const std::string_view brute = SansBlancs(octets);
        if (brute.empty() || brute.front() != ';') return;
        // `ligne` owns the converted text that the views below point into, so what the fiche keeps
        // is copied out as strings.
        const std::string ligne = TexteDepuisOctets(brute.substr(1));
        const std::string_view commentaire = SansBlancs(ligne);
        const auto niveau = ApresCle(commentaire, "Niveau");
        const auto par = ApresCle(commentaire, "Par");
        if (premier && !niveau && !par) {
            // "Ovale de la plaine : circuit facile..." names the track first.
            const std::size_t separateur = commentaire.find(" : ");
            fiche.Description = std::string(separateur == std::string_view::npos
                                                ? commentaire
                                                : SansBlancs(commentaire.substr(separateur + 3)));
        }
        // Any first comment uses up the chance, even a "Niveau" line or a bare ";": the
        // description then stays empty.
        premier = false;
        if (niveau && fiche.Niveau.empty()) fiche.Niveau = std::string(*niveau);
        // A par that LirePar refuses leaves the field unset, so a later valid line can still fill
        // it.
        if (par && !fiche.Par) fiche.Par = LirePar(*par);
    });
    return fiche;
}
