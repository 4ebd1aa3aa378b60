#include "testing/documento.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "textio/spazi.h"

namespace scenario::testing {
namespace {

std::string spoglia(std::string_view t) { return std::string(textio::senza_spazi(t)); }

std::vector<std::string> celle_di(std::string_view riga) {
  std::string t = spoglia(riga);
  if (!t.empty() && t.front() == '|') t.erase(0, 1);
  if (!t.empty() && t.back() == '|') t.pop_back();
  std::vector<std::string> celle;
  std::size_t i = 0;
  while (true) {
    const auto barra = t.find('|', i);
    celle.push_back(
        spoglia(std::string_view(t).substr(i, barra == std::string::npos ? std::string::npos : barra - i)));
    if (barra == std::string::npos) break;
    i = barra + 1;
  }
  return celle;
}

// A table's row, also when the table is indented in a list item.
bool riga_di_tabella(std::string_view riga) { return spoglia(riga).rfind('|', 0) == 0; }

bool separatore(const std::vector<std::string>& celle) {
  for (const auto& c : celle) {
    if (c.empty() || c.find_first_not_of("-: ") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

std::vector<Parte> Documento::sezione(std::string_view titolo) const {
  std::vector<Parte> r;
  int livello = 0;
  for (const auto& p : parti) {
    if (livello == 0) {
      if (p.tipo == Parte::Tipo::titolo && p.testo == titolo) livello = p.livello;
      continue;
    }
    if (p.tipo == Parte::Tipo::titolo && p.livello <= livello) break;
    r.push_back(p);
  }
  return r;
}

Documento leggi_documento(const std::string& nome) {
  const std::string percorso = std::string(SCENARIO_DOCS_DIR) + "/" + nome;
  std::ifstream in(percorso, std::ios::binary);
  if (!in) throw std::runtime_error("documento mancante: " + percorso);
  std::stringstream contenuto;
  contenuto << in.rdbuf();
  Documento d;
  d.tutto = contenuto.str();
  std::vector<std::string> righe;
  {
    std::istringstream s(d.tutto);
    for (std::string r; std::getline(s, r);) righe.push_back(r);
  }
  for (std::size_t i = 0; i < righe.size();) {
    const std::string& r = righe[i];
    Parte p;
    p.riga = i + 1;
    if (r.rfind("```", 0) == 0) {
      p.tipo = Parte::Tipo::blocco;
      p.linguaggio = spoglia(std::string_view(r).substr(3));
      for (++i; i < righe.size() && righe[i].rfind("```", 0) != 0; ++i) p.testo += righe[i] + "\n";
      ++i;
    } else if (r.rfind('#', 0) == 0) {
      p.tipo = Parte::Tipo::titolo;
      while (p.livello < static_cast<int>(r.size()) && r[p.livello] == '#') ++p.livello;
      p.testo = spoglia(std::string_view(r).substr(p.livello));
      ++i;
    } else if (riga_di_tabella(r)) {
      p.tipo = Parte::Tipo::tabella;
      for (; i < righe.size() && riga_di_tabella(righe[i]); ++i) {
        auto celle = celle_di(righe[i]);
        if (!separatore(celle)) p.celle.push_back(std::move(celle));
      }
    } else if (spoglia(r).empty()) {
      ++i;
      continue;
    } else {
      for (; i < righe.size() && !spoglia(righe[i]).empty() && righe[i].rfind("```", 0) != 0 &&
             righe[i].rfind('#', 0) != 0 && !riga_di_tabella(righe[i]);
           ++i) {
        p.testo += righe[i] + "\n";
      }
    }
    d.parti.push_back(std::move(p));
  }
  return d;
}

std::string senza_apici(std::string_view cella) {
  if (cella.size() >= 2 && cella.front() == '`' && cella.back() == '`') {
    return std::string(cella.substr(1, cella.size() - 2));
  }
  return std::string(cella);
}

}  // namespace scenario::testing
