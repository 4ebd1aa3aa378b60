#include "tool/controllo.h"

namespace scenario::tool {
namespace {

// Where the compile finds the texts; it never sees the author's paths.
constexpr const char* copia_linea = "/lavoro/linea.txt";
constexpr const char* copia_servizio = "/lavoro/servizio.txt";

// The two texts as the compile sees them: each read from the author's bytes
// (the compile's copy is the only other one), deleted only in the compile's
// eyes, so that the diagnostics still have them afterwards.
class TestiDaCompilare : public platform::FileSystem {
 public:
  TestiDaCompilare(const TestoAutore& linea, const TestoAutore& servizio) {
    testi_[0] = {copia_linea, &linea.contenuto};
    testi_[1] = {copia_servizio, &servizio.contenuto};
  }

  std::pair<std::string, std::string> split_path(const std::string& percorso) const override {
    return {"/lavoro", percorso.substr(percorso.find_last_of('/') + 1)};
  }
  std::optional<std::string> read_at_most(const std::string& percorso, std::size_t limite) override {
    const std::string& bytes = **trova("read", percorso).contenuto;
    if (bytes.size() > limite) return std::nullopt;
    return bytes;
  }
  void remove_file(const std::string& percorso) override { trova("delete", percorso).eliminato = true; }
  bool file_exists(const std::string& percorso) override { return cerca(percorso) != nullptr; }
  platform::FileKind kind(const std::string& percorso) override {
    return cerca(percorso) ? platform::FileKind::regular : platform::FileKind::missing;
  }
  std::optional<platform::FileIdentity> identity(const std::string&, bool) override { return std::nullopt; }
  void make_folder(const std::string& percorso) override { throw non_qui("create folder", percorso); }

 protected:
  std::unique_ptr<platform::Folder> open_locked_folder(const std::string& percorso,
                                                       const platform::LockWaiting&) override {
    throw non_qui("lock", percorso);
  }

 private:
  struct Testo {
    std::string percorso;
    const std::optional<std::string>* contenuto = nullptr;
    bool eliminato = false;
  };

  Testo* cerca(const std::string& percorso) {
    for (auto& t : testi_) {
      if (t.percorso == percorso && *t.contenuto && !t.eliminato) return &t;
    }
    return nullptr;
  }
  Testo& trova(const char* operazione, const std::string& percorso) {
    if (auto* t = cerca(percorso)) return *t;
    throw platform::FileError(operazione, percorso, "No such file or directory").mark_not_found();
  }
  static platform::FileError non_qui(const char* operazione, const std::string& percorso) {
    return platform::FileError(operazione, percorso, "the compile writes no file among its texts");
  }

  Testo testi_[2];
};

}  // namespace

std::unique_ptr<Controllo> controlla_testi(const TestoAutore& linea, const TestoAutore& servizio,
                                           const OpzioniControllo& opzioni,
                                           const compile::ScriviFile& scrivi_file,
                                           compile::OsservatorePiano* piano) {
  auto c = std::make_unique<Controllo>(linea, servizio, opzioni.registra_campi);
  // The compile deletes the texts it reads: it reads them through a view.
  TestiDaCompilare copie(linea, servizio);
  const model::TestiDescrizione testi{&copie, copia_linea, copia_servizio};
  c->dati.nome_scenario = opzioni.nome;
  c->dati.numero_treno = opzioni.treno;
  c->raccolta.osserva(c->dati);
  const auto errore = [&](std::string_view numero) { c->controllo_finale = std::string(numero); };
  const auto scrivi = [&](const std::vector<model::FileCompilato>& file) {
    if (scrivi_file) scrivi_file(file);
  };
  try {
    c->esito = compile::compila_scenario(c->dati, testi, opzioni.j, scrivi, errore, piano);
  } catch (const platform::FileError& guasto) {
    c->guasto = guasto;
  }
  c->raccolta.concludi(c->dati, c->controllo_finale);
  c->dati.osservatore = nullptr;
  return c;
}

}  // namespace scenario::tool
