// The track list's tooltips, read and drawn on threads of their own.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The tooltip of the track file `fichier` of `dossier` (rich text): its name, a small
// picture of its board, and its grade, par and description; "Piste illisible" when the file
// cannot be read. It reads the files on the calling thread, and is safe on any thread.
QString TexteInfobullePiste(const std::string& dossier, const std::string& fichier);

// What a tooltip shows while it is read, and for a track that cannot be read. Static text,
// which a read thread still running as the process ends may return safely.
inline QString InfobulleEnLecture() {
    return QStringLiteral("…");
}
inline QString InfobulleIllisible() {
    return QStringLiteral("Piste illisible");
}

// Makes the tooltips of tracks off the user-interface thread: a file system that does not
// answer never holds the window up. Each read runs on a thread that is let go, never
// joined: one stuck in a read ends with the process, and what it finds afterwards is
// dropped, even once this object is gone. Going, this object gives the reads in flight a
// moment (AttenteFin) to end, so that a read just begun does not outlive the program.
class TInfobullesPistes : public QObject {
    Q_OBJECT
  public:
    // How a tooltip is read (TexteInfobullePiste unless a test puts a slower file system).
    using TLecture = std::function<QString(const std::string& dossier, const std::string& fichier)>;

    explicit TInfobullesPistes(QObject* parent = nullptr);
    ~TInfobullesPistes() override;

    // How long a read may take before the tooltip says the track cannot be read (a test on
    // a loaded machine may give its reads more).
    std::chrono::milliseconds Delai{1000};
    // The reads asked for from now on go through `lecture`.
    void DefinirLecture(TLecture lecture) { lecture_ = std::move(lecture); }
    // The most reads in flight: past it, a new track waits for nothing and is unreadable.
    static constexpr std::size_t LecturesMax = 8;
    static constexpr std::chrono::milliseconds AttenteFin{200};

    // Reads the tooltip of `fichier` of `dossier`; `pret` gets its text on this object's
    // thread, once: when it is read, or InfobulleIllisible after Delai. A track whose read is
    // still in flight is not read again: the new request waits for that read.
    void Demander(const std::string& dossier, const std::string& fichier,
                  std::function<void(const QString&)> pret);
    // Reads whose threads have not given their answer yet.
    std::size_t LecturesEnCours() const { return enCours_.size(); }

  private:
    struct TCanal;
    struct TAttente;
    void Recu(const std::string& cle, const QString& texte);

    TLecture lecture_ = TexteInfobullePiste;
    std::shared_ptr<TCanal> canal_;
    std::map<std::string, std::vector<std::shared_ptr<TAttente>>> enCours_;
};
